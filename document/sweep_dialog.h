// The power against sample size's dialog: the lists of a sweep, its true model (the geometric
// law of each true p, or models of another kind given by their values or a pmf's file), its
// hypotheses given or estimated, its size correction, the statistics decided on its samples, the
// asymptotic curves and the tails. A plain holder of its
// values, as the other parameter dialogs are; the document fills it and reads it after IDOK.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "document/model_kinds.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/true_model.h"
#include "numerics/random/random_source.h"
#include "platform/dialog.h"

// Why a size correction cannot run on `source` (one whose samples have no substreams), as
// sivrak-cli refuses --size-correct and the dialog its field.
std::string SizeCorrectionNeedsPhilox(RandomSourceKind source);
// Whether a size correction can calibrate a hypothesis: an estimate by the bootstrap of each
// sample, a p0 given by null samples of the geometric law of it, which must be a model's p.
bool SizeCorrects(Hypothesis kind, double p0);

class CSweepDlg : public CDialog {
  public:
    explicit CSweepDlg(void* parent = nullptr);
    ~CSweepDlg() override;

    // The true model's kind, its position in the list (ModelKind's order). The geometric law
    // takes m_truePs; any other kind its models from m_modelValues: each model's values
    // separated by commas, the models by semicolons ("2, 0.4; 5, 0.4"), or a pmf's file.
    int m_modelKind;
    std::vector<double> m_truePs;
    std::string m_modelValues;
    // The hypotheses, each p0 given (its value) or p estimated (the field's words ml and
    // grouped; its p0 0, unused), and their kinds in the same order; no kinds: every p0 given.
    std::vector<double> m_hypotheses;
    std::vector<Hypothesis> m_hypothesisKinds;
    std::vector<int> m_sampleSizes;
    std::vector<double> m_alphas;
    int m_repeats;
    // The null samples of the size-corrected power at each n and p0 given (0: none), which
    // only the long-period source draws: m_source is the document's.
    int m_sizeCorrect;
    RandomSourceKind m_source;
    // Which named statistics are chosen (Pearson's, G^2, Freeman-Tukey's, the modified G^2,
    // Neyman's, Cressie-Read's), and further lambdas of the family.
    std::array<bool, kNamedStatisticCount> m_named;
    std::vector<double> m_otherLambdas;
    bool m_asymptoticCurves;
    bool m_exactTails;
    // The position of the untestable-sample rule (0 rejections, 1 acceptances, 2 left out;
    // UntestableRule's order).
    int m_rule;

    // Read on OK: the models of a kind other than the geometric law (a pmf's file read), and
    // the statistics chosen, the named ones in their order and then the other lambdas in theirs.
    std::vector<TrueModel> m_models;
    std::vector<Statistic> m_statistics;

    // Browse... asks for a pmf's file: the path chosen goes into the values field and the kind
    // becomes the pmf's.
    void OnButton(int id, DialogControls& controls) override;
    // Another kind: the field it takes is enabled, the other one not.
    void OnSelChange(int id, DialogControls& controls) override;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;

  private:
    void ExchangeModels(CDataExchange* pDX);
    void ExchangeHypotheses(CDataExchange* pDX);
    void ExchangeSizeCorrection(CDataExchange* pDX);
    void ExchangeStatistics(CDataExchange* pDX);
};
