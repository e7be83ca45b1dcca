/*
 * Turns the argument list into a CommandLine holding an optional seed and an optional file. The
 * arguments are parsed twice: first quietly, so that mistakes can be worded here and returned as
 * nullopt, then by process(), which answers the help options. The version is answered between the
 * two, and only then are the values read.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

#include "numerics/random/random_source.h"
#include "platform/text_scan.h"
#include "res/version.h"

namespace {

constexpr const char* kDescription =
    "Opens the Sivrak window; with FILE, reads that report into it.\n"
    "\n"
    "The options of every Qt program are taken too (-style NAME, -stylesheet FILE,\n"
    "-reverse, -platform NAME, ...); --help-all lists them.\n"
    "\n"
    "Without a display, the batch front end sivrak-cli runs the same studies.";

QString SeedHelp() {
    const RandomSourceKind classic = RandomSourceKind::kClassic;
    // The bounds come from SeedRange, which main also quotes when it refuses a seed, so the help
    // and that message agree.
    return QString::fromStdString(
        "Seed the random sources with N instead of the clock: the one the window starts with "
        "(Model > Long-Period Random Source, as last chosen) must take it whole: " +
        SeedRange(classic) + " for the " + RandomSourceName(classic) +
        " source, any 64-bit integer for the long-period one.");
}

void Refuse(const QString& why) {
    QString text = why;
    // The reason is followed by "; see sivrak --help", so a closing full stop would land in the
    // middle of the line.
    if (text.endsWith('.')) text.chop(1);
    std::fprintf(stderr, "sivrak: %s; see sivrak --help\n", qPrintable(text));
}

}  // namespace

std::optional<CSivrakApp::CommandLine> ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // As Qt's own options are written: -seed is --seed, and -foo is one unknown option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(kDescription);
    parser.addHelpOption();
    // Declared by hand rather than with addVersionOption(), because the version is printed below
    // in this program's own form.
    const QCommandLineOption version({"v", "version"}, "Displays version information.");
    const QCommandLineOption seed("seed", SeedHelp(), "N");
    parser.addOptions({version, seed});
    parser.addPositionalArgument("FILE", "A report to read into the window.", "[FILE]");

    // parse() only records an error, whereas process() would print its own message and exit, so
    // mistakes have to be caught before process() runs.
    if (!parser.parse(arguments)) {
        Refuse(parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        std::printf("sivrak %s\n", SIVRAK_VERSION);
        std::fflush(stdout);
        std::exit(EXIT_SUCCESS);
    }
    parser.process(arguments);  // shows the help and ends the program when asked for

    CSivrakApp::CommandLine commandLine;
    if (parser.isSet(seed)) {
        bool tooLarge = false;
        // When --seed is given more than once, value() returns the last: "--seed 1 --seed 2"
        // yields 2.
        const QByteArray word = parser.value(seed).toLocal8Bit();
        if (!ParseWholeInt64(word.constData(), commandLine.seed, tooLarge)) {
            std::fprintf(stderr, "sivrak: --seed needs %s\n",
                         tooLarge ? "an integer of at most 64 bits" : "an integer");
            return std::nullopt;
        }
        // Tells a seed given as 0 from no seed at all. Whether the random source accepts the
        // number is checked by the caller.
        commandLine.seeded = true;
    }
    const QStringList files = parser.positionalArguments();
    // For "a.txt b.txt" the message names b.txt, the first argument too many.
    if (files.size() > 1) {
        Refuse(QStringLiteral("unexpected argument %1").arg(files[1]));
        return std::nullopt;
    }
    if (!files.isEmpty()) commandLine.file = files.front();
    return commandLine;
}
