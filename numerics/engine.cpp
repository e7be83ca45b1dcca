#include "numerics/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "numerics/chisquare.h"
#include "numerics/distributions.h"
#include "numerics/kernels.h"
#include "numerics/sample.h"
#include "numerics/stream.h"
#include "numerics/variates.h"

namespace {

ExperimentEngine g_engine = ExperimentEngine::kFast;
int g_threads = 0;

using sivrak::detail::g_randomState;
namespace kernels = sivrak::kernels;

// By default: a worker's chunk and a batch large enough that scheduling costs nothing, small
// enough to share out evenly and keep the memory of a batch (4 bytes a variate) modest; studies
// of fewer draws than 2^16 run on one worker, since starting threads would cost more.
EngineTuning g_tuning;

// Runs fn(worker, i) for i in [0, count) on `workers` threads, the caller's among them, each
// index once, handed out in chunks of `chunk`. The first exception of any worker stops the
// others at their next chunk and is thrown again here.
template <class Fn>
void ParallelFor(int workers, long long count, long long chunk, Fn fn) {
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto run = [&](int worker) {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed)) return;
                const long long begin = next.fetch_add(chunk, std::memory_order_relaxed);
                if (begin >= count) return;
                const long long end = std::min(count, begin + chunk);
                for (long long i = begin; i < end; ++i) fn(worker, i);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error) error = std::current_exception();
            failed = true;
        }
    };
    const long long chunks = (count + chunk - 1) / chunk;
    workers = static_cast<int>(std::max<long long>(1, std::min<long long>(workers, chunks)));
    std::vector<std::thread> threads;
    try {
        for (int w = 1; w < workers; ++w) threads.emplace_back(run, w);
    } catch (...) {
        failed = true;  // no thread: the ones started stop, and the error is the caller's
        for (std::thread& t : threads) t.join();
        throw;
    }
    run(0);
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}

// What one worker keeps: its sample, its test, its counts.
struct Worker {
    Worker(int n, int passes) : sample(n), rejections(passes, 0) {}
    Sample sample;
    std::unique_ptr<ChiSquareTest> test;
    std::vector<int> rejections;
};

// Tabulates, tests and scores the sample a worker has just drawn, repetition `index` of the
// study; the last repetition's sample and test are copied out.
class Scorer {
  public:
    Scorer(const RepeatedTest& study, long long total) : m_study(study), m_total(total) {}

    void Score(Worker& w, long long index) {
        const long long pass = index / m_study.repeats;
        const GeomDistribution* hypothesis = m_study.hypotheses[pass];
        w.sample.m_classes = 0;
        w.sample.Tabulate();
        if (w.test) {
            w.test->Reset(hypothesis, &w.sample);
        } else {
            w.test = std::make_unique<ChiSquareTest>(hypothesis, &w.sample);
        }
        w.test->Group();
        const bool single = w.test->m_classes == 1;
        // A single group leaves no degree of freedom: p-level 0, a rejection at any level.
        const double pLevel =
            single ? 0.0 : 1.0 - ChiSquareCdf(w.test->Statistic(), w.test->m_classes - 1);
        if (m_study.pLevels && pass == 0) m_study.pLevels[index] = pLevel;
        if (m_study.rejections && (single || pLevel < m_study.alpha)) ++w.rejections[pass];
        if (index == m_total - 1) {
            m_lastSample = std::make_unique<Sample>(w.sample);
            m_lastTest = std::make_unique<ChiSquareTest>(*w.test);
        }
    }

    std::unique_ptr<Sample> m_lastSample;
    std::unique_ptr<ChiSquareTest> m_lastTest;

  private:
    const RepeatedTest& m_study;
    long long m_total;
};

// By the transform: repetition i is the n draws that start i * n draws on.
std::uint32_t RunTransform(const RepeatedTest& study, long long total, int threads,
                           std::vector<Worker>& workers, Scorer& scorer) {
    const int n = study.sampleSize;
    const std::uint32_t start = g_randomState;
    const double logQ = std::log(1.0 - study.model->m_p);  // as ExpGeom keeps it
    const long long chunk = std::max<long long>(1, g_tuning.chunkVariates / n);
    ParallelFor(threads, total, chunk, [&](int worker, long long i) {
        Worker& w = workers[worker];
        const std::uint32_t s = JumpAhead(start, static_cast<std::uint64_t>(i) * n);
        kernels::DrawTransform(s, logQ, w.sample.m_values.data(), n);
        scorer.Score(w, i);
    });
    return JumpAhead(start, static_cast<std::uint64_t>(total) * n);
}

// Trial by trial on one worker: the samples one after another.
std::uint32_t RunTrialsAlone(const RepeatedTest& study, long long total, Worker& w,
                             Scorer& scorer) {
    const std::uint32_t threshold = FailureThreshold(study.model->m_p);
    std::uint32_t s = g_randomState;
    for (long long i = 0; i < total; ++i) {
        s = kernels::DrawTrials(s, threshold, w.sample.m_values.data(), study.sampleSize);
        scorer.Score(w, i);
    }
    return s;
}

// Trial by trial on several workers, a batch of samples at a time: stretches of the stream
// are scanned in parallel until they hold the batch's variates, their edges stitched in
// order; then each worker gathers the variates of its samples from the stretches and scores
// them.
class TrialsBatches {
  public:
    TrialsBatches(const RepeatedTest& study, int threads)
        : m_study(study), m_threads(threads), m_threshold(FailureThreshold(study.model->m_p)) {}

    std::uint32_t Run(long long total, std::vector<Worker>& workers, Scorer& scorer) {
        const int n = m_study.sampleSize;
        const long long batchSamples = std::max<long long>(1, g_tuning.batchVariates / n);
        std::uint32_t s = g_randomState;
        for (long long first = 0; first < total; first += batchSamples) {
            const long long samples = std::min(batchSamples, total - first);
            s = Scan(s, samples * n);
            ParallelFor(m_threads, samples, 1, [&](int worker, long long j) {
                Worker& w = workers[worker];
                Gather(j * n, w.sample.m_values.data(), n);
                scorer.Score(w, first + j);
            });
        }
        return s;
    }

  private:
    // The variates of one stretch that a batch takes: its stitched first variate, then the
    // stretch's runs; `start` is the batch index of the first.
    struct Piece {
        long long start;
        int stretch;
        int first;
        long long count;
    };

    // Scans from `s` until `wanted` variates are found; returns the state of the last one's
    // success.
    std::uint32_t Scan(std::uint32_t s, long long wanted) {
        m_pieces.clear();
        int used = 0;  // stretches filled in this batch
        long long got = 0;
        long long carry = 0;  // failures since the last success, before the next stretch
        for (;;) {
            // Enough draws for the rest, by the mean of 1/p a variate, with 2% to spare.
            const double draws = static_cast<double>(wanted - got) / m_study.model->m_p * 1.02;
            const long long words = static_cast<long long>(draws / 64.0) + 1;
            const int blocks = static_cast<int>(std::clamp<long long>(
                words / g_tuning.minStretchWords, 1, static_cast<long long>(m_threads) * 4));
            const long long blockWords = (words + blocks - 1) / blocks;
            if (static_cast<int>(m_stretches.size()) < used + blocks) {
                m_stretches.resize(used + blocks);
            }
            ParallelFor(m_threads, blocks, 1, [&](int, long long b) {
                const std::uint32_t at =
                    JumpAhead(s, static_cast<std::uint64_t>(b * blockWords) * 64);
                kernels::ScanTrials(at, m_threshold, blockWords, m_stretches[used + b]);
            });
            for (int b = 0; b < blocks; ++b) {
                const kernels::TrialsStretch& st = m_stretches[used + b];
                if (!st.anySuccess) {
                    carry += blockWords * 64;
                    continue;
                }
                const long long available = 1 + static_cast<long long>(st.runs.size());
                const long long take = std::min(available, wanted - got);
                m_pieces.push_back({got, used + b, static_cast<int>(carry + st.leading), take});
                got += take;
                if (got == wanted) {
                    // The batch ends at the take-th success of this stretch.
                    long long offset = st.leading;
                    for (long long k = 0; k + 1 < take; ++k) offset += st.runs[k] + 1;
                    const std::uint64_t before = static_cast<std::uint64_t>(b * blockWords) * 64;
                    return JumpAhead(s, before + offset + 1);
                }
                carry = st.trailing;
            }
            s = JumpAhead(s, static_cast<std::uint64_t>(blocks * blockWords) * 64);
            used += blocks;
        }
    }

    // Copies the batch's variates [start, start + n) into out.
    void Gather(long long start, int* out, int n) const {
        auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), start,
                                      [](long long v, const Piece& p) { return v < p.start; });
        --piece;
        long long k = start - piece->start;  // index within the piece
        while (n > 0) {
            const std::vector<int>& runs = m_stretches[piece->stretch].runs;
            if (k == 0) {
                *out++ = piece->first;
                --n;
                k = 1;
            }
            const long long take = std::min<long long>(n, piece->count - k);
            std::copy_n(runs.begin() + (k - 1), take, out);
            out += take;
            n -= static_cast<int>(take);
            ++piece;
            k = 0;
        }
    }

    const RepeatedTest& m_study;
    int m_threads;
    std::uint32_t m_threshold;
    std::vector<kernels::TrialsStretch> m_stretches;
    std::vector<Piece> m_pieces;
};

}  // namespace

void SetExperimentEngine(ExperimentEngine engine) {
    g_engine = engine;
}
ExperimentEngine CurrentExperimentEngine() {
    return g_engine;
}

void SetEngineTuning(const EngineTuning& tuning) {
    g_tuning = tuning;
}

void SetExperimentThreads(int threads) {
    g_threads = threads;
}
int ExperimentThreads() {
    if (g_threads > 0) return g_threads;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunRepeatedTest(const RepeatedTest& study, Sample& lastSample,
                     std::unique_ptr<ChiSquareTest>& lastTest) {
    const int passes = static_cast<int>(study.hypotheses.size());
    const long long total = static_cast<long long>(study.repeats) * passes;
    if (total <= 0) return;
    const int n = study.sampleSize;
    const bool transform = dynamic_cast<const ExpGeom*>(study.model) != nullptr;
    // The expected draws decide whether more workers pay.
    const double draws = static_cast<double>(total) * n / (transform ? 1.0 : study.model->m_p);
    const int threads = draws < g_tuning.parallelVariates ? 1 : ExperimentThreads();

    std::vector<Worker> workers;
    workers.reserve(threads);
    for (int w = 0; w < threads; ++w) workers.emplace_back(n, passes);
    Scorer scorer(study, total);
    std::uint32_t end;
    if (transform) {
        end = RunTransform(study, total, threads, workers, scorer);
    } else if (threads == 1) {
        end = RunTrialsAlone(study, total, workers[0], scorer);
    } else {
        end = TrialsBatches(study, threads).Run(total, workers, scorer);
    }

    // Everything done: only now does anything outside change.
    if (study.rejections) {
        for (int pass = 0; pass < passes; ++pass) {
            int sum = 0;
            for (const Worker& w : workers) sum += w.rejections[pass];
            study.rejections[pass] = sum;
        }
    }
    lastSample = std::move(*scorer.m_lastSample);
    lastTest = std::move(scorer.m_lastTest);
    g_randomState = end;
}

void DrawSample(GeomDistribution& model, Sample& sample) {
    const int n = static_cast<int>(sample.m_values.size());
    if (dynamic_cast<ExpGeom*>(&model)) {
        g_randomState = kernels::DrawTransform(g_randomState, std::log(1.0 - model.m_p),
                                               sample.m_values.data(), n);
    } else if (dynamic_cast<BernullyGeom*>(&model)) {
        g_randomState = kernels::DrawTrials(g_randomState, FailureThreshold(model.m_p),
                                            sample.m_values.data(), n);
    } else {
        sample.Generate(&model);
        return;
    }
    sample.m_frequencies.clear();
    sample.m_classes = 0;
}
