// The true models drawn by inversion: their class probabilities against scipy.stats, their
// generators' class frequencies against those probabilities, the same draws from the fast
// engine on any number of workers and parts as from the reference loop, the tables' search and
// kernels against a plain search and the word-by-word draw, and the reader of a pmf's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "kernel_levels.h"
#include "numerics/engine/engine.h"
#include "numerics/engine/table_lanes.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/models/pmf_text.h"
#include "numerics/models/true_model.h"

namespace {

TrueModel Made(const std::string& kind, const std::vector<double>& a) {
    if (kind == "negbin") return NegBinModel(a[0], a[1]);
    if (kind == "poisson") return PoissonModel(a[0]);
    if (kind == "zigeom") return ZiGeomModel(a[0], a[1]);
    return MixGeomModel(a[0], a[1], a[2]);
}

struct PmfCase {
    const char* kind;
    std::vector<double> parameters;
    int k;
    double scipy;
};

// scipy 1.10.1, each value from the expression beside it (geom is scipy's, counting trials).
const PmfCase kScipy[] = {
    {"negbin", {2, 0.4}, 0, 0.16000000000000003},        // nbinom.pmf(0, 2, 0.4)
    {"negbin", {2, 0.4}, 1, 0.19200000000000006},        // nbinom.pmf(1, 2, 0.4)
    {"negbin", {2, 0.4}, 5, 0.07464960000000004},        // nbinom.pmf(5, 2, 0.4)
    {"negbin", {2, 0.4}, 20, 0.00012284692358611573},    // nbinom.pmf(20, 2, 0.4)
    {"negbin", {2, 0.4}, 60, 4.770070970915261e-13},     // nbinom.pmf(60, 2, 0.4)
    {"negbin", {0.5, 0.1}, 0, 0.31622776601683783},      // nbinom.pmf(0, 0.5, 0.1)
    {"negbin", {0.5, 0.1}, 3, 0.07204063794571086},      // nbinom.pmf(3, 0.5, 0.1)
    {"negbin", {0.5, 0.1}, 100, 4.732963352731062e-07},  // nbinom.pmf(100, 0.5, 0.1)
    {"negbin", {0.5, 0.1}, 400, 4.438774952835905e-21},  // nbinom.pmf(400, 0.5, 0.1)
    {"negbin", {1000, 0.999}, 0, 0.36769542477096384},   // nbinom.pmf(0, 1000, 0.999)
    {"negbin", {1000, 0.999}, 1, 0.3676954247709643},    // nbinom.pmf(1, 1000, 0.999)
    {"negbin", {1000, 0.999}, 4, 0.015412735173976509},  // nbinom.pmf(4, 1000, 0.999)
    {"poisson", {1.5}, 0, 0.22313016014842982},          // poisson.pmf(0, 1.5)
    {"poisson", {1.5}, 1, 0.33469524022264474},          // poisson.pmf(1, 1.5)
    {"poisson", {1.5}, 4, 0.04706651815630941},          // poisson.pmf(4, 1.5)
    {"poisson", {1.5}, 15, 7.471839800464756e-11},       // poisson.pmf(15, 1.5)
    {"poisson", {1000}, 900, 7.516954352125941e-05},     // poisson.pmf(900, 1000)
    // e^-1000 1000^1000 / 1000! in Python's decimal to 60 digits: scipy 1.10.1's
    // poisson.pmf(1000, 1000) gives 0.01261461134870819, 1.05e-12 of it below.
    {"poisson", {1000}, 1000, 0.0126146113487214997},
    {"poisson", {1000}, 1100, 9.498944242302174e-05},   // poisson.pmf(1100, 1000)
    {"zigeom", {0.2, 0.3}, 0, 0.44},                    // 0.2 + 0.8*geom.pmf(1, 0.3)
    {"zigeom", {0.2, 0.3}, 1, 0.168},                   // 0.8*geom.pmf(2, 0.3)
    {"zigeom", {0.2, 0.3}, 10, 0.006779405975999996},   // 0.8*geom.pmf(11, 0.3)
    {"zigeom", {0.2, 0.3}, 50, 4.316316102353775e-09},  // 0.8*geom.pmf(51, 0.3)
    {"mixgeom", {0.5, 0.2, 0.6}, 0, 0.4},  // 0.5*geom.pmf(1, 0.2) + 0.5*geom.pmf(1, 0.6)
    {"mixgeom", {0.5, 0.2, 0.6}, 1, 0.2},  // 0.5*geom.pmf(2, 0.2) + 0.5*geom.pmf(2, 0.6)
    {"mixgeom", {0.5, 0.2, 0.6}, 10, 0.010768875520000006},    // 0.5*geom.pmf(11, 0.2) + ...
    {"mixgeom", {0.5, 0.2, 0.6}, 50, 1.4272476927059677e-06},  // 0.5*geom.pmf(51, 0.2) + ...
};

TEST(CountModels, ProbabilitiesAgreeWithScipy) {
    for (const PmfCase& c : kScipy) {
        const TrueModel model = Made(c.kind, c.parameters);
        SCOPED_TRACE(ModelText(model) + " at " + std::to_string(c.k));
        const double p = ModelProbability(model, c.k);
        EXPECT_LE(std::fabs(p - c.scipy), 1e-12 * c.scipy);
        // The table draws each class with its probability to the uniform's resolution.
        const double drawn = std::visit(
            Overloaded{[&](const GeometricModel&) { return p; },
                       [&](const TabledModel& m) { return m.Table().DrawnProbability(c.k); }},
            model);
        EXPECT_LE(std::fabs(drawn - p), 4 * 0x1p-53);
    }
}

TEST(CountModels, TextsAndDomains) {
    EXPECT_EQ(ModelText(NegBinModel(2, 0.4)), "negbin(2,0.4)");
    EXPECT_EQ(ModelText(PoissonModel(1.5)), "poisson(1.5)");
    EXPECT_EQ(ModelText(ZiGeomModel(0.2, 0.3)), "zigeom(0.2,0.3)");
    EXPECT_EQ(ModelText(MixGeomModel(0.5, 0.2, 0.6)), "mixgeom(0.5,0.2,0.6)");
    EXPECT_EQ(ModelText(PmfModel("law.txt", {0.5, 0.5})), "pmf(law.txt)");
    EXPECT_STREQ(ModelGeneratorName(PoissonModel(2)), "inversion");
    for (const auto& make : std::vector<std::function<void()>>{
             [] { NegBinModel(0, 0.5); }, [] { NegBinModel(2, 0); }, [] { NegBinModel(2, 1.5); },
             [] { NegBinModel(1e6, 1e-4); }, [] { PoissonModel(0); }, [] { PoissonModel(2e6); },
             [] { ZiGeomModel(1.5, 0.3); }, [] { ZiGeomModel(0.2, 0); },
             [] { MixGeomModel(0.5, 0.2, 1e-5); }, [] { PoissonModel(std::nan("")); }}) {
        EXPECT_THROW(make(), std::invalid_argument);
    }
    // Laws at their edges: all mass on 0, and the largest Poisson mean.
    EXPECT_EQ(std::get<NegBinModel>(TrueModel(NegBinModel(3, 1))).Table().Classes(), 1);
    EXPECT_NO_THROW(PoissonModel{kMaxPoissonMean});
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kFrequencyDraws = 1000000;  // the sanitizers' build is slow
#else
constexpr int kFrequencyDraws = 10000000;
#endif

// Pearson's statistic of the class frequencies of `draws` variates against the model's
// probabilities, the classes expecting fewer than 5 merged from the tail; its degrees of
// freedom.
std::pair<double, int> FrequencyChiSquare(const TabledModel& model, int draws) {
    std::vector<long long> counts(model.Table().Classes(), 0);
    PhiloxSubstream words(17, 3);
    for (int i = 0; i < draws; ++i) ++counts[model.Table().Draw(words)];
    // Groups of neighbouring classes, each closed once it expects 5 and the rest does too; the
    // rest joins the last group.
    std::vector<std::pair<double, double>> groups{{0.0, 0.0}};  // expected, observed
    double rest = draws;
    for (int k = 0; k < model.Table().Classes(); ++k) {
        const double expected = draws * model.Probability(k);
        groups.back().first += expected;
        groups.back().second += counts[k];
        rest -= expected;
        if (groups.back().first >= 5.0 && rest >= 5.0) groups.emplace_back(0.0, 0.0);
    }
    groups.back().first += rest;  // the law's tail past the table
    double statistic = 0.0;
    for (const auto& [expected, observed] : groups) {
        statistic += (observed - expected) * (observed - expected) / expected;
    }
    return {statistic, static_cast<int>(groups.size()) - 1};
}

TEST(CountModels, FrequenciesFollowTheProbabilities) {
    const std::vector<TrueModel> models = {NegBinModel(2, 0.4),
                                           NegBinModel(0.5, 0.1),
                                           PoissonModel(1.5),
                                           PoissonModel(400),
                                           ZiGeomModel(0.2, 0.3),
                                           MixGeomModel(0.5, 0.2, 0.6),
                                           PmfModel("f", {0.1, 0.0, 0.6, 0.3})};
    for (const TrueModel& model : models) {
        const auto& tabled = std::visit(
            Overloaded{[](const GeometricModel&) -> const TabledModel* { return nullptr; },
                       [](const TabledModel& m) { return &m; }},
            model);
        const auto [statistic, df] = FrequencyChiSquare(*tabled, kFrequencyDraws);
        // Beyond df + 6 sqrt(2 df) lies a tail of well below 1e-4 at these df.
        EXPECT_LT(statistic, df + 6.0 * std::sqrt(2.0 * df)) << ModelText(model) << " df " << df;
        std::printf("%s: chi-square %.2f on %d df from %d draws\n", ModelText(model).c_str(),
                    statistic, df, kFrequencyDraws);
    }
}

struct StudyRunOut {
    std::vector<double> pLevels;
    std::vector<int> rejections;
    StudyStream end;
    std::vector<int> last;
    bool operator==(const StudyRunOut&) const = default;
};

StudyRunOut RunStudy(const TrueModel& model, const StudyStream& start, const EngineOptions& options,
                     int first, int count, int all) {
    static const ExpGeom hypothesis(0.3), other(0.5);
    StudyRunOut out;
    out.pLevels.assign(count, -1.0);
    out.rejections.assign(4, -1);
    RepeatedTest study;
    study.model = model;
    study.sampleSize = 45;
    study.repeats = count;
    study.firstRepeat = first;
    study.allRepeats = all;
    study.hypotheses = {&hypothesis, &other};
    study.stream = start;
    study.pLevels = out.pLevels.data();
    study.alphas = {0.05, 0.5};
    study.rejections = out.rejections.data();
    const std::optional<StudyEnd> end = RunRepeatedTest(study, options);
    EXPECT_TRUE(end && end->lastSample);
    if (!end || !end->lastSample) return out;
    out.end = end->stream;
    out.last = end->lastSample->m_values;
    return out;
}

// The fast engine's workers draw a table's samples exactly as the reference loop does, on both
// sources, any number of workers and, on the long-period source, in parts.
TEST(CountModels, FastEngineGivesTheReferenceDraws) {
    WorkerPool pool;
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    for (const TrueModel& model :
         {TrueModel(NegBinModel(2, 0.4)), TrueModel(PmfModel("f", {0.2, 0.3, 0.5}))}) {
        for (const StudyStream& start :
             {StudyStream(RandomStream::Seeded(9)), StudyStream(PhiloxStream(-4, 2))}) {
            SCOPED_TRACE(ModelText(model) + " on " + RandomSourceName(KindOf(start)));
            const StudyRunOut expected = RunStudy(model, start, reference, 0, 300, 0);
            for (int workers : {1, 2, 5}) {
                EngineOptions fast;
                fast.workers = workers;
                fast.pool = &pool;
                fast.tuning.parallelVariates = 0;
                fast.tuning.chunkVariates = 200;
                EXPECT_TRUE(RunStudy(model, start, fast, 0, 300, 0) == expected) << workers;
            }
            if (!SourceRunsInParts(KindOf(start))) continue;
            EngineOptions fast;
            fast.workers = 3;
            fast.pool = &pool;
            fast.tuning.parallelVariates = 0;
            const StudyRunOut part = RunStudy(model, start, fast, 100, 120, 300);
            EXPECT_EQ(part.end, expected.end);
            EXPECT_TRUE(std::equal(part.pLevels.begin(), part.pLevels.end(),
                                   expected.pLevels.begin() + 100));
        }
    }
}

// A sample drawn on its own by the kernels' path is the reference loop's.
TEST(CountModels, OneSampleDrawnAlikeOnBothPaths) {
    const TrueModel model = ZiGeomModel(0.3, 0.2);
    for (const StudyStream& start :
         {StudyStream(RandomStream::Seeded(3)), StudyStream(PhiloxStream(8, 1))}) {
        Sample fast(1000), reference(1000);
        EngineOptions plain;
        plain.engine = ExperimentEngine::kReference;
        EXPECT_EQ(DrawSample(model, start, fast, EngineOptions{}, nullptr),
                  DrawSample(model, start, reference, plain, nullptr));
        EXPECT_EQ(fast.m_values, reference.m_values);
    }
}

// The bounds T(k) of a table, added up from the probabilities it draws its classes with (each a
// multiple of 2^-53, so exactly).
std::vector<std::uint64_t> BoundsOf(const ClassTable& table) {
    std::vector<std::uint64_t> bounds;
    std::uint64_t below = 0;
    for (int k = 0; k < table.Classes(); ++k) {
        below += static_cast<std::uint64_t>(std::ldexp(table.DrawnProbability(k), 53));
        bounds.push_back(below);
    }
    return bounds;
}

// The guided search gives the class a plain search of the bounds gives, the first k with
// u < T(k), just below and at every bound (an empty class's included) and at the edges of the
// guide's cells: tables of a cell a class and of 16, a few classes and tens of thousands.
TEST(CountModels, SearchFindsTheClassAtEveryBound) {
    const std::vector<TrueModel> models = {PmfModel("f", {0.1, 0.0, 0.6, 0.3}), NegBinModel(2, 0.4),
                                           PoissonModel(400), NegBinModel(0.5, 0.01),
                                           NegBinModel(1, 0.001)};
    for (const TrueModel& model : models) {
        const ClassTable& table = std::visit(
            Overloaded{[](const GeometricModel&) -> const ClassTable& { throw 0; },
                       [](const TabledModel& m) -> const ClassTable& { return m.Table(); }},
            model);
        const std::vector<std::uint64_t> bounds = BoundsOf(table);
        ASSERT_EQ(bounds.back(), kUniform53End) << ModelText(model);
        std::vector<std::uint64_t> edges;
        for (const std::uint64_t t : bounds) edges.insert(edges.end(), {t - 1, t});
        // Every cell of 2^16 cells or fewer begins at a multiple of 2^37.
        for (std::uint64_t j = 1; j < (1u << 16); ++j)
            edges.insert(edges.end(), {(j << 37) - 1, j << 37});
        edges.push_back(0);
        for (const std::uint64_t u : edges) {
            if (u >= kUniform53End) continue;
            const auto k = std::upper_bound(bounds.begin(), bounds.end(), u) - bounds.begin();
            ASSERT_EQ(table.ClassOf(u), k) << ModelText(model) << " u " << u;
        }
    }
}

// The vector lanes make each pair of words the uniform Uniform53 makes of it, at the words' edges
// (the bits each drops and keeps) and elsewhere: a bit lost at the bottom of a uniform would
// seldom change a class the kernels draw.
TEST(CountModels, UniformLanesAreUniform53) {
    std::vector<std::uint32_t> words = {0,    0xffffffff, 0x1f,       0x20,       0x3f,
                                        0x40, 0xffffffe0, 0xffffffc0, 0x80000000, 0x7fffffff};
    RandomStream stream = RandomStream::Seeded(3);
    while (words.size() < 2 * 37) words.push_back(stream.NextWord());
    const int n = static_cast<int>(words.size()) / 2;
    words.resize(words.size() + 16, 0);  // what the lanes may read past the pairs
    std::vector<std::uint64_t> expected(n);
    for (int i = 0; i < n; ++i) expected[i] = Uniform53(words[2 * i], words[2 * i + 1]);
    const std::vector<std::string> levels = sivrak::kernels::KernelSet::SupportedLevels();
    const auto has = [&](const char* level) {
        return std::find(levels.begin(), levels.end(), level) != levels.end();
    };
    using namespace sivrak::kernels::detail;
    for (const auto& [level, uniforms] :
         std::vector<std::pair<const char*, void (*)(const std::uint32_t*, std::uint64_t*, int)>>{
             {"scalar", UniformsScalar}, {"avx2", UniformsAvx2}, {"avx512", UniformsAvx512}}) {
        if (!has(level)) continue;
        std::vector<std::uint64_t> u(n + 8);
        uniforms(words.data(), u.data(), n);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), u.begin())) << level;
    }
}

// The table kernels of every level give the classes, and the place after them, of the table's
// Draw word by word: blocks cut short and many blocks, and on the long-period source starts
// within a group, at its last words and at an odd word.
TEST(CountModels, TableKernelsDrawAsTheTablesOwnDraw) {
    const NegBinModel negbin(0.5, 0.1);
    const PmfModel pmf("f", {0.2, 0.3, 0.5});
    AtEachLevel([&](const sivrak::kernels::KernelSet& kernels) {
        for (const ClassTable* table : {&negbin.Table(), &pmf.Table()}) {
            for (int n : {0, 1, 31, 33, 200, 1000}) {
                SCOPED_TRACE(testing::Message() << table->Classes() << " classes, n " << n);
                std::vector<int> expected(n), got(n);
                RandomStream stream = RandomStream::Seeded(5);
                for (int& v : expected) v = table->Draw(stream);
                EXPECT_EQ(kernels.DrawTable(RandomStream::Seeded(5).State(), *table, got.data(), n),
                          stream.State());
                EXPECT_EQ(got, expected) << "classic";
                for (std::uint64_t from : {0, 2, 62, 63, 130}) {
                    PhiloxSubstream words(7, 3, from);
                    for (int& v : expected) v = table->Draw(words);
                    EXPECT_EQ(kernels.DrawPhiloxTable({7, 3, from}, *table, got.data(), n),
                              words.Draws());
                    EXPECT_EQ(got, expected) << "philox from " << from;
                }
            }
        }
    });
}

TEST(PmfText, ReadsAndRefuses) {
    const auto read = ReadPmfText("# a law\n0 0.25\n\n1,0.5\n2\t0.25\r\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(read));
    EXPECT_EQ(std::get<std::vector<double>>(read), (std::vector<double>{0.25, 0.5, 0.25}));
    const std::pair<const char*, const char*> refused[] = {
        {"0 0.5\n1 -0.1\n2 0.6\n", "line 2: the probability \"-0.1\" is negative"},
        {"0 0.5\n1 nan\n", "line 2: the probability \"nan\" is not a number"},
        {"0 0.5\n1 x\n", "line 2: the probability \"x\" is not a number"},
        {"0 0.5\n2 0.5\n", "line 2: the value \"2\" is not the next one, 1"},
        {"0 0.5 1\n", "line 1: expected a value and its probability"},
        {"0.5\n", "line 1: expected a value and its probability"},
        {"0 0.5\n1 0.4999\n", "line 2: the probabilities add up to 0.9999, not 1 within 1e-9"},
        {"# nothing\n\n", "the file holds no probabilities"},
        {"", "the file holds no probabilities"},
    };
    for (const auto& [text, reason] : refused) {
        const auto r = ReadPmfText(text);
        ASSERT_TRUE(std::holds_alternative<PmfRefusal>(r)) << text;
        EXPECT_EQ(PmfRefusalText(std::get<PmfRefusal>(r)), reason);
    }
    // Within 1e-9 of 1 is read.
    EXPECT_TRUE(
        std::holds_alternative<std::vector<double>>(ReadPmfText("0 0.5\n1 0.5000000005\n")));
}

}  // namespace
