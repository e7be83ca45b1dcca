// File > Test Data...: the file asked for, p0 from its dialog, the data's page shown and
// exported; a refused file shows its message and leaves the page as it was.
#include <QFile>

#include "app_fixture.h"
#include "view/page_file.h"

namespace {

QString Written(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST_F(AppTest, TestDataShowsTheDataPageAndARefusedFileChangesNothing) {
    SetModel("0.3", "100");
    Run(ID_MODEL_GENERATESAMPLE);
    const QString bad = Written(dir.filePath("bad.txt"), "1\n-2\n");
    QString asked = "none";
    app->m_askDataName = [&](const QString& folder) {
        asked = folder;
        return bad;
    };
    QString message;
    AnswerNextDialog({{IDC_PARAMETER, "0.25"}});
    AcceptNextMessage(message);
    Run(ID_FILE_TEST_DATA);
    EXPECT_EQ(asked, "");
    EXPECT_EQ(message.toStdString(), "\"" + bad.toStdString() +
                                         "\", line 2: the value \"-2\" is negative: the values "
                                         "are 0 or more");
    EXPECT_FALSE(Doc().DataTestShown());
    EXPECT_EQ(Doc().Page(), PAGE_BAR_CHART);

    // 20 values in two groups under p0 = 0.4: the value 0, 9 against 8; the rest, 11 against 12
    // (1 and 2 expect 7.68, the tail 4.32 joins them).
    const QString good = Written(dir.filePath("good.csv"),
                                 "value,count\r\n0,9\r\n1,5\r\n2,3\r\n3,1\r\n4,1\r\n5,1\r\n");
    app->m_askDataName = [&](const QString& folder) {
        asked = folder;
        return good;
    };
    AnswerNextDialog({{IDC_PARAMETER, "0.4"}});
    Run(ID_FILE_TEST_DATA);
    EXPECT_EQ(asked, dir.path());
    ASSERT_TRUE(Doc().DataTestShown());
    const DataTest& test = *Doc().DataTestShown();
    EXPECT_EQ(test.p0, 0.4);
    ASSERT_EQ(test.rows.size(), 1u);
    EXPECT_EQ(test.rows[0].groups, 2);
    EXPECT_NEAR(test.rows[0].value, 1.0 / 8 + 1.0 / 12, 1e-12);
    ASSERT_TRUE(Enabled(ID_FILE_EXPORT));
    exportName = dir.filePath("data.csv");
    Run(ID_FILE_EXPORT);
    QFile csv(exportName);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("# data: " + good.toUtf8() + ", n = 20, "));

    // Cancel in the file dialog changes nothing; the next experiment shows its page.
    app->m_askDataName = [](const QString&) { return QString(); };
    Run(ID_FILE_TEST_DATA);
    EXPECT_TRUE(Doc().DataTestShown());
    Run(ID_MODEL_GENERATESAMPLE);
    EXPECT_FALSE(Doc().DataTestShown());
}

// The dialog's estimate and Monte Carlo samples reach the test, its p0 field unread then, and
// the next dialog offers them again.
TEST_F(AppTest, TestDataWithTheGroupedEstimateAndItsBootstrap) {
    // The negative binomial data of tests/cli/data, checked there against numpy.
    const QString data = Written(dir.filePath("negbin.csv"),
                                 "value,count\n0,18\n1,28\n2,17\n3,16\n4,9\n5,3\n6,5\n7,2\n8,2\n");
    app->m_askDataName = [&](const QString&) { return data; };
    OnNextModal<QDialog>([](QDialog* d) {
        d->findChild<QRadioButton*>(ControlObjectName(IDC_DATA_GROUPED))->setChecked(true);
        Edit(d, IDC_PARAMETER)->setText("not a number");
        Edit(d, IDC_MONTE_CARLO)->setText("200");
        Press(d, IDOK);
    });
    Run(ID_FILE_TEST_DATA);
    ASSERT_TRUE(Doc().DataTestShown());
    const DataTest& test = *Doc().DataTestShown();
    EXPECT_EQ(test.settings.hypothesis, Hypothesis::kGrouped);
    ASSERT_EQ(test.rows.size(), 1u);
    EXPECT_EQ(test.rows[0].groups, 7);
    EXPECT_EQ(test.rows[0].DegreesOfFreedom(), 5);
    ASSERT_TRUE(test.rows[0].pHat);
    EXPECT_NEAR(*test.rows[0].pHat, 0.3064388293519291, 1e-9);
    EXPECT_EQ(test.monteCarloSamples, 200);
    ASSERT_EQ(test.monteCarlo.size(), 1u);
    EXPECT_GT(test.monteCarlo[0].p, 0.0);
    EXPECT_EQ(PageFileName(Doc().ShownPage()), "data-grouped-n100");

    bool offered = false;
    OnNextModal<QDialog>([&offered](QDialog* d) {
        offered = d->findChild<QRadioButton*>(ControlObjectName(IDC_DATA_GROUPED))->isChecked() &&
                  Edit(d, IDC_MONTE_CARLO)->text() == "200";
        d->reject();
    });
    Run(ID_FILE_TEST_DATA);
    EXPECT_TRUE(offered);
}

}  // namespace
