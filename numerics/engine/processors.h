// The processors this process may use: the default number of workers, and what decides whether
// idle workers watch for work or sleep.
//
// A process may be held to fewer processors than the machine has: by its affinity mask (taskset,
// a batch system's task, a cpuset cgroup) or by a CPU quota of its cgroup (a container given
// 1.5 processors' time in every period). Threads beyond what it is given only take turns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sivrak {

// The processors this process may run on: the CPUs of its affinity mask, no more than its
// cgroup's CPU quota (rounded up) where one is set; at least 1.
int UsableProcessors();

// The CPUs of the calling thread's affinity mask, in increasing order; empty when the system
// does not say.
std::vector<int> AllowedCpus();

// The processors a cgroup's CPU quota gives, rounded up; 0 for none set. `procSelfCgroup` is the
// text of /proc/self/cgroup (lines "ID:CONTROLLERS:PATH"), `root` the folder cgroups are mounted
// on (/sys/fs/cgroup). The quota is cgroup v2's cpu.max ("QUOTA PERIOD", or "max PERIOD" for
// none), or v1's cpu.cfs_quota_us and cpu.cfs_period_us (-1: none) in the cpu controller's
// hierarchy; the least of those set on the process's cgroup and on the cgroups above it, as
// each limits its descendants.
int CgroupQuotaProcessors(std::string_view procSelfCgroup, const std::string& root);

}  // namespace sivrak
