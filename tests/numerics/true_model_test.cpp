// The seam between the engine and the true models: a model draws its own samples from either
// source, and a model the vector kernels cannot draw runs on the plain loop and gives what the
// reference engine gives, without a kernel touched. That every visit of the models and of the
// kernels' draws names each alternative is held by the compiler, not here: the visits have one
// overload per alternative and no generic case (true_model.h, vector_draw.h).
#include "numerics/models/true_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/study_run.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/models/geom_method.h"

using sivrak::engine::RunStudyWith;
using sivrak::engine::VectorDrawOf;

namespace {

std::unique_ptr<GeomDistribution> Generator(bool transform, double p) {
    return MakeModel(transform ? GeomMethod::kExponential : GeomMethod::kBernully, p);
}

// The model's own generation draws what its generator draws, uniform for uniform, on both
// sources; a GeomDistribution that is neither generator is no model.
TEST(TrueModel, DrawsWhatItsGeneratorDraws) {
    for (bool transform : {false, true}) {
        const auto generator = Generator(transform, 0.3);
        const TrueModel model = TrueModelOf(*generator);
        EXPECT_STREQ(ModelName(model), "geometric");
        Sample drawn(500), expected(500);
        RandomStream stream = RandomStream::Seeded(5), again = stream;
        GenerateSample(model, drawn, stream);
        expected.Generate(generator.get(), again);
        EXPECT_EQ(drawn.m_values, expected.m_values);
        EXPECT_TRUE(stream == again);
        PhiloxSubstream substream(7, 3);
        GenerateSample(model, drawn, substream);
        PhiloxSubstream plain(7, 3);
        for (int v : drawn.m_values) {
            EXPECT_EQ(v, transform ? static_cast<const ExpGeom&>(*generator).Draw(plain)
                                   : static_cast<const BernullyGeom&>(*generator).Draw(plain));
        }
    }
    struct OtherLaw : GeomDistribution {
        using GeomDistribution::GeomDistribution;
        int Generate(RandomStream&) const override { return 0; }
    };
    EXPECT_THROW(TrueModelOf(OtherLaw(0.3)), std::invalid_argument);
}

// The scalar kernels, noting that they were called: a study that reaches them still ends, with
// its right outcome, and the note tells.
std::atomic<bool> g_touched{false};
const sivrak::kernels::KernelSet& Scalar() {
    return *sivrak::kernels::KernelSet::ForLevel("scalar");
}
const sivrak::kernels::KernelSet kTripwire(
    "tripwire",
    {[](std::uint32_t state, double logQ, int* out, int n, long long* fallbacks) {
         g_touched = true;
         return Scalar().DrawTransform(state, logQ, out, n, fallbacks);
     },
     [](std::uint32_t state, std::uint32_t threshold, int* out, int n) {
         g_touched = true;
         return Scalar().DrawTrials(state, threshold, out, n);
     },
     [](std::uint32_t state, std::uint32_t threshold, long long words, long long& run, int* out) {
         g_touched = true;
         return Scalar().DrawRuns(state, threshold, words, run, out);
     },
     [](std::uint32_t state, const ClassTable& table, int* out, int n) {
         g_touched = true;
         return Scalar().DrawTable(state, table, out, n);
     },
     [](const int* v, int n, int guess, std::vector<int>& freq, std::vector<int>& tables) {
         g_touched = true;
         return Scalar().Tabulate(v, n, guess, freq, tables);
     },
     [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, std::uint32_t* out) {
         g_touched = true;
         Scalar().PhiloxWords(key, substream, 16 * group, 16, out);
     },
     [](const PhiloxPlace& at, double logQ, int* out, int n, long long* fallbacks) {
         g_touched = true;
         return Scalar().DrawPhiloxTransform(at, logQ, out, n, fallbacks);
     },
     [](const PhiloxPlace& at, std::uint32_t threshold, int* out, int n) {
         g_touched = true;
         return Scalar().DrawPhiloxTrials(at, threshold, out, n);
     },
     [](const PhiloxPlace& at, const ClassTable& table, int* out, int n) {
         g_touched = true;
         return Scalar().DrawPhiloxTable(at, table, out, n);
     }});

struct Outcome {
    std::vector<double> pLevels;
    std::vector<int> rejections;
    StudyStream end;
    std::vector<int> last;
    bool operator==(const Outcome&) const = default;
};

// A study whose model answers no vector kernels runs on the plain loop, whatever the options
// ask (the fast engine, several workers, the kernels given), and gives the reference engine's
// outcome to the bit, the stream's end included.
TEST(TrueModel, AModelWithoutKernelsRunsOnThePlainLoop) {
    WorkerPool pool;
    EngineOptions fast;
    fast.workers = 3;
    fast.tuning.parallelVariates = 0;
    fast.kernels = &kTripwire;
    fast.pool = &pool;
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    const ExpGeom hypothesis(0.25);
    for (bool transform : {false, true}) {
        for (const StudyStream& start :
             {StudyStream(RandomStream::Seeded(9)), StudyStream(PhiloxStream(-4, 2))}) {
            SCOPED_TRACE(testing::Message() << RandomSourceName(KindOf(start))
                                            << (transform ? " transform" : " trials"));
            const auto generator = Generator(transform, 0.3);
            const auto run = [&](const EngineOptions& options, bool kernels) {
                Outcome out;
                out.pLevels.assign(40, -1.0);
                out.rejections.assign(2, -1);
                RepeatedTest study;
                study.model = TrueModelOf(*generator);
                study.sampleSize = 60;
                study.repeats = 40;
                study.hypotheses = {&hypothesis, generator.get()};
                study.stream = start;
                study.pLevels = out.pLevels.data();
                study.alphas = {0.05};
                study.rejections = out.rejections.data();
                const std::optional<StudyEnd> end = RunStudyWith(
                    study, options, kernels ? VectorDrawOf(study.model) : std::nullopt);
                EXPECT_TRUE(end && end->lastSample);
                if (!end || !end->lastSample) return out;
                out.end = end->stream;
                out.last = end->lastSample->m_values;
                return out;
            };
            const Outcome expected = run(reference, true);
            g_touched = false;
            EXPECT_TRUE(run(fast, false) == expected);
            EXPECT_FALSE(g_touched);
        }
    }
}

}  // namespace
