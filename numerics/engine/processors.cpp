#include "numerics/engine/processors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <thread>

namespace sivrak {
namespace {

// A small file's text (the kernel's files here hold a line or a few), read with the system's
// calls: every study asks for its processors once, and the dozen calls cost some 25
// microseconds in all in a virtual machine (streams: 30), a share of a short study's time.
std::optional<std::string> ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// The words of `text` split at blanks and line ends.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\r\n", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return words;
}

// A whole word as a positive integer, or nothing (-1, "max" and anything else).
std::optional<long long> Positive(std::string_view word) {
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value <= 0) return std::nullopt;
    return value;
}

// Processors for `quota` microseconds of CPU time in every `period`: rounded up, as a part of a
// processor's time still needs a thread to use it.
int QuotaProcessors(long long quota, long long period) {
    const long long processors = quota / period + (quota % period != 0);
    return static_cast<int>(std::min<long long>(processors, 1 << 30));
}

// The least quota on `folder` and the folders above it, up to `top`; `read(folder)` gives one
// folder's quota in processors (0: none).
template <class Read>
int LeastUpward(const std::string& top, std::string_view path, Read read) {
    int least = 0;
    std::string below(path);
    for (;;) {
        while (!below.empty() && below.back() == '/') below.pop_back();
        const int here = read(top + below);
        if (here > 0 && (least == 0 || here < least)) least = here;
        if (below.empty()) return least;
        below.erase(below.rfind('/') == std::string::npos ? 0 : below.rfind('/'));
    }
}

int V2Quota(const std::string& folder) {
    const std::optional<std::string> text = ReadFile(folder + "/cpu.max");
    if (!text) return 0;
    const std::vector<std::string_view> words = Words(*text);
    if (words.size() != 2) return 0;
    const std::optional<long long> quota = Positive(words[0]), period = Positive(words[1]);
    return quota && period ? QuotaProcessors(*quota, *period) : 0;
}

int V1Quota(const std::string& folder) {
    const std::optional<std::string> quotaText = ReadFile(folder + "/cpu.cfs_quota_us");
    const std::optional<std::string> periodText = ReadFile(folder + "/cpu.cfs_period_us");
    if (!quotaText || !periodText) return 0;
    const std::vector<std::string_view> quotaWords = Words(*quotaText);
    const std::vector<std::string_view> periodWords = Words(*periodText);
    if (quotaWords.size() != 1 || periodWords.size() != 1) return 0;
    const std::optional<long long> quota = Positive(quotaWords[0]);
    const std::optional<long long> period = Positive(periodWords[0]);
    return quota && period ? QuotaProcessors(*quota, *period) : 0;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace

std::vector<int> AllowedCpus() {
    // The mask is as large as the kernel's: grown until the call takes it.
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* mask = CPU_ALLOC(size);
        if (!mask) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, mask);
        if (sched_getaffinity(0, bytes, mask) == 0) {
            std::vector<int> cpus;
            for (int cpu = 0; cpu < size; ++cpu) {
                if (CPU_ISSET_S(cpu, bytes, mask)) cpus.push_back(cpu);
            }
            CPU_FREE(mask);
            return cpus;
        }
        CPU_FREE(mask);
        if (errno != EINVAL) break;
    }
    return {};
}

int CgroupQuotaProcessors(std::string_view procSelfCgroup, const std::string& root) {
    int least = 0;
    const auto take = [&least](int quota) {
        if (quota > 0 && (least == 0 || quota < least)) least = quota;
    };
    std::size_t at = 0;
    while (at < procSelfCgroup.size()) {
        std::size_t end = procSelfCgroup.find('\n', at);
        if (end == std::string_view::npos) end = procSelfCgroup.size();
        const std::string_view line = procSelfCgroup.substr(at, end - at);
        at = end + 1;
        // ID:CONTROLLERS:PATH, the path holding colons of its own if it likes.
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (id == "0" && controllers.empty()) {
            // The unified hierarchy: on the root itself, or beside the version 1 controllers.
            const std::string top = Exists(root + "/cgroup.controllers") ? root : root + "/unified";
            take(LeastUpward(top, path, V2Quota));
            continue;
        }
        bool cpu = false;
        for (std::string_view rest = controllers; !rest.empty();) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            cpu = cpu || rest.substr(0, comma) == "cpu";
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        if (!cpu) continue;
        // Mounted under the controllers' names ("cpu,cpuacct"), or as "cpu" alone.
        std::string top = root + "/" + std::string(controllers);
        if (!Exists(top + "/cpu.cfs_period_us")) top = root + "/cpu";
        take(LeastUpward(top, path, V1Quota));
    }
    return least;
}

int UsableProcessors() {
    const std::vector<int> cpus = AllowedCpus();
    int processors = cpus.empty() ? static_cast<int>(std::thread::hardware_concurrency())
                                  : static_cast<int>(cpus.size());
    if (const std::optional<std::string> cgroup = ReadFile("/proc/self/cgroup")) {
        const int quota = CgroupQuotaProcessors(*cgroup, "/sys/fs/cgroup");
        if (quota > 0) processors = processors > 0 ? std::min(processors, quota) : quota;
    }
    return std::max(1, processors);
}

}  // namespace sivrak
