// The fast engine against the reference: for the same seed and commands, every report, every
// p-level to the bit, every power count, the last sample and test, and the random stream's
// state after each command are identical, whatever the number of workers.
#include "numerics/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "platform/progress.h"

namespace {

struct Study {
    int seed;
    int method;  // 0 trials, 1 transform
    const char* p;
    const char* n;
    const char* p0;
    const char* repeats;
    const char* powerN;
};

class EngineTest : public DocTest {
  protected:
    ~EngineTest() override {
        SetExperimentEngine(ExperimentEngine::kFast);
        SetExperimentThreads(0);
        SetEngineTuning({});
    }

    // Everything the commands leave that a later command, the view or the report can see.
    std::string Snapshot() {
        std::ostringstream out;
        out << Save() << "|state " << sivrak::detail::g_randomState << "|page " << doc.m_page;
        out << "|plevel " << std::hexfloat << doc.m_pLevel;
        if (doc.m_pLevels) {
            for (int j = 0; j < doc.m_repeats; ++j) out << ' ' << doc.m_pLevels[j];
        }
        for (const auto* counts :
             {doc.m_pLevelCounts.get(), doc.m_uniformCounts.get(), doc.m_power.get()}) {
            out << '|';
            if (counts) {
                for (int i = 0; i < GRID_POINTS; ++i) out << counts[i] << ' ';
            }
        }
        if (doc.m_sample) {
            out << "|sample " << doc.m_sample->m_size << ' ' << doc.m_sample->m_classes << ':';
            for (int v : doc.m_sample->m_values) out << v << ',';
            out << ':';
            for (int f : doc.m_sample->m_frequencies) out << f << ',';
        }
        if (doc.m_test) {
            out << "|test " << doc.m_test->m_classes << ' ' << doc.m_test->m_sampleSize << ':';
            for (std::size_t i = 0; i < doc.m_test->m_observed.size(); ++i) {
                out << doc.m_test->m_observed[i] << '/' << doc.m_test->m_probabilities[i] << ',';
            }
        }
        return out.str();
    }

    // Back to the document's state at the start of a run.
    void Fresh() {
        doc.m_model.reset();
        doc.m_sampleSize = 0;
        doc.m_sample.reset();
        doc.m_hypothesis.reset();
        doc.m_pLevel = 0.05;
        doc.m_repeats = 0;
        doc.m_pLevels.reset();
        doc.m_test.reset();
        doc.m_page = PAGE_NONE;
        doc.m_power.reset();
        doc.m_powerRepeats = 0;
        doc.m_pLevelCounts.reset();
        doc.m_uniformCounts.reset();
    }

    // The snapshots after each command of `study`, and after reading its report back.
    std::vector<std::string> Run(const Study& s) {
        std::vector<std::string> shots;
        Fresh();
        SeedRandom(s.seed);
        Parameters(s.method, s.p, s.n);
        Command(ID_MODEL_GENERATESAMPLE);
        shots.push_back(Snapshot());
        PLevels(s.p0, s.repeats);
        shots.push_back(Snapshot());
        const std::string plevelsReport = Save();
        Power("0.05", s.powerN);
        shots.push_back(Snapshot());
        EXPECT_TRUE(Read(plevelsReport));
        shots.push_back(Snapshot());
        return shots;
    }
};

TEST_F(EngineTest, SameResultsAsTheReference) {
    const Study studies[] = {
        {1, 1, "0.5", "100", "0.5", "30", "100"},
        {2, 0, "0.5", "100", "0.4", "30", "50"},
        {7, 1, "0.05", "37", "0.06", "11", "20"},
        {9, 0, "0.05", "37", "0.05", "11", "20"},
        {3, 0, "0.3", "1", "0.3", "9", "3"},
        {5, 1, "1", "25", "0.5", "4", "7"},
        {5, 0, "1", "25", "1", "4", "7"},
        {11, 0, "0.0001", "3", "0.0002", "3", "2"},
        {11, 1, "0.0001", "40", "0.0001", "3", "2"},
    };
    // Small pieces of work, so that few samples already reach every edge: chunks, batches,
    // stretches cut inside a sample, and several rounds of scanning.
    EngineTuning small;
    small.chunkVariates = 50;
    small.batchVariates = 300;
    small.parallelVariates = 0;
    small.minStretchWords = 1;
    for (const Study& s : studies) {
        SCOPED_TRACE(testing::Message() << "seed " << s.seed << " method " << s.method << " p "
                                        << s.p << " n " << s.n);
        SetExperimentEngine(ExperimentEngine::kReference);
        const std::vector<std::string> reference = Run(s);
        SetExperimentEngine(ExperimentEngine::kFast);
        for (const EngineTuning& tuning : {EngineTuning{}, small}) {
            SetEngineTuning(tuning);
            for (int threads : {1, 2, 3, 8}) {
                SCOPED_TRACE(testing::Message()
                             << threads << " threads, batch " << tuning.batchVariates);
                SetExperimentThreads(threads);
                const std::vector<std::string> fast = Run(s);
                ASSERT_EQ(fast.size(), reference.size());
                for (std::size_t i = 0; i < fast.size(); ++i) {
                    EXPECT_EQ(fast[i], reference[i]) << "after command " << i;
                }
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
    small.batchVariates = 1000;
    small.minStretchWords = 1;
    SetEngineTuning(small);
    const std::string report =
        "Page: Plevels\r\nHypothesis with p0 = 0.2\r\nSize of array of plevels = 300\r\n";
    struct Engine {
        ExperimentEngine engine;
        int threads;
    };
    for (const Engine e :
         {Engine{ExperimentEngine::kReference, 1}, Engine{ExperimentEngine::kFast, 1},
          Engine{ExperimentEngine::kFast, 2}}) {
        for (int method : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "engine " << static_cast<int>(e.engine) << ", "
                                            << e.threads << " threads, method " << method);
            SetExperimentEngine(e.engine);
            SetExperimentThreads(e.threads);
            const auto start = [&] {
                Fresh();
                SeedRandom(3);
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
            ProgressSink* previous = SetProgressSink(&stop);
            dialogs.answers.push_back({{{IDC_PARAMETER, "0.4"}, {IDC_COUNT, "300"}}, {}, true});
            EXPECT_THROW(Command(ID_MODEL_PLEVELS), CExperimentCancelled);
            EXPECT_EQ(Snapshot(), before);
            stop = StopAt(1);
            dialogs.answers.push_back({{{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "50"}}, {}, true});
            EXPECT_THROW(Command(ID_MODEL_POWERFROMP), CExperimentCancelled);
            EXPECT_EQ(Snapshot(), before);
            stop = StopAt(1);
            EXPECT_THROW(Read(report), CExperimentCancelled);
            EXPECT_EQ(Snapshot(), before);
            SetProgressSink(previous);
            PLevels("0.4", "300");
            EXPECT_EQ(Snapshot(), expected);
        }
    }
    // A very large sample is followed and stopped while it is drawn.
    SetExperimentEngine(ExperimentEngine::kFast);
    Fresh();
    SeedRandom(4);
    Parameters(1, "0.5", "3000000");
    const std::string before = Snapshot();
    StopAt stop(2);
    ProgressSink* previous = SetProgressSink(&stop);
    EXPECT_THROW(Command(ID_MODEL_GENERATESAMPLE), CExperimentCancelled);
    SetProgressSink(previous);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
