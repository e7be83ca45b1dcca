// Documents that show each page kind, built from fixed numbers rather than simulated, so that
// every position and text on the page is known.
#pragma once

#include <memory>
#include <vector>

#include "document/sivrak_doc.h"
#include "platform/document.h"
#include "tests/common/doc_internals.h"

// A view's window of a fixed size that counts its invalidations.
class TestHost : public ViewHost {
  public:
    TestHost(int width, int height) : rect{0, 0, width, height} {}
    CRect ClientRect() const override { return rect; }
    void Invalidate(bool erase) override {
        ++invalidations;
        erased = erase;
    }
    CRect rect;
    int invalidations = 0;
    bool erased = false;
};

// An area whose plot is W wide and H high: the vertical axis at x0 = 30, its top at
// ytop = 20, the horizontal axis at y0 = 20 + H.
inline CRect AreaFor(int W, int H) {
    return {0, 0, 30 + W, 20 + H + 15};
}
inline constexpr int x0 = 30;
inline constexpr int ytop = 20;

// Parameters set: the page shows only its header.
inline void SetModel(CSivrakDoc& doc, double p, int n) {
    const CSivrakDocInternals in = Inside(doc);
    in.m_model = std::make_unique<ExpGeom>(p);
    in.m_sampleSize = n;
    in.m_page = PAGE_NONE;
}

// A sample of `values` drawn and tested against the model, as "Generate Sample" leaves it.
inline void ShowBarChart(CSivrakDoc& doc, const std::vector<int>& values) {
    const CSivrakDocInternals in = Inside(doc);
    in.m_sampleSize = static_cast<int>(values.size());
    in.m_sample = std::make_unique<Sample>(in.m_sampleSize);
    in.m_sample->m_values = values;
    in.m_sample->Tabulate();
    in.m_test = std::make_unique<ChiSquareTest>(in.m_model.get(), in.m_sample.get());
    in.m_test->Group();
    in.m_singleTest = SingleTestResult{in.m_test->Statistic(), in.m_test->m_classes - 1};
    in.m_pLevel = 0.25;
    in.m_page = PAGE_BAR_CHART;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

// The p-level page of `repeats` p-levels against p0, with counts[i] = i^2 repeats / 400 (a
// curve below the uniform line, so that the two never cover each other between the ends) and
// the uniform counts i repeats / 20, rounded.
inline void ShowPLevels(CSivrakDoc& doc, double p0, int repeats) {
    const CSivrakDocInternals in = Inside(doc);
    in.m_hypothesis = std::make_unique<ExpGeom>(p0);
    in.m_repeats = repeats;
    in.m_pLevels = std::make_unique<double[]>(repeats);
    in.m_pLevelCounts = std::make_unique<int[]>(GRID_POINTS);
    in.m_uniformCounts = std::make_unique<int[]>(GRID_POINTS);
    for (int i = 0; i < GRID_POINTS; ++i) {
        in.m_pLevelCounts[i] = i * i * repeats / 400;
        in.m_uniformCounts[i] = (i * repeats + 10) / 20;
    }
    in.m_page = PAGE_PLEVELS;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

// The power page at level 0.05 with `rejections` counted over `powerRepeats` repetitions.
inline void ShowPower(CSivrakDoc& doc, const std::vector<int>& rejections, int powerRepeats) {
    const CSivrakDocInternals in = Inside(doc);
    in.m_power = std::make_unique<int[]>(GRID_POINTS);
    for (int i = 0; i < GRID_POINTS; ++i) in.m_power[i] = rejections.at(i);
    in.m_powerRepeats = powerRepeats;
    in.m_pLevel = 0.05;
    in.m_page = PAGE_POWER;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}
