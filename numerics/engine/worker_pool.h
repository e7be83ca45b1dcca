// The threads the fast engine's workers run on.
//
// Starting threads costs as much as a short study, so a pool keeps them from one study to the
// next and hands each study a team. Its invariants:
// - One team at a time: a team holds the pool's lock from Join until it is destroyed, so two
//   studies never share threads (a second one waits for the first).
// - Worker 0 of a team is the calling thread; workers 1 .. size - 1 are pool threads.
// - A team may be smaller than asked for: when the system refuses a thread (a limit on threads
//   or on address space), the study runs on the threads it has.
// - Between jobs a thread watches for the next one for 200 microseconds before it sleeps: the
//   phases of a study follow each other within microseconds, and waking a sleeping thread
//   takes about as long as a phase. A team larger than the processors the process may use
//   (processors.h) does not watch: a watching thread would take the processor of one that
//   works.
// - A thread starts on a processor of its own: the one after its creator's among those the
//   process may run on, for worker 1, and so on round them. It may then run on any of them.
//   Linux starts a new thread on its creator's processor and may leave both there for tens of
//   milliseconds, the length of a whole study, while another allowed processor idles: the
//   second worker then only took turns with the first.
// - Pool threads take no asynchronous signals: Ctrl+C and kill reach the program's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class WorkerPool {
  public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    class Team {
      public:
        Team(Team&&) = default;
        int Size() const { return m_size; }
        // Runs job(w) for w in [0, Size()), job(0) on the calling thread, and returns when all
        // have finished; the first exception any of them threw is thrown again here.
        void Run(const std::function<void(int)>& job);

      private:
        friend class WorkerPool;
        Team(WorkerPool& pool, std::unique_lock<std::mutex> lock, int size)
            : m_pool(&pool), m_lock(std::move(lock)), m_size(size) {}
        WorkerPool* m_pool;
        std::unique_lock<std::mutex> m_lock;
        int m_size;
    };

    // A team of at most `size` workers (at least the calling thread). `processors`: those the
    // process may use, when the caller has them (sivrak::UsableProcessors; 0: found here).
    Team Join(int size, int processors = 0);
    // Stops the threads: a study that ran out of memory with a team gives their stacks back
    // before it runs alone. Threads start again when a team needs them.
    void Release();

  private:
    struct Thread;
    struct CpuMask;
    static void* ThreadMain(void* argument);
    // Starts `thread`, first on `cpu` (null: where the system puts it); pthread_create's error.
    static int Start(Thread& thread, const CpuMask* cpu);
    // Threads besides the caller's: as many as `count`, or as many as the system allows.
    int Grow(int count);
    void Serve(int worker);
    void RunOnThreads(const std::function<void(int)>& job, int size);
    void Stop();

    std::mutex m_inUse;  // held by the team
    std::vector<Thread*> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_job = nullptr;  // under m_lock
    int m_size = 0;                                   // under m_lock
    std::atomic<long long> m_generation{0};           // changed under m_lock
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_stopping{false};
    // How long the team's threads watch for the next job, in microseconds: set by Join.
    std::atomic<int> m_watchMicros{0};
};
