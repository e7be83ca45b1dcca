// Not a test by itself: starts as sivrak does, from its own command line (QApplication takes
// Qt's options, ParseCommandLine reads the rest), opens the window with what was read, waits
// for a report named to be read, and prints what command_line_test looks at, one "name: value"
// a line, with the file type that Qt's MIME database (as the file dialogs and file managers
// built on Qt) gives the file named. Messages are printed too ("message: ..."), never shown in a
// box that would wait.
#include <QApplication>
#include <QElapsedTimer>
#include <QMimeDatabase>
#include <QStyle>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/main_frame.h"
#include "app/sivrak_app.h"
#include "document/sivrak_doc.h"
#include "platform/message_box.h"

namespace {
class PrintedMessages : public MessageSink {
  public:
    void ShowMessage(const std::string& text, MessageKind) override {
        std::printf("message: %s\n", text.c_str());
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    const std::optional<CSivrakApp::CommandLine> commandLine =
        ParseCommandLine(QApplication::arguments());
    if (!commandLine) return 2;
    CSivrakApp app;
    PrintedMessages messages;
    ScopedHook<MessageSink> printed(&messages);
    if (!app.InitInstance(*commandLine)) return 1;
    QElapsedTimer timer;
    timer.start();
    while (app.Frame().IsBusy() && timer.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::printf("file: %s\n", qPrintable(commandLine->file));
    if (!commandLine->file.isEmpty()) {
        std::printf("file type: %s\n",
                    qPrintable(QMimeDatabase().mimeTypeForFile(commandLine->file).name()));
    }
    std::printf("seed: %s\n", commandLine->seeded ? std::to_string(commandLine->seed).c_str() : "");
    std::printf("direction: %s\n", app.Frame().layoutDirection() == Qt::RightToLeft
                                       ? "right to left"
                                       : "left to right");
    std::printf("style: %s\n", qPrintable(QApplication::style()->name()));
    std::printf("style sheet: %s\n", qPrintable(qApp->styleSheet()));
    std::printf("document: %s\n", app.Document().GetPathName().c_str());
    std::printf("title: %s\n", qPrintable(app.Frame().windowTitle()));
    return app.StartupFailed() ? 1 : 0;
}
