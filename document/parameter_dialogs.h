// The parameter dialogs of the "Model" commands: plain holders of their values. The document
// puts its values into the members, runs DoModal and reads them back only after IDOK.
#pragma once

#include "numerics/gof/test_settings.h"
#include "platform/dialog.h"

// Upper bounds of the integer fields, so that one sample (10^7 ints, 40 MB) or the p-levels of
// one experiment (10^7 doubles, 80 MB) cannot exhaust memory.
#ifdef SIVRAK_FUZZ_LIMITS
// The fuzzing build reads report after report, and each of them may run the p-level
// experiment: small bounds keep every input's simulation short (50 x 50 variates, even at the
// smallest p, where one trial-by-trial variate costs about 10^4 uniforms).
inline constexpr int kMaxSampleSize = 50;
inline constexpr int kMaxRepeats = 50;
#else
inline constexpr int kMaxSampleSize = 10000000;
inline constexpr int kMaxRepeats = 10000000;
#endif

// The model: generation method, parameter p and sample size.
class CModelDlg : public CDialog {
  public:
    explicit CModelDlg(void* parent = nullptr);
    ~CModelDlg() override;

    int m_method;  // position of the selected method: 0 "Bernully", 1 "Exponential"
    double m_p;
    int m_sampleSize;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The p-level and the power dialogs have one shape: a level between 0 and 1 (field 1002) and a
// count from 1 up (field 1003), on a template of their own each.
class CLevelAndCountDlg : public CDialog {
  public:
    ~CLevelAndCountDlg() override;

    double m_level;
    int m_count;

  protected:
    CLevelAndCountDlg(int templateId, double level, int count, int maxCount);
    void DoDataExchange(CDataExchange* pDX) override;
    void ExchangeLevel(CDataExchange* pDX);
    void ExchangeCount(CDataExchange* pDX);

  private:
    int m_maxCount;
};

// The hypothesis of the p-level experiment: m_level is p0, m_count the number of p-levels, and
// m_hypothesis the position of the hypothesis in its list (Hypothesis's order: p0 given, p
// estimated by maximum likelihood, p estimated from the grouped likelihood). The p0 field takes
// input, and is read, only while p0 is given.
class CPLevelsDlg : public CLevelAndCountDlg {
  public:
    explicit CPLevelsDlg(void* parent = nullptr);

    int m_hypothesis = 0;
    // The hypothesis chosen, read on OK.
    Hypothesis Chosen() const { return static_cast<Hypothesis>(m_hypothesis); }
    void SetChosen(Hypothesis hypothesis) { m_hypothesis = static_cast<int>(hypothesis); }

    // Another hypothesis: the p0 field takes input only for p0 given.
    void OnSelChange(int id, DialogControls& controls) override;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The power experiment: m_level is the probability (significance) level, m_count the sample
// size.
class CPowerDlg : public CLevelAndCountDlg {
  public:
    explicit CPowerDlg(void* parent = nullptr);
};

// The hypothesis a file of the user's data is tested against: p0 given, 0.0001 to 0.9999, as
// the command line's test step takes it (at 0 or 1 the law has a single class and the data a
// single group), or p estimated; and the samples of its Monte Carlo p-values (0: none).
class CDataTestDlg : public CDialog {
  public:
    explicit CDataTestDlg(void* parent = nullptr);
    ~CDataTestDlg() override;

    int m_hypothesis;  // the position of the hypothesis, in Hypothesis's order
    double m_p0;       // read and checked for p0 given alone
    int m_monteCarlo;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
