#include "numerics/engine/worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>
#include <new>

#include "numerics/engine/processors.h"

namespace {

// A worker's stack: the engine's functions keep their storage on the heap, and a smaller stack
// than the system's 8 MB keeps a team's address space small.
constexpr std::size_t kStackBytes = std::size_t{1} << 20;

// The pool maps its threads' stacks itself, with an inaccessible page below each to stop an
// overflow, and unmaps them when the threads have been joined: glibc keeps the stacks it maps
// in a cache of some 40 MB after their threads end, so a study that ran out of address space
// with many workers would find none given back when it tries again alone.
std::size_t GuardBytes() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

void* MapStack() {
    void* region = mmap(nullptr, GuardBytes() + kStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    if (mprotect(region, GuardBytes(), PROT_NONE) != 0) {
        munmap(region, GuardBytes() + kStackBytes);
        return nullptr;
    }
    return region;
}

void UnmapStack(void* region) {
    munmap(region, GuardBytes() + kStackBytes);
}

constexpr int kWatchMicros = 200;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

// A mask of the CPUs `cpus` (in increasing order), or of one; `set` is null when there was no
// memory for it.
struct WorkerPool::CpuMask {
    explicit CpuMask(const std::vector<int>& cpus)
        : size(cpus.empty() ? 1 : cpus.back() + 1), set(CPU_ALLOC(size)) {
        if (!set) return;
        CPU_ZERO_S(Bytes(), set);
        for (int cpu : cpus) CPU_SET_S(cpu, Bytes(), set);
    }
    explicit CpuMask(int cpu) : size(cpu + 1), set(CPU_ALLOC(size)) {
        if (!set) return;
        CPU_ZERO_S(Bytes(), set);
        CPU_SET_S(cpu, Bytes(), set);
    }
    ~CpuMask() {
        if (set) CPU_FREE(set);
    }
    CpuMask(const CpuMask&) = delete;
    CpuMask& operator=(const CpuMask&) = delete;
    std::size_t Bytes() const { return CPU_ALLOC_SIZE(size); }
    int size;
    cpu_set_t* set;
};

struct WorkerPool::Thread {
    WorkerPool* pool;
    int worker;
    pthread_t handle{};
    void* stack = nullptr;  // the mapping: a guard page, then the stack
    // Where its creator may run: where it may run once started (null: where it starts).
    std::unique_ptr<CpuMask> home;
};

WorkerPool::~WorkerPool() {
    Stop();
}

WorkerPool::Team WorkerPool::Join(int size, int processors) {
    std::unique_lock<std::mutex> lock(m_inUse);
    const int threads = size > 1 ? Grow(size - 1) : 0;
    const int team = std::min(size, threads + 1);
    if (team > 1) {
        if (processors <= 0) processors = sivrak::UsableProcessors();
        // Read by the threads when they finish a job, after Run has published the next one.
        m_watchMicros.store(team <= processors ? kWatchMicros : 0, std::memory_order_relaxed);
    }
    return Team(*this, std::move(lock), team);
}

void* WorkerPool::ThreadMain(void* argument) {
    const auto* thread = static_cast<Thread*>(argument);
    if (thread->home) sched_setaffinity(0, thread->home->Bytes(), thread->home->set);
    thread->pool->Serve(thread->worker);
    return nullptr;
}

int WorkerPool::Start(Thread& thread, const CpuMask* cpu) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, static_cast<char*>(thread.stack) + GuardBytes(),
                          kStackBytes);
    int error = cpu ? pthread_attr_setaffinity_np(&attributes, cpu->Bytes(), cpu->set) : 0;
    if (error == 0) error = pthread_create(&thread.handle, &attributes, ThreadMain, &thread);
    pthread_attr_destroy(&attributes);
    return error;
}

int WorkerPool::Grow(int count) {
    const std::vector<int> cpus =
        static_cast<int>(m_threads.size()) < count ? sivrak::AllowedCpus() : std::vector<int>{};
    const int here = sched_getcpu();
    const auto found = std::find(cpus.begin(), cpus.end(), here);
    const std::size_t after =
        found == cpus.end() ? 0 : static_cast<std::size_t>(found - cpus.begin());
    while (static_cast<int>(m_threads.size()) < count) {
        try {
            m_threads.reserve(m_threads.size() + 1);
        } catch (const std::bad_alloc&) {
            break;
        }
        auto* thread = new (std::nothrow)
            Thread{this, static_cast<int>(m_threads.size()) + 1, {}, nullptr, nullptr};
        if (!thread) break;
        thread->stack = MapStack();
        if (!thread->stack) {
            delete thread;
            break;
        }
        // The new thread takes the signal mask of the one that starts it: all blocked.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        int error = EINVAL;
        if (!cpus.empty()) {
            const std::size_t first =
                (after + static_cast<std::size_t>(thread->worker)) % cpus.size();
            const CpuMask start(cpus[first]);
            thread->home.reset(new (std::nothrow) CpuMask(cpus));
            if (start.set && thread->home && thread->home->set) error = Start(*thread, &start);
        }
        // Where the system puts it, should the processor be refused.
        if (error != 0) {
            thread->home.reset();
            error = Start(*thread, nullptr);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (error != 0) {
            UnmapStack(thread->stack);
            delete thread;
            break;
        }
        m_threads.push_back(thread);  // room reserved
    }
    return static_cast<int>(m_threads.size());
}

void WorkerPool::Team::Run(const std::function<void(int)>& job) {
    std::exception_ptr error;
    std::mutex errorLock;
    const std::function<void(int)> guarded = [&](int w) {
        try {
            job(w);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error) error = std::current_exception();
        }
    };
    if (m_size == 1) {
        guarded(0);
    } else {
        m_pool->RunOnThreads(guarded, m_size);
    }
    if (error) std::rethrow_exception(error);
}

void WorkerPool::RunOnThreads(const std::function<void(int)>& job, int size) {
    m_pending.store(size - 1, std::memory_order_relaxed);
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_job = &job;
        m_size = size;
        m_generation.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    job(0);
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(m_watchMicros.load(std::memory_order_relaxed));
    while (m_pending.load(std::memory_order_acquire) != 0 &&
           std::chrono::steady_clock::now() < until) {
        Pause();
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_done.wait(lock, [this] { return m_pending.load(std::memory_order_acquire) == 0; });
}

// A thread started for a larger team than any before has a number no earlier job reached: it
// may find the last job's generation on waking, and skips it by its number.
void WorkerPool::Serve(int worker) {
    long long seen = 0;
    for (;;) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(m_watchMicros.load(std::memory_order_relaxed));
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

void WorkerPool::Release() {
    const std::lock_guard<std::mutex> lock(m_inUse);
    Stop();
    m_stopping.store(false, std::memory_order_relaxed);
}

void WorkerPool::Stop() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stopping.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_all();
    for (Thread* thread : m_threads) {
        pthread_join(thread->handle, nullptr);
        UnmapStack(thread->stack);
        delete thread;
    }
    m_threads.clear();
    m_generation.store(0, std::memory_order_relaxed);
}
