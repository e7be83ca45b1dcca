#include "numerics/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "numerics/chisquare.h"
#include "numerics/distributions.h"
#include "numerics/kernels.h"
#include "numerics/rejection.h"
#include "numerics/sample.h"
#include "numerics/stream.h"
#include "numerics/variates.h"

namespace {

ExperimentEngine g_engine = ExperimentEngine::kFast;
int g_threads = 0;

using sivrak::detail::g_randomState;
namespace kernels = sivrak::kernels;

// By default: a worker's chunk and a batch large enough that scheduling costs nothing, small
// enough to share out evenly and keep a batch (4 bytes a variate) in the cache; studies
// of fewer draws than 2^16 run on one worker, since starting threads would cost more.
EngineTuning g_tuning;

// The study's progress and its stop, shared by the workers. Workers add what they finish; the
// calling thread (worker 0) passes the count on to the callback, which may ask to stop.
class Progress {
  public:
    Progress(const std::function<bool(long long, long long)>& report, long long total)
        : m_report(report), m_total(total) {}

    void Add(int worker, long long repetitions) {
        const long long done =
            m_done.fetch_add(repetitions, std::memory_order_relaxed) + repetitions;
        if (worker == 0) Tell(done);
    }
    // From the calling thread after a phase: it hears at least once a phase, even when the
    // other workers took every chunk.
    void Report() {
        if (!Stopped()) Tell(m_done.load(std::memory_order_relaxed));
    }
    void Stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return m_stopped.load(std::memory_order_relaxed); }

  private:
    void Tell(long long done) {
        if (m_report && !m_report(done, m_total)) Stop();
    }

    const std::function<bool(long long, long long)>& m_report;
    long long m_total;
    std::atomic<long long> m_done{0};
    std::atomic<bool> m_stopped{false};
};

// The workers of the process: started when first needed and kept, since a short study would
// otherwise pay for starting threads, each given one job after another. Between jobs a worker
// watches for the next one for a moment before it sleeps: the phases of a study follow each
// other within microseconds, and waking a sleeping thread takes about as long as a phase.
class WorkerPool {
  public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }
    ~WorkerPool() { Stop(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // At least `count` threads besides the caller's.
    void Grow(int count) {
        while (static_cast<int>(m_threads.size()) < count) {
            const int w = static_cast<int>(m_threads.size()) + 1;
            m_threads.emplace_back([this, w] { Serve(w); });
        }
    }

    // Runs job(w) for w in [0, size), job(0) on the calling thread, and returns when all have
    // finished; size - 1 threads must have been grown. The job must not throw.
    void Run(const std::function<void(int)>& job, int size) {
        m_pending.store(size - 1, std::memory_order_relaxed);
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_job = &job;
            m_size = size;
            m_generation.fetch_add(1, std::memory_order_release);
        }
        m_wake.notify_all();
        job(0);
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (m_pending.load(std::memory_order_acquire) != 0 &&
               std::chrono::steady_clock::now() < until) {
            Pause();
        }
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_pending.load(std::memory_order_acquire) == 0; });
    }

    // Held by the study that uses the workers.
    std::mutex inUse;

  private:
    WorkerPool() = default;

    static constexpr std::chrono::microseconds kWatch{200};

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    void Serve(int worker) {
        long long seen = 0;
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kWatch;
            while (m_generation.load(std::memory_order_acquire) == seen &&
                   !m_stopping.load(std::memory_order_relaxed) &&
                   std::chrono::steady_clock::now() < until) {
                Pause();
            }
            const std::function<void(int)>* job;
            int size;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] {
                    return m_stopping.load(std::memory_order_relaxed) ||
                           m_generation.load(std::memory_order_relaxed) != seen;
                });
                if (m_stopping.load(std::memory_order_relaxed)) return;
                seen = m_generation.load(std::memory_order_relaxed);
                job = m_job;
                size = m_size;
            }
            if (worker >= size) continue;
            (*job)(worker);
            if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_done.notify_one();
            }
        }
    }

    void Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stopping.store(true, std::memory_order_relaxed);
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_job = nullptr;  // under m_lock
    int m_size = 0;                                   // under m_lock
    std::atomic<long long> m_generation{0};           // changed under m_lock
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_stopping{false};
};

// One study's share of the pool: `size` workers, the calling thread as worker 0 among them,
// and the pool to itself while it lasts.
class Team {
  public:
    explicit Team(int size) : m_pool(WorkerPool::Instance()), m_lock(m_pool.inUse), m_size(size) {
        m_pool.Grow(size - 1);
    }
    int Size() const { return m_size; }
    void Run(const std::function<void(int)>& job) {
        if (m_size == 1) {
            job(0);
        } else {
            m_pool.Run(job, m_size);
        }
    }

  private:
    WorkerPool& m_pool;
    std::lock_guard<std::mutex> m_lock;
    int m_size;
};

// Runs fn(w) on each worker w of the team; the first exception of any is thrown again here.
template <class Fn>
void OnEachWorker(Team& team, Fn fn) {
    std::exception_ptr error;
    std::mutex errorLock;
    team.Run([&](int w) {
        try {
            fn(w);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error) error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
}

// Runs fn(worker, i) for i in [0, count) on the team's workers, each index once, handed out in
// chunks of `chunk`, until `progress` is stopped. The first exception of any worker stops the
// others at their next chunk and is thrown again here.
template <class Fn>
void ParallelFor(Team& team, long long count, long long chunk, Progress& progress, Fn fn) {
    std::atomic<long long> next{0};
    OnEachWorker(team, [&](int worker) {
        try {
            for (;;) {
                if (progress.Stopped()) return;
                const long long begin = next.fetch_add(chunk, std::memory_order_relaxed);
                if (begin >= count) return;
                const long long end = std::min(count, begin + chunk);
                for (long long i = begin; i < end; ++i) fn(worker, i);
            }
        } catch (...) {
            progress.Stop();
            throw;
        }
    });
    progress.Report();
}

// The frequency table exactly as Sample::Tabulate makes it, by the vector kernels.
void Tabulate(Sample& sample, std::vector<int>& tables) {
    const int n = sample.m_size;
    if (n <= 0) return;
    // The table is left as long as the longest so far; the copy given out is cut to size.
    sample.m_classes = kernels::Tabulate(sample.m_values.data(), n, sample.m_classes,
                                         sample.m_frequencies, tables);
}

// Pearson's test of one hypothesis for samples of n, arranged so that a sample costs little
// more than its counts. ChiSquareTest builds the class probabilities p q^i and merges them
// greedily from class 0 until each group expects 5; of all that, only the last class (the
// open tail, 1 - the sum of the others) depends on the sample, through its number of classes
// k. So the terms, their running sums and the greedy grouping over the terms are made once, as
// far as the samples reach; a sample with k classes takes the grouping as it stood after class
// k - 2 and finishes it with its own last class. Every number is computed by the same
// operations in the same order as ChiSquareTest's, so the statistic is the same to the bit.
class SharedGrouping {
  public:
    void Reset(const GeomDistribution* hypothesis, int n) {
        m_p = hypothesis->m_p;
        m_q = 1.0 - hypothesis->m_p;
        m_n = n;
        m_sums.assign(1, 0.0);
        m_states.clear();
        m_closed.clear();
        m_plans.clear();
    }

    // The number of groups of a sample with `k` classes and counts freq[0..k), and its
    // statistic.
    int Score(const int* freq, int k, double& statistic) {
        if (k == 1) {  // one class of probability 1 - 0 = 1, one group
            const double e = m_n;
            const double d = freq[0] - e;
            statistic = d * d / e;
            return 1;
        }
        if (static_cast<int>(m_states.size()) < k - 1) Extend(k);
        // Plans are kept for the tables most samples have; a wider table costs far more to
        // count than its plan to make.
        if (k - 2 >= kKeptPlans) m_wide = MakePlan(k);
        const Plan& plan = k - 2 < kKeptPlans ? m_plans[k - 2] : m_wide;
        // The counts summed from class 0 first, so that a group's count is one difference:
        // a loop over each group's few classes would leave the branch predictor guessing.
        int* below = m_below.data();
        below[0] = 0;
        for (int c = 0; c < k; ++c) below[c + 1] = below[c] + freq[c];
        double s = 0.0;
        int begin = 0;
        const auto add = [&](int end, double e) {
            const double observed = below[end] - below[begin];
            begin = end;
            const double d = observed - e;
            s += d * d / e;
        };
        for (int g = 0; g < plan.unchanged; ++g) add(m_closed[g].end, m_closed[g].expected);
        for (int t = 0; t < plan.others; ++t) add(plan.group[t].end, plan.group[t].expected);
        statistic = s;
        return plan.unchanged + plan.others;
    }

  private:
    // ChiSquareTest's merging threshold: a group closes once it expects 5.
    static constexpr double kMinExpected = 5.0;

    struct State {
        int closed;  // groups closed so far
        double x;    // probability of the open group
    };
    struct Closed {
        int end;  // each group begins where the one before it ends
        double probability;
        double expected;  // n * probability
    };
    // The groups of a sample with k classes: the first `unchanged` of the groups the prefix
    // closed, then `others` more: the prefix's last group if the final part merges into it,
    // the one closed at the last class, if any, and the final one.
    struct Plan {
        int unchanged;
        int others;
        struct {
            int end;
            double expected;
        } group[3];
    };

    static constexpr int kKeptPlans = 256;

    // Terms, sums and states up to class k - 2, and the plans up to k classes (at most
    // kKeptPlans of them).
    void Extend(int k) {
        while (static_cast<int>(m_states.size()) < k - 1) {
            const int j = static_cast<int>(m_states.size());
            m_term = j == 0 ? m_p : m_term * m_q;
            m_sums.push_back(m_sums[j] + m_term);
            State st = j == 0 ? State{0, m_term} : m_states[j - 1];
            if (j > 0) {
                if (m_n * st.x < kMinExpected) {
                    st.x += m_term;
                } else {
                    m_closed.push_back({j, st.x, m_n * st.x});
                    st = {st.closed + 1, m_term};
                }
            }
            m_states.push_back(st);
            if (j < kKeptPlans) m_plans.push_back(MakePlan(j + 2));
        }
        if (static_cast<int>(m_below.size()) < k + 1) m_below.resize(k + 1);
    }

    // The end of ChiSquareTest::Group for k classes, from the state after class k - 2.
    Plan MakePlan(int k) const {
        const double n = m_n;
        const double last = 1.0 - m_sums[k - 1];
        const State& at = m_states[k - 2];
        int groups = at.closed;
        double lastProbability = groups > 0 ? m_closed[groups - 1].probability : 0.0;
        int lastEnd = groups > 0 ? m_closed[groups - 1].end : 0;
        bool lastChanged = false;
        double x = at.x;
        struct {
            int end;
            double probability;
        } tail[2];
        int tails = 0;
        if (n * x < kMinExpected) {
            x += last;
        } else {
            tail[tails++] = {k - 1, x};
            x = last;
        }
        if (n * x < kMinExpected && groups + tails > 0) {
            if (tails > 0) {
                tail[tails - 1].probability += x;
                tail[tails - 1].end = k;
            } else {
                lastProbability += x;
                lastEnd = k;
                lastChanged = true;
            }
        } else {
            tail[tails++] = {k, x};
        }
        Plan plan{};
        plan.unchanged = groups - (lastChanged ? 1 : 0);
        if (lastChanged) plan.group[plan.others++] = {lastEnd, n * lastProbability};
        for (int t = 0; t < tails; ++t) {
            plan.group[plan.others++] = {tail[t].end, n * tail[t].probability};
        }
        return plan;
    }

    double m_p = 0.0, m_q = 1.0;
    double m_n = 0.0;
    double m_term = 0.0;          // the last term p q^j, by repeated multiplication
    std::vector<double> m_sums;   // m_sums[j]: terms 0 .. j - 1 added in order
    std::vector<State> m_states;  // after class j of the greedy grouping over the terms
    std::vector<Closed> m_closed;
    std::vector<Plan> m_plans;  // m_plans[k - 2]: for samples of k classes
    Plan m_wide{};              // the plan of the last sample beyond those kept
    std::vector<int> m_below;   // m_below[c]: the counts of classes 0 .. c - 1
};

// A worker's rejections at the study's level, by degrees of freedom. A bound costs about
// eighty evaluations of the distribution function, so it is made for the degrees of freedom
// that come up often; a rare one is evaluated each time.
class Rejections {
  public:
    explicit Rejections(double alpha) : m_alpha(alpha) {}

    // 1 - ChiSquareCdf(statistic, df) < alpha.
    bool Rejects(double statistic, int df) {
        if (df >= static_cast<int>(m_entries.size())) m_entries.resize(df + 1);
        Entry& entry = m_entries[df];
        if (entry.bound) return entry.bound->Rejects(statistic);
        if (++entry.seen == kWorthABound) entry.bound.emplace(df, m_alpha);
        return ChiSquareRejection::Evaluate(statistic, df, m_alpha);
    }

  private:
    static constexpr int kWorthABound = 64;
    struct Entry {
        int seen = 0;
        std::optional<ChiSquareRejection> bound;
    };
    double m_alpha;
    std::vector<Entry> m_entries;
};

// Samples a worker draws before it tabulates them, and tabulates before it scores them: the
// steps of one sample wait each for the one before, and those of several samples overlap.
// Enough to fill the processor's window, few enough to stay in the first-level cache. Each
// sample of a batch keeps a table of its own, so a model whose samples reach far (the
// greatest of n variates is about ln n / p) draws one at a time.
int BatchOf(int n, double p) {
    if (!(std::log(n + 1.0) < 256.0 * p)) return 1;
    return std::clamp(4096 / std::max(n, 1), 1, 8);
}

// What one worker keeps: its samples, its grouping, its counts. Each on cache lines of its own:
// the sample's fields change with every repetition, and a line shared with another worker
// would travel between the cores each time.
struct alignas(64) Worker {
    Worker(int batch, int n, int passes, int levels, double alpha)
        : samples(batch, Sample(n)), rejections(passes, 0), atLevel(levels + 1, 0), decide(alpha) {}
    std::vector<Sample> samples;  // a batch
    SharedGrouping grouping;
    std::vector<int> rejections;
    // atLevel[k]: the p-levels with exactly k levels at or below them.
    std::vector<int> atLevel;
    std::vector<int> tables;  // scratch storage of the frequency tables
    Rejections decide;
    int pass = 0;  // the hypothesis of the repetitions from passBegin on
    long long passBegin = -1;
};

// The workers' storage, each made when its worker first needs it, on that worker's thread, and
// so taken from that thread's part of the heap: two workers writing to one cache line would
// pass it between their cores at every sample.
class Workers {
  public:
    Workers(int count, int batch, int n, int passes, int levels, double alpha)
        : m_workers(count),
          m_batch(batch),
          m_n(n),
          m_passes(passes),
          m_levels(levels),
          m_alpha(alpha) {}

    Worker& operator[](int w) {
        if (!m_workers[w])
            m_workers[w] = std::make_unique<Worker>(m_batch, m_n, m_passes, m_levels, m_alpha);
        return *m_workers[w];
    }

    // The sum over the workers that ran of count(worker).
    template <class Count>
    int Sum(Count count) const {
        int sum = 0;
        for (const auto& w : m_workers) {
            if (w) sum += count(*w);
        }
        return sum;
    }

  private:
    std::vector<std::unique_ptr<Worker>> m_workers;
    int m_batch, m_n, m_passes, m_levels;
    double m_alpha;
};

// Samples a worker takes at a time: at most the tuning's chunk, and few enough that the
// workers run out of work within a small share of the study of each other.
long long ChunkOf(long long samples, int n, int workers) {
    const long long most = std::max<long long>(1, g_tuning.chunkVariates / n);
    const long long even = (samples + 64LL * workers - 1) / (64LL * workers);
    return std::max<long long>(1, std::min(most, even));
}

// Tests and scores a sample a worker has drawn and tabulated, repetition `index` of the study;
// the last repetition's sample and test are copied out.
class Scorer {
  public:
    Scorer(const RepeatedTest& study, long long total) : m_study(study), m_total(total) {}

    void Score(Worker& w, Sample& sample, long long index) {
        // Workers go through the repetitions in order within their chunks: the pass changes
        // rarely, and a division for every sample would cost as much as its grouping.
        if (w.passBegin < 0 || index < w.passBegin || index >= w.passBegin + m_study.repeats) {
            w.pass = static_cast<int>(index / m_study.repeats);
            w.passBegin = static_cast<long long>(w.pass) * m_study.repeats;
            w.grouping.Reset(m_study.hypotheses[w.pass], m_study.sampleSize);
        }
        const int pass = w.pass;
        double statistic = 0.0;
        const int groups =
            w.grouping.Score(sample.m_frequencies.data(), sample.m_classes, statistic);
        const bool single = groups == 1;
        if (pass == 0 && (m_study.pLevels || m_study.levelCount > 0)) {
            // A single group leaves no degree of freedom: p-level 0, a rejection at any level.
            const double pLevel = single ? 0.0 : 1.0 - ChiSquareCdf(statistic, groups - 1);
            if (m_study.pLevels) m_study.pLevels[index] = pLevel;
            if (m_study.levelCount > 0) {
                // The levels are increasing: a p-level is below every level from the k-th on.
                int k = 0;
                for (int i = 0; i < m_study.levelCount; ++i) k += !(pLevel < m_study.levels[i]);
                ++w.atLevel[k];
            }
            if (m_study.rejections && (single || pLevel < m_study.alpha)) ++w.rejections[pass];
        } else if (m_study.rejections && (single || w.decide.Rejects(statistic, groups - 1))) {
            ++w.rejections[pass];
        }
        if (index == m_total - 1) {
            m_lastSample = std::make_unique<Sample>(sample);
            m_lastSample->m_frequencies.resize(sample.m_classes);
            m_lastTest = std::make_unique<ChiSquareTest>(m_study.hypotheses[pass], &sample);
            m_lastTest->Group();
        }
    }

    std::unique_ptr<Sample> m_lastSample;
    std::unique_ptr<ChiSquareTest> m_lastTest;

  private:
    const RepeatedTest& m_study;
    long long m_total;
};

// Draws repetitions first .. end - 1 one after another with draw(values), and scores them a
// batch at a time.
template <class Draw>
void DrawAndScore(Worker& w, Scorer& scorer, long long first, long long end, Draw draw) {
    const long long batch = static_cast<long long>(w.samples.size());
    for (long long i = first; i < end; i += batch) {
        const int count = static_cast<int>(std::min(batch, end - i));
        for (int j = 0; j < count; ++j) draw(w.samples[j].m_values.data());
        for (int j = 0; j < count; ++j) Tabulate(w.samples[j], w.tables);
        for (int j = 0; j < count; ++j) scorer.Score(w, w.samples[j], i + j);
    }
}

// By the transform: repetition i is the n draws that start i * n draws on.
std::uint32_t RunTransform(const RepeatedTest& study, long long total, Team& pool, Workers& workers,
                           Scorer& scorer, Progress& progress) {
    const int n = study.sampleSize;
    const std::uint32_t start = g_randomState;
    const double logQ = std::log(1.0 - study.model->m_p);  // as ExpGeom keeps it
    const long long chunk = ChunkOf(total, n, pool.Size());
    const long long chunks = (total + chunk - 1) / chunk;
    ParallelFor(pool, chunks, 1, progress, [&](int worker, long long c) {
        Worker& w = workers[worker];
        // One jump to the chunk's first sample; each sample ends where the next begins.
        std::uint32_t s = JumpAhead(start, static_cast<std::uint64_t>(c * chunk) * n);
        const long long end = std::min(total, (c + 1) * chunk);
        DrawAndScore(w, scorer, c * chunk, end,
                     [&](int* values) { s = kernels::DrawTransform(s, logQ, values, n); });
        progress.Add(worker, end - c * chunk);
    });
    return JumpAhead(start, static_cast<std::uint64_t>(total) * n);
}

// Trial by trial on one worker: the samples one after another.
std::uint32_t RunTrialsAlone(const RepeatedTest& study, long long total, Worker& w, Scorer& scorer,
                             Progress& progress) {
    const std::uint32_t threshold = FailureThreshold(study.model->m_p);
    const long long chunk = std::max<long long>(1, g_tuning.chunkVariates / study.sampleSize);
    const int n = study.sampleSize;
    std::uint32_t s = g_randomState;
    for (long long begin = 0; begin < total && !progress.Stopped(); begin += chunk) {
        const long long end = std::min(total, begin + chunk);
        DrawAndScore(w, scorer, begin, end,
                     [&](int* values) { s = kernels::DrawTrials(s, threshold, values, n); });
        progress.Add(0, end - begin);
    }
    return s;
}

// Trial by trial on several workers, a batch of samples at a time. First the stretch of the
// stream that holds the batch is scanned in parallel blocks into success masks (a bit a draw,
// far less memory than the variates) with the count of successes before each word; then each
// worker finds where its samples begin, by those counts, and draws and scores them from there
// as a lone worker would.
class TrialsBatches {
  public:
    // The masks' storage outlives one study: touching fresh memory for every experiment costs
    // as much as a short study itself. Only the study whose team holds the pool uses it.
    struct Storage {
        std::vector<std::uint64_t> masks;
        std::vector<std::uint32_t> before;
    };

    TrialsBatches(const RepeatedTest& study, Team& pool, Storage& storage)
        : m_study(study),
          m_pool(pool),
          m_threshold(FailureThreshold(study.model->m_p)),
          m_masks(storage.masks),
          m_before(storage.before) {}

    std::uint32_t Run(long long total, Workers& workers, Scorer& scorer, Progress& progress) {
        const int n = m_study.sampleSize;
        const long long batchSamples = std::max<long long>(1, g_tuning.batchVariates / n);
        std::uint32_t s = g_randomState;
        for (long long first = 0; first < total && !progress.Stopped(); first += batchSamples) {
            const long long samples = std::min(batchSamples, total - first);
            const long long chunk = ChunkOf(samples, n, m_pool.Size());
            Scan(s, samples * n, progress);
            if (progress.Stopped()) break;
            ParallelFor(
                m_pool, (samples + chunk - 1) / chunk, 1, progress, [&](int worker, long long c) {
                    Worker& w = workers[worker];
                    const long long begin = c * chunk;
                    // A sample begins after the success that ends the one before
                    // it; from there the kernel draws, as on one worker.
                    std::uint32_t at = JumpAhead(
                        s,
                        begin == 0 ? 0 : static_cast<std::uint64_t>(Position(begin * n - 1) + 1));
                    const long long end = std::min(samples, begin + chunk);
                    DrawAndScore(w, scorer, first + begin, first + end, [&](int* values) {
                        at = kernels::DrawTrials(at, m_threshold, values, n);
                    });
                    progress.Add(worker, end - begin);
                });
            s = JumpAhead(s, static_cast<std::uint64_t>(Position(samples * n - 1)) + 1);
        }
        return s;
    }

  private:
    // Words scanned together, with the successes of the blocks before them.
    struct Block {
        long long start;  // first word
        long long words;
        long long offset;  // successes before the block
        long long count;   // successes in it
    };

    // Scans from `s` until the masks hold `wanted` successes.
    void Scan(std::uint32_t s, long long wanted, Progress& progress) {
        m_blocks.clear();
        long long words = 0;  // scanned so far
        long long found = 0;
        while (found < wanted && !progress.Stopped()) {
            // Enough draws for the rest, by the mean of 1/p a variate, with 2% to spare.
            const double draws = static_cast<double>(wanted - found) / m_study.model->m_p * 1.02;
            const long long more = static_cast<long long>(draws / 64.0) + 1;
            const long long blocks = std::clamp<long long>(
                more / g_tuning.minStretchWords, 1, static_cast<long long>(m_pool.Size()) * 4);
            const long long blockWords = (more + blocks - 1) / blocks;
            const std::size_t size = static_cast<std::size_t>(words + blocks * blockWords);
            if (m_masks.size() < size) {
                m_masks.resize(size);
                m_before.resize(size);
            }
            const std::size_t first = m_blocks.size();
            for (long long b = 0; b < blocks; ++b) {
                m_blocks.push_back({words + b * blockWords, blockWords, 0, 0});
            }
            ParallelFor(m_pool, blocks, 1, progress, [&](int, long long b) {
                Block& block = m_blocks[first + b];
                block.count = kernels::SuccessMasks(
                    JumpAhead(s, static_cast<std::uint64_t>(block.start) * 64), m_threshold,
                    block.words, m_masks.data() + block.start, m_before.data() + block.start);
            });
            for (std::size_t b = first; b < m_blocks.size(); ++b) {
                m_blocks[b].offset = found;
                found += m_blocks[b].count;
            }
            words += blocks * blockWords;
        }
    }

    // The draw (0-based, from the batch's start) of success k (0-based).
    long long Position(long long k) const {
        const auto block =
            std::prev(std::upper_bound(m_blocks.begin(), m_blocks.end(), k,
                                       [](long long v, const Block& b) { return v < b.offset; }));
        const auto local = static_cast<std::uint32_t>(k - block->offset);
        const std::uint32_t* begin = m_before.data() + block->start;
        const long long word =
            block->start + (std::upper_bound(begin, begin + block->words, local) - begin) - 1;
        std::uint64_t bits = m_masks[word];
        for (std::uint32_t r = local - m_before[word]; r > 0; --r) bits &= bits - 1;
        return word * 64 + __builtin_ctzll(bits);
    }

    const RepeatedTest& m_study;
    Team& m_pool;
    std::uint32_t m_threshold;
    std::vector<std::uint64_t>& m_masks;
    std::vector<std::uint32_t>& m_before;
    std::vector<Block> m_blocks;
};

TrialsBatches::Storage g_trialsStorage;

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
    return g_threads > 0 ? g_threads : MachineCores();
}
int MachineCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool RunRepeatedTest(const RepeatedTest& study, Sample& lastSample,
                     std::unique_ptr<ChiSquareTest>& lastTest) {
    const int passes = static_cast<int>(study.hypotheses.size());
    const long long total = static_cast<long long>(study.repeats) * passes;
    if (total <= 0) return true;
    const int n = study.sampleSize;
    const bool transform = dynamic_cast<const ExpGeom*>(study.model) != nullptr;
    // The expected draws decide whether more workers pay.
    const double draws = static_cast<double>(total) * n / (transform ? 1.0 : study.model->m_p);
    const int threads = draws < g_tuning.parallelVariates ? 1 : ExperimentThreads();

    Team team(threads);
    const int levels = study.below ? study.levelCount : 0;
    Workers workers(threads, BatchOf(n, study.model->m_p), n, passes, levels, study.alpha);
    Scorer scorer(study, total);
    Progress progress(study.progress, total);
    std::uint32_t end;
    if (transform) {
        end = RunTransform(study, total, team, workers, scorer, progress);
    } else if (threads == 1) {
        end = RunTrialsAlone(study, total, workers[0], scorer, progress);
    } else {
        end = TrialsBatches(study, team, g_trialsStorage).Run(total, workers, scorer, progress);
    }
    if (progress.Stopped()) return false;

    // Everything done: only now does anything outside change.
    for (int i = 0, below = 0; i < levels; ++i) {
        below += workers.Sum([i](const Worker& w) { return w.atLevel[i]; });
        study.below[i] = below;
    }
    if (study.rejections) {
        for (int pass = 0; pass < passes; ++pass) {
            study.rejections[pass] =
                workers.Sum([pass](const Worker& w) { return w.rejections[pass]; });
        }
    }
    lastSample = std::move(*scorer.m_lastSample);
    lastTest = std::move(scorer.m_lastTest);
    g_randomState = end;
    return true;
}

bool DrawSample(GeomDistribution& model, Sample& sample,
                const std::function<bool(long long, long long)>& progress) {
    const int n = static_cast<int>(sample.m_values.size());
    const bool transform = dynamic_cast<ExpGeom*>(&model) != nullptr;
    if (!transform && !dynamic_cast<BernullyGeom*>(&model)) {
        sample.Generate(&model);
        return true;
    }
    const double logQ = std::log(1.0 - model.m_p);  // as ExpGeom keeps it
    const std::uint32_t threshold = transform ? 0 : FailureThreshold(model.m_p);
    // A million variates at a time, so that a very large sample can be followed and stopped.
    constexpr int kPiece = 1 << 20;
    std::uint32_t s = g_randomState;
    for (int i = 0; i < n; i += kPiece) {
        const int count = std::min(kPiece, n - i);
        int* out = sample.m_values.data() + i;
        s = transform ? kernels::DrawTransform(s, logQ, out, count)
                      : kernels::DrawTrials(s, threshold, out, count);
        if (progress && !progress(i + count, n)) return false;
    }
    g_randomState = s;
    sample.m_frequencies.clear();
    sample.m_classes = 0;
    return true;
}
