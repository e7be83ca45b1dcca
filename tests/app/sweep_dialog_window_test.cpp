// The sweep's dialog in the window: its drop-down list of true models, its check boxes, Browse...
// with the desktop's open-file dialog, a refusal focused on a check box, and the sweep it runs.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <fstream>

#include "app_fixture.h"

namespace {

// Finds the box by the object name derived from its control id; findChild gives null when the
// dialog has no such box, and the callers dereference the result unchecked.
QCheckBox* Check(QWidget* dialog, int id) {
    return dialog->findChild<QCheckBox*>(ControlObjectName(id));
}

TEST_F(AppTest, SweepDialogChoosesAPmfFileAndTheStatistics) {
    const QString law = dir.filePath("law.txt");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the dialog can name it. The five probabilities add up to 1.
    std::ofstream(law.toStdString()) << "0 0.2\n1 0.3\n2 0.25\n3 0.15\n4 0.1\n";
    SetModel("0.4", "50", 1);

    // Filled in while the dialog is open and compared after Run; -1 is no list index a choice
    // could leave.
    QString field, refusal;
    int kind = -1;
    bool pearsonFocused = false;
    OnNextModal<QDialog>([&](QDialog* d) {
        auto* kinds = d->findChild<QComboBox*>(ControlObjectName(IDC_MODEL_KIND));
        EXPECT_EQ(kinds->count(), 6);
        EXPECT_EQ(kinds->currentIndex(), 0);
        EXPECT_TRUE(Check(d, IDC_PEARSON)->isChecked());
        EXPECT_FALSE(Edit(d, IDC_MODEL_VALUES)->isEnabled());
        kinds->setCurrentIndex(2);
        EXPECT_TRUE(Edit(d, IDC_MODEL_VALUES)->isEnabled());
        EXPECT_FALSE(Edit(d, IDC_TRUE_PS)->isEnabled());
        // Back to the first kind, so that index 5, the last of the six, can only come from Browse.
        kinds->setCurrentIndex(0);
        // Set up before the press, since the file dialog opens during it.
        OnNextModal<QFileDialog>([&](QFileDialog* files) {
            files->selectFile(law);
            static_cast<QDialog*>(files)->accept();  // QFileDialog's own, which takes the file
        });
        Press(d, IDC_BROWSE);
        field = Edit(d, IDC_MODEL_VALUES)->text();
        kind = kinds->currentIndex();
        EXPECT_TRUE(Edit(d, IDC_MODEL_VALUES)->isEnabled());
        Edit(d, IDC_HYPOTHESES)->setText("0.4");
        Edit(d, IDC_SAMPLE_SIZES)->setText("20, 40");
        Edit(d, IDC_REPETITIONS)->setText("100");
        // No statistic: refused, the focus on the first box.
        Check(d, IDC_PEARSON)->setChecked(false);
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            refusal = box->text();
            box->accept();
        });
        Press(d, IDOK);
        // Read before the next boxes are ticked and OK is pressed again; Pearson stays unticked,
        // leaving one statistic.
        pearsonFocused = d->focusWidget() == Check(d, IDC_PEARSON);
        Check(d, IDC_LOG_LIKELIHOOD)->setChecked(true);
        Check(d, IDC_ASYMPTOTIC)->setChecked(true);
        Press(d, IDOK);
    });
    Run(ID_MODEL_SWEEP);
    EXPECT_EQ(field, law);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(refusal, "Please choose at least one statistic.");
    EXPECT_TRUE(pearsonFocused);
    ASSERT_TRUE(Doc().Sweep().has_value());
    EXPECT_EQ(Doc().Sweep()->models, (std::vector<std::string>{"pmf(" + law.toStdString() + ")"}));
    ASSERT_EQ(Doc().Sweep()->statistics.size(), 1u);
    EXPECT_EQ(StatisticWord(Doc().Sweep()->statistics[0]), "log-likelihood");
    EXPECT_TRUE(Doc().Sweep()->asymptoticCurves);
    // One model and one hypothesis at sample sizes 20 and 40 make two rows.
    EXPECT_EQ(Doc().Sweep()->rows.size(), 2u);
}

}  // namespace
