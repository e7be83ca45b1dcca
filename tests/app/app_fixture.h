// The window as the tests start it: a fresh application with its settings cleared and the
// document seeded, and the steps a user takes (set a model, run p-levels, wait for a command).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "app/page_commands.h"
#include "app/sivrak_app.h"
#include "document/sivrak_doc.h"
#include "modal_driver.h"
#include "res/resource.h"

// Readable failures for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << list.join(", ").toStdString();
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

// Processes events until `done` holds or `ms` pass; returns whether it holds.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Fills the fields (id, text) of the next dialog and presses OK.
inline void AnswerNextDialog(std::vector<std::pair<int, QString>> fields, int method = -1) {
    OnNextModal<QDialog>([fields, method](QDialog* d) {
        for (const auto& [id, text] : fields) Edit(d, id)->setText(text);
        if (method >= 0) {
            d->findChild<QRadioButton*>(ControlObjectName(IDC_BERNULLY + method))->setChecked(true);
        }
        Press(d, IDOK);
    });
}

class AppTest : public testing::Test {
  protected:
    void SetUp() override {
        QSettings("Local AppWizard-Generated Applications", "Sivrak").clear();
        QSettings("sivrak", "sivrak").clear();
        Start();
    }
    void TearDown() override {
        if (app) {
            EXPECT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
        }
        app.reset();
    }
    // The next message box is accepted, its text kept in `message`.
    static void AcceptNextMessage(QString& message) {
        OnNextModal<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
    }
    void Start(CSivrakApp::CommandLine commandLine = {}) {
        if (!commandLine.seeded) {
            commandLine.seeded = true;
            commandLine.seed = 7;
        }
        app = std::make_unique<CSivrakApp>();
        ASSERT_TRUE(app->InitInstance(commandLine));
        Frame().m_askSaveName = [this](const QString&) { return saveName; };
        app->m_askOpenName = [this](const QString&) { return openName; };
        Frame().PageCommands().m_askExportName = [this](const QString&) { return exportName; };
    }
    CMainFrame& Frame() { return app->Frame(); }
    CSivrakDoc& Doc() { return app->Document(); }
    bool Enabled(int id) { return Frame().Action(id)->isEnabled(); }
    // The title as the window shows it, with the modified mark in place of "[*]".
    QString ShownTitle() { return Frame().windowHandle()->title(); }

    // Runs a command and waits until it has ended.
    void Run(int id) {
        Frame().OnCommand(id);
        ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    }
    void SetModel(const QString& p = "0.5", const QString& n = "100", int method = 0) {
        AnswerNextDialog({{IDC_PARAMETER, p}, {IDC_SAMPLE_SIZE, n}}, method);
        Run(ID_MODEL_PARAMETERS);
    }
    void RunPLevels(const QString& p0 = "0.5", const QString& count = "100") {
        AnswerNextDialog({{IDC_PARAMETER, p0}, {IDC_COUNT, count}});
        Run(ID_MODEL_PLEVELS);
    }

    std::unique_ptr<CSivrakApp> app;
    QTemporaryDir dir;
    // What the Save As, Open and Export dialogs answer: empty for Cancel.
    QString saveName, openName, exportName;
};
