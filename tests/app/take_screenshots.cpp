// Takes the README's pictures of the real window on an X server (run it under xvfb-run, see
// scripts/screenshots.sh): the start, the three pages, the sweep's dialog and page, the Model
// menu, the model dialog refusing a value and the progress of a long study. Writes PNG files into
// the folder given, and with a second argument prints the power page to that PDF file.
//
// With --dialogs FOLDER [FONT] it takes instead each parameter dialog as it opens and again
// holding its widest values, for a look at their layout under the scale at hand and the desktop's
// font or FONT ("DejaVu Serif,14"), and a sweep of true models with two statistics chosen in the
// sweep's dialog, with its page; not for docs/. With --dark FOLDER it takes the pictures of the
// window under the Fusion style with a dark palette, as a dark desktop shows it; not for docs/
// either.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/main_frame.h"
#include "app/page_commands.h"
#include "app/sivrak_app.h"
#include "modal_driver.h"
#include "platform/qt/qt_dialog_runner.h"
#include "res/resource.h"

namespace {

QString g_folder;
CSivrakApp* g_app = nullptr;

void Settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void WaitIdle() {
    while (g_app->Frame().IsBusy()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
}

// The screen around the main window (and whatever dialog stands over it).
void Shoot(const char* name) {
    Settle();
    const QRect frame = g_app->Frame().frameGeometry().adjusted(-2, -2, 2, 2);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = QDir(g_folder).filePath(QString(name) + ".png");
    if (!shot.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void Command(int id, std::vector<std::pair<int, QString>> fields) {
    OnNextModal<QDialog>([fields](QDialog* d) {
        for (const auto& [control, text] : fields) Type(d, control, text);
        Press(d, IDOK);
    });
    g_app->Frame().OnCommand(id);
    WaitIdle();
}

// Each parameter dialog as it opens (dialog-NAME.png) and holding its widest values
// (dialog-NAME-widest.png).
void ShootDialogs() {
    Command(ID_MODEL_PARAMETERS, {{IDC_PARAMETER, "0.3"}, {IDC_SAMPLE_SIZE, "100"}});
    Command(ID_MODEL_PLEVELS, {{IDC_PARAMETER, "0.3"}, {IDC_COUNT, "100"}});
    struct Shot {
        int command;
        const char* name;
        int countField;
    };
    for (const Shot& shot : {Shot{ID_MODEL_PARAMETERS, "model", IDC_SAMPLE_SIZE},
                             Shot{ID_MODEL_PLEVELS, "plevels", IDC_COUNT},
                             Shot{ID_MODEL_POWERFROMP, "power", IDC_COUNT},
                             Shot{ID_MODEL_SWEEP, "sweep", IDC_REPETITIONS}}) {
        OnNextModal<QDialog>([shot](QDialog* d) {
            d->activateWindow();  // without a window manager nothing activates it
            Settle();
            const QDir folder(g_folder);
            d->grab().save(folder.filePath(QString("dialog-%1.png").arg(shot.name)));
            Type(d, shot.command == ID_MODEL_SWEEP ? IDC_TRUE_PS : IDC_PARAMETER, "0.123456");
            Type(d, shot.countField, "10000001");
            // The longest item of the p-levels' hypotheses, and the sweep's most null samples.
            if (shot.command == ID_MODEL_PLEVELS) {
                d->findChild<QComboBox*>(ControlObjectName(IDC_PLEVELS_HYPOTHESIS))
                    ->setCurrentIndex(2);
            }
            if (shot.command == ID_MODEL_SWEEP) Type(d, IDC_SIZE_CORRECT, "10000000");
            Settle();
            d->grab().save(folder.filePath(QString("dialog-%1-widest.png").arg(shot.name)));
            d->reject();
        });
        g_app->Frame().OnCommand(shot.command);
        WaitIdle();
    }
    // A sweep of two true models of another kind and two statistics with their asymptotic
    // curves, as the dialog chooses them (dialog-sweep-models.png), and its page
    // (window-sweep-models.png).
    OnNextModal<QDialog>([](QDialog* d) {
        d->findChild<QComboBox*>(ControlObjectName(IDC_MODEL_KIND))->setCurrentIndex(1);
        Type(d, IDC_MODEL_VALUES, "2, 0.4; 0.5, 0.25");
        Type(d, IDC_HYPOTHESES, "0.4");
        Type(d, IDC_SAMPLE_SIZES, "25, 50, 100, 200, 400");
        d->findChild<QCheckBox*>(ControlObjectName(IDC_LOG_LIKELIHOOD))->setChecked(true);
        d->findChild<QCheckBox*>(ControlObjectName(IDC_ASYMPTOTIC))->setChecked(true);
        d->activateWindow();
        Settle();
        d->grab().save(QDir(g_folder).filePath("dialog-sweep-models.png"));
        Press(d, IDOK);
    });
    g_app->Frame().OnCommand(ID_MODEL_SWEEP);
    WaitIdle();
    Shoot("window-sweep-models");
}

// File > Test Data...'s dialog as it opens (dialog-data-test.png) and asking for the bootstrap
// of the grouped estimate (dialog-data-test-grouped.png), for a file it is cancelled for.
void ShootDataTestDialog() {
    g_app->m_askDataName = [](const QString&) { return QDir(g_folder).filePath("none.txt"); };
    OnNextModal<QDialog>([](QDialog* d) {
        d->activateWindow();
        Settle();
        const QDir folder(g_folder);
        d->grab().save(folder.filePath("dialog-data-test.png"));
        d->findChild<QRadioButton*>(ControlObjectName(IDC_DATA_GROUPED))->setChecked(true);
        Type(d, IDC_MONTE_CARLO, "10000000");
        Settle();
        d->grab().save(folder.filePath("dialog-data-test-grouped.png"));
        d->reject();
    });
    g_app->Frame().OnCommand(ID_FILE_TEST_DATA);
    WaitIdle();
}

}  // namespace

int main(int argc, char** argv) {
    // The pictures show the window as it first opens, whatever the user's settings remember.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication qtApp(argc, argv);
    const bool dialogs = argc > 1 && QString(argv[1]) == "--dialogs";
    const bool dark = argc > 1 && QString(argv[1]) == "--dark";
    const int folderArg = dialogs || dark ? 2 : 1;
    if (dark) {
        QApplication::setStyle("Fusion");
        QPalette palette;
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            palette.setColor(role, QColor(0x20, 0x20, 0x20));
        }
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, Qt::white);
        }
        QApplication::setPalette(palette);
    }
    g_folder = argc > folderArg ? QString::fromLocal8Bit(argv[folderArg]) : QDir::currentPath();
    CSivrakApp app;
    g_app = &app;
    CSivrakApp::CommandLine commandLine;
    commandLine.seeded = true;
    commandLine.seed = 1;
    if (!app.InitInstance(commandLine)) return 1;
    app.Frame().move(20, 20);
    Settle(800);
    if (dialogs) {
        if (argc > folderArg + 1) {
            QFont font;
            font.fromString(QString::fromLocal8Bit(argv[folderArg + 1]));
            QApplication::setFont(font);
        }
        ShootDialogs();
        ShootDataTestDialog();
        return 0;
    }
    Shoot("start");

    // The model dialog refusing a parameter above 1.
    OnNextModal<QDialog>([](QDialog* d) {
        d->findChild<QRadioButton*>(ControlObjectName(IDC_EXPONENTIAL))->setChecked(true);
        Type(d, IDC_PARAMETER, "1.5");
        OnNextModal<QMessageBox>([d](QMessageBox* box) {
            // Without a window manager the box would hide the dialog: it goes below it.
            box->move(d->x(), d->frameGeometry().bottom() + 12);
            Shoot("model-dialog-refusal");
            box->accept();
            Type(d, IDC_PARAMETER, "0.3");
            Press(d, IDOK);
        });
        Press(d, IDOK);
    });
    app.Frame().OnCommand(ID_MODEL_PARAMETERS);
    WaitIdle();

    app.Frame().OnCommand(ID_MODEL_GENERATESAMPLE);
    WaitIdle();
    Shoot("window-bar-chart");
    Command(ID_MODEL_PLEVELS, {{IDC_PARAMETER, "0.3"}, {IDC_COUNT, "1000"}});
    Shoot("window-plevels");
    Command(ID_MODEL_POWERFROMP, {{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "100"}});
    Shoot("window-power");
    // The Model menu with the long-period source chosen.
    app.Frame().OnCommand(ID_MODEL_LONG_PERIOD_SOURCE);
    for (QAction* item : app.Frame().menuBar()->actions()) {
        if (item->text() != "&Model") continue;
        item->menu()->popup(app.Frame().menuBar()->mapToGlobal(
            app.Frame().menuBar()->actionGeometry(item).bottomLeft()));
        Shoot("model-menu");
        item->menu()->close();
    }
    app.Frame().OnCommand(ID_MODEL_LONG_PERIOD_SOURCE);
    // The printed page, for a look at its size on the paper (not kept in docs/).
    if (argc > folderArg + 1) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(argv[folderArg + 1]));
        app.Frame().PageCommands().PrintPage(printer);
    }

    // The power against sample size: its dialog over the window, then its page.
    OnNextModal<QDialog>([](QDialog* d) {
        // Just below the menu bar, the whole dialog on the window.
        d->move(d->x(), g_app->Frame().y() + 24);
        Type(d, IDC_HYPOTHESES, "0.1, 0.2, 0.4, 0.5");
        Type(d, IDC_SAMPLE_SIZES, "25, 50, 100, 200, 400");
        Type(d, IDC_LEVELS, "0.01, 0.05");
        Shoot("sweep-dialog");
        Press(d, IDOK);
    });
    app.Frame().OnCommand(ID_MODEL_SWEEP);
    WaitIdle();
    Shoot("window-sweep");

    // A long study: ten million p-levels of samples of 100.
    OnNextModal<QDialog>([](QDialog* d) {
        Type(d, IDC_PARAMETER, "0.3");
        Type(d, IDC_COUNT, "10000000");
        Press(d, IDOK);
    });
    app.Frame().OnCommand(ID_MODEL_PLEVELS);
    // On a fast machine the study may end before it is half done: then there is nothing to show.
    while (app.Frame().IsBusy() &&
           (!app.Frame().ProgressDialog() || app.Frame().ProgressDialog()->value() < 50)) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!app.Frame().IsBusy()) {
        std::fprintf(stderr, "the long study ended before it was half done: no picture of it\n");
        return 1;
    }
    Shoot("progress");
    app.Frame().Runner().Cancel();
    WaitIdle();
    return 0;
}
