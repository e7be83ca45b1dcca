// sivrak: the desktop window.
//
//     sivrak [--seed N] [FILE]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "app/sivrak_app.h"
#include "platform/text_scan.h"
#include "res/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: sivrak [--seed N] [FILE]\n"
    "\n"
    "Opens the Sivrak window; with FILE, reads that report into it.\n"
    "\n"
    "Options:\n"
    "  --seed N   seed the random sources with N instead of the clock: the one the\n"
    "             window starts with (Model > Long-Period Random Source, as last chosen)\n"
    "             must take it whole: -2147483648 to 2147483647 for the classic source,\n"
    "             any 64-bit integer for the long-period one\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Without a display, the batch front end sivrak-cli runs the same studies.\n";

// Exit status of a bad command line.
constexpr int kBadCommandLine = 2;

// Whether Qt has a screen to open the window on: a platform named, or an X or Wayland display.
bool HaveDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    CSivrakApp::CommandLine commandLine;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (word == "--version") {
            std::printf("sivrak %s\n", SIVRAK_VERSION);
            return 0;
        }
        if (word == "--seed") {
            bool tooLarge = false;
            if (i + 1 >= argc || !ParseWholeInt64(argv[i + 1], commandLine.seed, tooLarge)) {
                std::fprintf(stderr, "sivrak: --seed needs %s\n",
                             tooLarge ? "an integer of at most 64 bits" : "an integer");
                return kBadCommandLine;
            }
            commandLine.seeded = true;
            ++i;
            continue;
        }
        if (word.starts_with("--") || haveFile) {
            std::fprintf(stderr, "sivrak: unexpected argument %s; see sivrak --help\n", argv[i]);
            return kBadCommandLine;
        }
        commandLine.file = QString::fromLocal8Bit(argv[i]);
        haveFile = true;
    }
    if (!HaveDisplay()) {
        std::fputs(
            "sivrak: no display to open the window on (DISPLAY is not set); "
            "run the batch front end instead: sivrak-cli --help\n",
            stderr);
        return 1;
    }

    QApplication qtApp(argc, argv);
    const RandomSourceKind source = RememberedRandomSource();
    if (commandLine.seeded && !SourceTakesSeed(source, commandLine.seed)) {
        std::fprintf(stderr,
                     "sivrak: --seed %lld: the %s source, which the window starts with, takes "
                     "seeds from %s\n",
                     static_cast<long long>(commandLine.seed), RandomSourceName(source),
                     SeedRange(source).c_str());
        return kBadCommandLine;
    }
    CSivrakApp app;
    if (!app.InitInstance(commandLine)) return 1;
    return qtApp.exec();
}
