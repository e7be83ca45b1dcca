// The fast engine against the reference: for the same seed and commands, every report, every
// p-level to the bit, every power count, the last sample and test, and the random stream's
// state after each command are identical, whatever the number of workers, on either random
// source.
#include "numerics/engine/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "platform/progress.h"
#include "platform/text_scan.h"
#include "tests/common/doc_internals.h"
#include "tests/common/engine_studies.h"

namespace {

// One of the engine studies, on one source.
struct Study {
    EngineStudy study;
    RandomSourceKind source = RandomSourceKind::kClassic;
};

class EngineTest : public DocTest {
  protected:
    void Use(ExperimentEngine engine, int workers = 0, const EngineTuning& tuning = {}) {
        doc.UseEngine(engine, workers, tuning);
    }

    // Everything the commands leave that a later command, the view or the report can see.
    std::string Snapshot() {
        std::ostringstream out;
        out << Save() << "|state " << doc.ClassicStream().State() << "|page " << doc.Page();
        if (doc.Source() == RandomSourceKind::kPhilox) {
            out << "|philox " << doc.LongPeriodStream().Seed() << ' '
                << doc.LongPeriodStream().Substream();
        }
        out << "|plevel " << std::hexfloat << doc.PLevel();
        if (doc.PLevels()) {
            for (int j = 0; j < doc.Repeats(); ++j) out << ' ' << doc.PLevels()[j];
        }
        for (const auto* counts : {doc.PLevelCounts(), doc.UniformCounts(), doc.Power()}) {
            out << '|';
            if (counts) {
                for (int i = 0; i < GRID_POINTS; ++i) out << counts[i] << ' ';
            }
        }
        if (doc.LastSample()) {
            out << "|sample " << doc.LastSample()->m_size << ' ' << doc.LastSample()->m_classes
                << ':';
            for (int v : doc.LastSample()->m_values) out << v << ',';
            out << ':';
            for (int f : doc.LastSample()->m_frequencies) out << f << ',';
        }
        if (doc.LastTest()) {
            out << "|test " << doc.LastTest()->m_classes << ' ' << doc.LastTest()->m_sampleSize
                << ':';
            for (std::size_t i = 0; i < doc.LastTest()->m_observed.size(); ++i) {
                out << doc.LastTest()->m_observed[i] << '/' << doc.LastTest()->m_probabilities[i]
                    << ',';
            }
        }
        return out.str();
    }

    // Back to the document's state at the start of a run.
    void Fresh() {
        const CSivrakDocInternals in = Inside(doc);
        in.m_model.reset();
        in.m_sampleSize = 0;
        in.m_sample.reset();
        in.m_hypothesis.reset();
        in.m_pLevel = 0.05;
        in.m_repeats = 0;
        in.m_pLevels.reset();
        in.m_test.reset();
        in.m_page = PAGE_NONE;
        in.m_power.reset();
        in.m_powerRepeats = 0;
        in.m_pLevelCounts.reset();
        in.m_uniformCounts.reset();
    }

    // The snapshots after each command of `study`, and after reading its report back.
    std::vector<std::string> Run(const Study& s) {
        std::vector<std::string> shots;
        Fresh();
        const EngineStudy& e = s.study;
        doc.SeedSources(e.seed);
        doc.SelectSource(s.source);
        Parameters(e.transform ? 1 : 0, FormatDouble15(e.p), std::to_string(e.n));
        Command(ID_MODEL_GENERATESAMPLE);
        shots.push_back(Snapshot());
        PLevels(FormatDouble15(e.p0), std::to_string(e.repeats));
        shots.push_back(Snapshot());
        const std::string plevelsReport = Save();
        Power("0.05", std::to_string(e.powerN));
        shots.push_back(Snapshot());
        EXPECT_TRUE(Read(plevelsReport));
        shots.push_back(Snapshot());
        return shots;
    }
};

// What a study's trace names it by.
std::string Named(const Study& s) {
    const EngineStudy& e = s.study;
    return std::string(RandomSourceName(s.source)) + " seed " + std::to_string(e.seed) +
           (e.transform ? " transform" : " trials") + " p " + FormatDouble15(e.p) + " n " +
           std::to_string(e.n);
}

TEST_F(EngineTest, SameResultsAsTheReference) {
    // Small pieces of work, so that few samples already reach every edge: chunks, rounds,
    // stretches cut inside a sample, and samples across several rounds.
    EngineTuning small;
    small.chunkVariates = 50;
    small.roundVariates = 60;
    small.parallelVariates = 0;
    small.minStretchWords = 1;
    for (const EngineStudy& study : kEngineStudies)
        for (RandomSourceKind source : {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
            const Study s{study, source};
            SCOPED_TRACE(Named(s));
            Use(ExperimentEngine::kReference);
            const std::vector<std::string> reference = Run(s);
            for (const EngineTuning& tuning : {EngineTuning{}, small}) {
                for (int threads : {1, 2, 3, 8}) {
                    SCOPED_TRACE(testing::Message()
                                 << threads << " threads, round " << tuning.roundVariates);
                    Use(ExperimentEngine::kFast, threads, tuning);
                    const std::vector<std::string> fast = Run(s);
                    ASSERT_EQ(fast.size(), reference.size());
                    for (std::size_t i = 0; i < fast.size(); ++i) {
                        EXPECT_EQ(fast[i], reference[i]) << "after command " << i;
                    }
                }
            }
        }
}

// FNV-1a of a snapshot: the results pinned below fit in a line each.
std::uint64_t Fingerprint(const std::string& text) {
    std::uint64_t h = 1469598103934665603u;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211u;
    }
    return h;
}

// Every result of these studies, as the engines gave them before they were rebuilt around the
// stream as a value: reports, every p-level to the bit, counts, the last sample and test and
// the stream after each command (the four snapshots of Run, fingerprinted). Both engines must
// keep giving them. The fourth changed once, and for the document alone: the report read back
// starts its study afresh and so no longer keeps the power curve before it (the p-levels it
// simulates anew are those it always gave).
TEST_F(EngineTest, ResultsArePinned) {
    struct Pinned {
        Study study;
        std::uint64_t shots[4];
    };
    constexpr RandomSourceKind kPhilox = RandomSourceKind::kPhilox;
    const auto& shared = kEngineStudies;
    const Pinned pinned[] = {
        {{shared[0]},
         {0x0ccd35913e3f954cu, 0x74ab911f41d35491u, 0x4b230fc18e77c5e0u, 0x8924f7041ba030bau}},
        {{shared[1]},
         {0xa42ae4b4f7712964u, 0x951dfb97ff6c123du, 0x81531895005e4a5du, 0x414dcc2a99c91fa6u}},
        {{shared[2]},
         {0x18c2065ecd976cf6u, 0x2a91cf34cb32d677u, 0xd151b20a36b837ecu, 0xce9f20a64f55fb15u}},
        {{shared[3]},
         {0x1f7289e8adc4dadau, 0x37ab38aae8aa9e3du, 0xc29bd79014fe8e8fu, 0x10f63d96f03b5f71u}},
        {{shared[4]},
         {0x4b92c4b292b990f6u, 0x52d1f9de0588cf16u, 0x845a8a40c72721a8u, 0xb470f31fe6dfd8d9u}},
        {{shared[5]},
         {0x879a37e67f47d518u, 0xc0e5dcdd7886bc6au, 0x212476cb12539413u, 0x69518c88013d8f6bu}},
        {{shared[6]},
         {0x0ba6a7fea1061c10u, 0x961c40fe407c082eu, 0xb9c0743cb61fe8a3u, 0x92bf5abe3290691fu}},
        {{shared[7]},
         {0xc8bebf5f3c4a694du, 0xba5412530f7eee0fu, 0xc48490f0018ef11fu, 0x07fa5c501121ab10u}},
        {{shared[8]},
         {0x3516e1772d3ae0ffu, 0x6230d22f9da90588u, 0xf7f702b99ff65212u, 0x4313419fb2f238a9u}},
        {{{21, false, 0.001, 200, 0.001, 40, 100}},
         {0xdea2cd515f1a8b0bu, 0x8efc5150b6ae7c9bu, 0x4b6cd1c62bf7eeeeu, 0x9a1e9bfdab25bb7au}},
        {{{22, true, 0.2, 5000, 0.21, 30, 2000}},
         {0x6eb77a5fc8949b2eu, 0x0051b6ade87b265bu, 0x6e34d303fdfe84ddu, 0xa1d669e8c8b7c23eu}},
        {{{23, false, 0.7, 20, 0.5, 500, 20}},
         {0xd3f6b5ec7582ece5u, 0x15a500cd198bb0f0u, 0x7507d37c49c2da09u, 0xc36c83de45ab2da4u}},
        // The long-period source as it came: its seeds are keys, its samples substreams, its
        // uniforms (2w + 1) 2^-33; a study published with a seed must give these again. The
        // first and third changed once, in the report alone: the source line of the bar chart
        // and of the power curve names where the study ended, and the power's the p-levels' own
        // substream.
        {{shared[0], kPhilox},
         {0xcd6690bc345bb6fau, 0x45cad93c07678c21u, 0xf4e81a4096cbdb3fu, 0x20d69544c3fea019u}},
        {{{2, false, 0.05, 37, 0.06, 11, 20}, kPhilox},
         {0x80c2ebe3e5a93d08u, 0xfe60f48fec9f8f78u, 0x5ad0661b03636de7u, 0xdda64e10bbc195feu}},
        {{{-7, false, 0.0001, 40, 0.0001, 3, 2}, kPhilox},
         {0x888008d42eb29e22u, 0x298535cc8a019c53u, 0x200d01682d396d70u, 0x984269eb2982e396u}},
        {{{23, true, 0.7, 20, 0.5, 500, 20}, kPhilox},
         {0x19d8aa604cfe348fu, 0xbc71edec15979818u, 0xeb3b58031753abcfu, 0x28e96fe21167dc4fu}},
    };
    for (const Pinned& pin : pinned) {
        SCOPED_TRACE(Named(pin.study));
        for (ExperimentEngine engine : {ExperimentEngine::kReference, ExperimentEngine::kFast}) {
            Use(engine);
            const std::vector<std::string> shots = Run(pin.study);
            ASSERT_EQ(shots.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Fingerprint(shots[i]), pin.shots[i]) << "after command " << i;
            }
        }
    }
}

// Stops the experiment at its n-th report.
class StopAt : public ProgressSink {
  public:
    explicit StopAt(int n) : m_left(n) {}
    bool OnProgress(long long done, long long total) override {
        EXPECT_LE(done, total);
        return --m_left > 0;
    }

  private:
    int m_left;
};

// A cancelled command leaves the document and the stream as they were, so the next command
// gives what it would have given had the cancelled one never started.
TEST_F(EngineTest, CancelLeavesNothingBehind) {
    EngineTuning small;
    small.chunkVariates = 50;
    small.parallelVariates = 0;
    small.roundVariates = 1000;
    small.minStretchWords = 1;
    const std::string report =
        "Page: Plevels\r\nHypothesis with p0 = 0.2\r\nSize of array of plevels = 300\r\n";
    struct Engine {
        ExperimentEngine engine;
        int threads;
    };
    for (const Engine e : {Engine{ExperimentEngine::kReference, 1},
                           Engine{ExperimentEngine::kFast, 1}, Engine{ExperimentEngine::kFast, 2}})
        for (RandomSourceKind source : {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
            for (int method : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "engine " << static_cast<int>(e.engine) << ", " << e.threads
                             << " threads, method " << method << ", " << RandomSourceName(source));
                Use(e.engine, e.threads, small);
                const auto start = [&] {
                    Fresh();
                    doc.SeedSources(3);
                    doc.SelectSource(source);
                    Parameters(method, "0.3", "50");
                    PLevels("0.3", "200");
                };
                // What the commands give after a run without cancels.
                start();
                PLevels("0.4", "300");
                const std::string expected = Snapshot();

                start();
                const std::string before = Snapshot();
                // At the first word of progress: the only one certain to come, whichever worker
                // takes which part.
                StopAt stop(1);
                {
                    const ScopedHook<ProgressSink> stopping(&stop);
                    dialogs.answers.push_back(
                        {{{IDC_PARAMETER, "0.4"}, {IDC_COUNT, "300"}}, {}, true});
                    EXPECT_THROW(Command(ID_MODEL_PLEVELS), CExperimentCancelled);
                    EXPECT_EQ(Snapshot(), before);
                    stop = StopAt(1);
                    dialogs.answers.push_back(
                        {{{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "50"}}, {}, true});
                    EXPECT_THROW(Command(ID_MODEL_POWERFROMP), CExperimentCancelled);
                    EXPECT_EQ(Snapshot(), before);
                    stop = StopAt(1);
                    EXPECT_THROW(Read(report), CExperimentCancelled);
                    EXPECT_EQ(Snapshot(), before);
                }
                PLevels("0.4", "300");
                EXPECT_EQ(Snapshot(), expected);
            }
        }
    // A very large sample is followed and stopped while it is drawn.
    Use(ExperimentEngine::kFast);
    Fresh();
    doc.SeedSources(4);
    Parameters(1, "0.5", "3000000");
    const std::string before = Snapshot();
    StopAt stop(2);
    {
        const ScopedHook<ProgressSink> stopping(&stop);
        EXPECT_THROW(Command(ID_MODEL_GENERATESAMPLE), CExperimentCancelled);
    }
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
