// Nothing unsaved is thrown away without a question: Exit, closing the window, File > Open and
// a recent file ask to save a modified study first, closing while a study runs asks to stop it,
// and the title carries the modified mark.
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "app_fixture.h"
#include "platform/archive.h"

namespace {

// A report of its own to open over the study: the model p = 0.3 by the transform, n = 50.
const char kOtherReport[] =
    "Page: None\r\np = 0.300000\r\nMethod of modelling: exponential\r\nSample size = 50\r\n"
    "\r\nResults:\r\n\r\n";

enum class Way { kExit, kClose, kOpen, kRecentFile };

const char* NameOf(Way way) {
    switch (way) {
        case Way::kExit:
            return "File > Exit";
        case Way::kClose:
            return "closing the window";
        case Way::kOpen:
            return "File > Open";
        case Way::kRecentFile:
            return "a recent file";
    }
    return "";
}

std::string NameOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Save:
            return "Save";
        case QMessageBox::Discard:
            return "Discard";
        case QMessageBox::Cancel:
            return "Cancel";
        case QMessageBox::Yes:
            return "Stop and Quit";
        default:
            return "none";
    }
}

class SaveQuestionTest : public AppTest {
  protected:
    void Take(Way way) {
        switch (way) {
            case Way::kExit:
                Frame().OnCommand(ID_APP_EXIT);
                break;
            case Way::kClose:
                Frame().close();
                break;
            case Way::kOpen:
                Frame().OnCommand(ID_FILE_OPEN);
                break;
            case Way::kRecentFile:
                Frame().OnCommand(ID_FILE_MRU_FILE1);
                break;
        }
        ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    }
    // The next message box is answered with `button`, its text kept in `text`; `then` runs
    // next, before the answer takes effect (for a message that the answer brings).
    static void Answer(QMessageBox::StandardButton button, QString& text,
                       std::function<void()> then = {}) {
        OnNextModal<QMessageBox>([button, &text, then](QMessageBox* box) {
            text = box->text();
            if (then) then();
            ASSERT_NE(box->button(button), nullptr) << text.toStdString();
            box->button(button)->click();
        });
    }
    std::string Report() {
        CArchive ar;
        Doc().Serialize(ar);
        return ar.Bytes();
    }
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The study to lose: a sample drawn, never saved. Each way of throwing it away, with each
// answer; a save that is not made (its name not given, or the save refused) cancels the way.
TEST_F(SaveQuestionTest, EachWayAsksToSaveAndCancelLeavesEverythingAsItWas) {
    enum class Save { kNamed, kNoName, kRefused };
    struct Case {
        Way way;
        QMessageBox::StandardButton answer;
        Save save;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {Way::kExit, QMessageBox::Save, Save::kNamed, true},
        {Way::kExit, QMessageBox::Discard, Save::kNamed, true},
        {Way::kExit, QMessageBox::Cancel, Save::kNamed, false},
        {Way::kExit, QMessageBox::Save, Save::kNoName, false},
        {Way::kClose, QMessageBox::Save, Save::kNamed, true},
        {Way::kClose, QMessageBox::Discard, Save::kNamed, true},
        {Way::kClose, QMessageBox::Cancel, Save::kNamed, false},
        {Way::kClose, QMessageBox::Save, Save::kRefused, false},
        {Way::kOpen, QMessageBox::Save, Save::kNamed, true},
        {Way::kOpen, QMessageBox::Discard, Save::kNamed, true},
        {Way::kOpen, QMessageBox::Cancel, Save::kNamed, false},
        {Way::kOpen, QMessageBox::Save, Save::kRefused, false},
        // The study saved under a new name goes first among the recent files: the entry chosen
        // is still the one opened.
        {Way::kRecentFile, QMessageBox::Save, Save::kNamed, true},
        {Way::kRecentFile, QMessageBox::Discard, Save::kNamed, true},
        {Way::kRecentFile, QMessageBox::Cancel, Save::kNamed, false},
        {Way::kRecentFile, QMessageBox::Save, Save::kNoName, false},
    };
    const QString other = dir.filePath("other.txt");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOtherReport);
    }
    const QString study = dir.filePath("study.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.way)) + ", " + NameOf(c.answer) + ", save " +
                     std::to_string(static_cast<int>(c.save)));
        app.reset();
        QFile::remove(study);
        Start();
        app->RecentFiles().Add(other);
        int opensAsked = 0;
        openName = other;
        app->m_askOpenName = [&](const QString&) {
            ++opensAsked;
            return openName;
        };
        saveName = c.save == Save::kNamed     ? study
                   : c.save == Save::kRefused ? dir.filePath("no-such-folder/study.txt")
                                              : QString();
        SetModel();
        Run(ID_MODEL_GENERATESAMPLE);
        const std::string before = Report();

        QString question, refusal;
        Answer(c.answer, question, [&] {
            if (c.save == Save::kRefused) AcceptNextMessage(refusal);
        });
        Take(c.way);
        EXPECT_EQ(question, "Save changes to result?");
        EXPECT_EQ(refusal.isEmpty(), c.save != Save::kRefused || c.answer != QMessageBox::Save);
        const bool saved = c.answer == QMessageBox::Save && c.save == Save::kNamed;
        EXPECT_EQ(QFile::exists(study), saved);
        if (saved) {
            EXPECT_EQ(Contents(study).toStdString(), before);
        }

        const bool opens = c.way == Way::kOpen || c.way == Way::kRecentFile;
        EXPECT_EQ(opensAsked, c.way == Way::kOpen && c.goesOn ? 1 : 0);
        EXPECT_EQ(Frame().isVisible(), opens || !c.goesOn);
        if (opens && c.goesOn) {
            EXPECT_EQ(Doc().GetPathName(), QFile::encodeName(other).toStdString());
            ASSERT_NE(Doc().Model(), nullptr);
            EXPECT_EQ(Doc().Model()->m_p, 0.3);
            EXPECT_FALSE(Doc().IsModified());
            EXPECT_EQ(ShownTitle(), "other.txt - Modelling");
        } else if (!c.goesOn) {
            EXPECT_EQ(Report(), before);
            EXPECT_EQ(Doc().GetPathName(), "");
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_EQ(ShownTitle(), "result* - Modelling");
        }
    }
}

// Nothing to lose, nothing asked: a new window, a study saved, a report read back.
TEST_F(SaveQuestionTest, AnUnmodifiedStudyGoesWithoutAQuestion) {
    SetModel();
    Run(ID_MODEL_GENERATESAMPLE);
    saveName = dir.filePath("study.txt");
    Frame().OnCommand(ID_FILE_SAVE);
    openName = saveName;
    Run(ID_FILE_OPEN);  // a question would wait for an answer that never comes
    EXPECT_EQ(ShownTitle(), "study.txt - Modelling");
    EXPECT_TRUE(Frame().close());
}

// The title's mark follows the document: results mark it, a save or a report read clears it.
TEST_F(SaveQuestionTest, TitleShowsTheModifiedMark) {
    EXPECT_EQ(Frame().windowTitle(), "result[*] - Modelling");
    EXPECT_FALSE(Frame().isWindowModified());
    SetModel();
    EXPECT_EQ(ShownTitle(), "result - Modelling");
    RunPLevels();
    EXPECT_TRUE(Frame().isWindowModified());
    EXPECT_EQ(ShownTitle(), "result* - Modelling");
    saveName = dir.filePath("study.txt");
    Frame().OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(ShownTitle(), "study.txt - Modelling");
    AnswerNextDialog({{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "50"}});
    Run(ID_MODEL_POWERFROMP);
    EXPECT_EQ(ShownTitle(), "study.txt* - Modelling");
    QString question;
    Answer(QMessageBox::Discard, question);
    openName = saveName;
    Run(ID_FILE_OPEN);
    EXPECT_EQ(question, "Save changes to study.txt?");
    EXPECT_EQ(ShownTitle(), "study.txt - Modelling");
}

// Closing while a study runs asks first whether to stop it. Cancel lets it run on; stopping
// leaves the document as it was, and then the save question is asked about what is left (none
// when nothing was unsaved). The window never closes while the command still runs, and one kept
// by the save question stays after later commands too.
TEST_F(SaveQuestionTest, ClosingWhileAStudyRunsAsksToStopItFirst) {
    struct Case {
        Way way;
        bool unsavedBefore;
        QMessageBox::StandardButton stop;
        QMessageBox::StandardButton save;  // NoButton: no save question
        bool closes;
    };
    const std::vector<Case> cases = {
        {Way::kClose, false, QMessageBox::Cancel, QMessageBox::NoButton, false},
        {Way::kExit, false, QMessageBox::Yes, QMessageBox::NoButton, true},
        {Way::kClose, true, QMessageBox::Yes, QMessageBox::Discard, true},
        {Way::kExit, true, QMessageBox::Yes, QMessageBox::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.way)) + ", " + NameOf(c.stop) + ", then " +
                     NameOf(c.save));
        app.reset();
        Start();
        SetModel();
        if (c.unsavedBefore) Run(ID_MODEL_GENERATESAMPLE);
        const std::string before = Report();
        // The command asks for its values from its own thread: the window is asked to close
        // once the dialog has been answered and the study runs, not while the dialog is coming.
        bool answered = false;
        OnNextModal<QDialog>([&answered](QDialog* d) {
            Type(d, IDC_PARAMETER, "0.5");
            Type(d, IDC_COUNT, "3000000");
            Press(d, IDOK);
            answered = true;
        });
        Frame().OnCommand(ID_MODEL_PLEVELS);
        ASSERT_TRUE(WaitFor([&] { return answered; }));
        ASSERT_TRUE(Frame().IsBusy());

        QString stopQuestion, saveQuestion;
        Answer(c.stop, stopQuestion, [&] {
            if (c.save != QMessageBox::NoButton) Answer(c.save, saveQuestion);
        });
        if (c.way == Way::kExit) {
            Frame().OnCommand(ID_APP_EXIT);
        } else {
            Frame().close();
        }
        ASSERT_TRUE(WaitFor([&] { return !stopQuestion.isEmpty(); }));
        EXPECT_EQ(stopQuestion, "A study is running. Stop it and quit?");
        if (c.stop != QMessageBox::Yes) {
            EXPECT_TRUE(Frame().IsBusy());
            EXPECT_TRUE(Frame().isVisible());
            Frame().Runner().Cancel();
        }
        // While the command stops, the window stays.
        if (Frame().IsBusy()) {
            EXPECT_TRUE(Frame().isVisible());
        }
        ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
        QApplication::processEvents();
        EXPECT_EQ(saveQuestion, c.save == QMessageBox::NoButton ? "" : "Save changes to result?");
        EXPECT_EQ(Frame().isVisible(), !c.closes);
        EXPECT_EQ(Report(), before);
        if (!c.closes) {
            Run(ID_MODEL_GENERATESAMPLE);
            EXPECT_TRUE(Frame().isVisible());
        }
    }
}

}  // namespace
