// The experiment document's members, for the tests that set up what no command leaves: a page of
// fixed numbers for the view and its CSV to state, a level or a size read before, the study
// forgotten between runs. Everything else reads the document through its accessors and changes
// it through its commands.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "document/sivrak_doc.h"

struct CSivrakDocInternals {
    explicit CSivrakDocInternals(CSivrakDoc& doc)
        : m_model(doc.m_model),
          m_sampleSize(doc.m_sampleSize),
          m_sample(doc.m_sample),
          m_hypothesis(doc.m_hypothesis),
          m_pLevel(doc.m_pLevel),
          m_repeats(doc.m_repeats),
          m_pLevels(doc.m_pLevels),
          m_test(doc.m_test),
          m_singleTest(doc.m_singleTest),
          m_page(doc.m_page),
          m_pageWarning(doc.m_pageWarning),
          m_power(doc.m_power),
          m_powerRepeats(doc.m_powerRepeats),
          m_pLevelCounts(doc.m_pLevelCounts),
          m_uniformCounts(doc.m_uniformCounts) {}

    std::unique_ptr<GeomDistribution>& m_model;
    int& m_sampleSize;
    std::unique_ptr<Sample>& m_sample;
    std::unique_ptr<ExpGeom>& m_hypothesis;
    double& m_pLevel;
    int& m_repeats;
    std::unique_ptr<double[]>& m_pLevels;
    std::unique_ptr<ChiSquareTest>& m_test;
    std::optional<SingleTestResult>& m_singleTest;
    PageKind& m_page;
    std::string& m_pageWarning;
    std::unique_ptr<int[]>& m_power;
    int& m_powerRepeats;
    std::unique_ptr<int[]>& m_pLevelCounts;
    std::unique_ptr<int[]>& m_uniformCounts;
};

// The members of `doc`, to be set as a test needs them.
inline CSivrakDocInternals Inside(CSivrakDoc& doc) {
    return CSivrakDocInternals(doc);
}
