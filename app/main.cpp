// sivrak: the desktop window.
//
//     sivrak [Qt's options] [--seed N] [FILE]
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/command_line.h"
#include "app/settings.h"
#include "app/sivrak_app.h"

namespace {

// Exit status of a bad command line.
constexpr int kBadCommandLine = 2;

// Whether Qt has a screen to open the window on: a platform named (in the environment or by
// Qt's -platform option), or an X or Wayland display.
bool HaveDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the help, the version and mistakes on the command line are still
    // answered, on a platform that needs none; only the window is refused.
    const bool haveDisplay = HaveDisplay(argc, argv);
    if (!haveDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");

    // QApplication takes its own options out of argc and argv; the rest is the program's.
    QApplication qtApp(argc, argv);
    const std::optional<CSivrakApp::CommandLine> commandLine =
        ParseCommandLine(QApplication::arguments());
    if (!commandLine) return kBadCommandLine;
    if (!haveDisplay) {
        std::fputs(
            "sivrak: no display to open the window on (DISPLAY is not set); "
            "run the batch front end instead: sivrak-cli --help\n",
            stderr);
        return 1;
    }

    const RandomSourceKind source = RememberedRandomSource();
    if (commandLine->seeded && !SourceTakesSeed(source, commandLine->seed)) {
        std::fprintf(stderr,
                     "sivrak: --seed %lld: the %s source, which the window starts with, takes "
                     "seeds from %s\n",
                     static_cast<long long>(commandLine->seed), RandomSourceName(source),
                     SeedRange(source).c_str());
        return kBadCommandLine;
    }
    CSivrakApp app;
    if (!app.InitInstance(*commandLine)) return 1;
    return qtApp.exec();
}
