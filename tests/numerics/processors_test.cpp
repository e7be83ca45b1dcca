// The processors the process may use: cgroup CPU quotas read from small fixture folders, the
// affinity mask of the calling thread, and the pool's threads, which start on processors of
// their own but keep their creator's mask.
#include "numerics/engine/processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "numerics/engine/worker_pool.h"

namespace {

namespace fs = std::filesystem;

// A folder standing for /sys/fs/cgroup, removed at the end.
class CgroupRoot {
  public:
    // Keys of `files` are paths relative to the folder, values the text written there. The process
    // id and the counter give each fixture a name of its own, so test processes running at once
    // and successive cases do not share one.
    explicit CgroupRoot(const std::map<std::string, std::string>& files)
        : m_root(fs::temp_directory_path() /
                 ("processors_test_" + std::to_string(getpid()) + "_" + std::to_string(++s_made))) {
        fs::create_directories(m_root);
        for (const auto& [path, text] : files) {
            // "job/cpu.max" needs the folder "job" first; for a bare "cpu.max" the parent is the
            // root itself, already there.
            fs::create_directories((m_root / path).parent_path());
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the next file is written or the fixture read.
            std::ofstream(m_root / path) << text;
        }
    }
    ~CgroupRoot() { fs::remove_all(m_root); }
    std::string Path() const { return m_root.string(); }

  private:
    static inline int s_made = 0;
    fs::path m_root;
};

TEST(CgroupQuota, FromFixtureFolders) {
    struct Case {
        const char* name;
        const char* procSelfCgroup;
        std::map<std::string, std::string> files;
        // 0 stands for no limit found: no quota set, nothing mounted, or values that cannot be
        // used.
        int processors;
    };
    // Cases with version 2 cgroups directly under the root include this file; the one that has
    // them beside version 1 leaves it out and keeps them under "unified/".
    const std::string v2 = "cgroup.controllers";
    const std::string v1 = "cpu,cpuacct/cpu.cfs_period_us";
    // The expected count is quota / period rounded up, the least where several apply: 250001 /
    // 100000 gives 3, and 300000 on "a" beats 800000 on "a/b/c", 3 against 8, with "max" between
    // them setting no limit.
    const Case cases[] = {
        {"v2 quota rounded up",
         "0::/job\n",
         {{v2, "cpu\n"}, {"job/cpu.max", "150000 100000\n"}},
         2},
        {"v2 exactly one processor",
         "0::/job\n",
         {{v2, ""}, {"job/cpu.max", "100000 100000\n"}},
         1},
        {"v2 a sliver still takes a processor",
         "0::/job\n",
         {{v2, ""}, {"job/cpu.max", "1000 100000\n"}},
         1},
        {"v2 no quota", "0::/job\n", {{v2, ""}, {"job/cpu.max", "max 100000\n"}}, 0},
        {"v2 the least of the cgroup and those above",
         "0::/a/b/c\n",
         {{v2, ""},
          {"a/cpu.max", "300000 100000\n"},
          {"a/b/cpu.max", "max 100000\n"},
          {"a/b/c/cpu.max", "800000 100000\n"}},
         3},
        {"v2 beside version 1 controllers",
         "1:cpu:/\n0::/user\n",
         {{"unified/user/cpu.max", "250001 100000\n"}},
         3},
        {"v2 path of another namespace: the root's own",
         "0::/docker/abc\n",
         {{v2, ""}, {"cpu.max", "400000 100000\n"}},
         4},
        {"v2 malformed",
         "0::/job\n",
         {{v2, ""}, {"job/cpu.max", "150000\n"}, {"cpu.max", "x 100000\n"}},
         0},
        {"v2 zero period", "0::/\n", {{v2, ""}, {"cpu.max", "150000 0\n"}}, 0},
        {"v1 cpu,cpuacct",
         "4:cpu,cpuacct:/slurm/job1\n3:cpuset:/slurm\n",
         {{v1, "100000\n"},
          {"cpu,cpuacct/slurm/job1/cpu.cfs_quota_us", "200000\n"},
          {"cpu,cpuacct/slurm/job1/cpu.cfs_period_us", "100000\n"}},
         2},
        {"v1 cpu alone, quota on the root",
         "1:cpu:/\n",
         {{"cpu/cpu.cfs_quota_us", "350000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         4},
        {"v1 no quota",
         "2:cpuacct,cpu:/\n",
         {{"cpuacct,cpu/cpu.cfs_quota_us", "-1\n"}, {"cpuacct,cpu/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1 other controllers only",
         "3:cpuset:/\n4:cpuacct:/\n",
         {{"cpuset/cpu.cfs_quota_us", "100000\n"}, {"cpuset/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1 and v2 both: the least",
         "4:cpu:/\n0::/\n",
         {{v2, ""},
          {"cpu.max", "500000 100000\n"},
          {"cpu/cpu.cfs_quota_us", "250000\n"},
          {"cpu/cpu.cfs_period_us", "100000\n"}},
         3},
        {"nothing mounted", "0::/\n", {}, 0},
        {"no cgroup at all", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case and removed before the next, so no file of one case can turn up
        // in another.
        const CgroupRoot root(c.files);
        EXPECT_EQ(sivrak::CgroupQuotaProcessors(c.procSelfCgroup, root.Path()), c.processors);
    }
}

// Runs `body` with the calling thread's affinity mask set to `cpus`, then puts it back.
template <class Body>
void WithAffinity(const std::vector<int>& cpus, Body body) {
    cpu_set_t before;
    // A failing ASSERT returns from this function only: `body` is then skipped, but the calling
    // test goes on.
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int cpu : cpus) CPU_SET(cpu, &mask);
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    // An ASSERT that fails in the lambda leaves just the lambda, so the old mask is still put back
    // below.
    body();
    sched_setaffinity(0, sizeof before, &before);
}

TEST(UsableProcessors, FollowTheAffinityMask) {
    const std::vector<int> all = sivrak::AllowedCpus();
    ASSERT_FALSE(all.empty());
    EXPECT_GE(sivrak::UsableProcessors(), 1);
    // An upper bound and not an equality, since a cgroup quota on the machine running the test may
    // allow fewer than the mask.
    EXPECT_LE(sivrak::UsableProcessors(), static_cast<int>(all.size()));
    WithAffinity({all.back()}, [] {
        // Exact here: one processor in the mask caps the count at 1, and a quota, rounded up,
        // cannot take it lower.
        EXPECT_EQ(sivrak::UsableProcessors(), 1);
        EXPECT_EQ(sivrak::AllowedCpus().size(), 1u);
    });
    if (all.size() >= 2) {
        WithAffinity({all[0], all.back()}, [&] {
            EXPECT_LE(sivrak::UsableProcessors(), 2);
            EXPECT_EQ(sivrak::AllowedCpus(), (std::vector<int>{all[0], all.back()}));
        });
    }
}

// Each thread is started on a processor of its own, and must not stay bound to it: every worker
// runs its jobs with its creator's mask, also with more workers than processors.
TEST(UsableProcessors, PoolThreadsKeepTheCreatorsMask) {
    const std::vector<int> all = sivrak::AllowedCpus();
    ASSERT_FALSE(all.empty());
    // At most two processors, so the team of 5 below has more workers than the mask has
    // processors.
    const std::vector<int> given =
        all.size() >= 2 ? std::vector<int>{all[0], all.back()} : std::vector<int>{all[0]};
    WithAffinity(given, [&] {
        // Made inside the narrowed mask, so that the pool's creator has `given` and not the whole
        // of `all`.
        WorkerPool pool;
        for (int size : {2, 5}) {
            WorkerPool::Team team = pool.Join(size);
            ASSERT_EQ(team.Size(), size);
            // One slot per worker, sized beforehand: each writes its own element, so no lock is
            // needed.
            std::vector<std::vector<int>> seen(size);
            team.Run([&](int w) { seen[w] = sivrak::AllowedCpus(); });
            for (int w = 0; w < size; ++w) EXPECT_EQ(seen[w], given) << "worker " << w;
        }
    });
}

}  // namespace
