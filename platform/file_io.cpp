#include "platform/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/quoted.h"

namespace {

// The longest chain of symbolic links followed, as the kernel's own limit (MAXSYMLINKS).
constexpr int kMaxLinkHops = 40;

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + Quoted(path) + ": " + std::strerror(err);
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string NotRegular(const std::string& what, const std::string& path, mode_t mode,
                       const char* wanted = "a report file") {
    const char* kind = S_ISDIR(mode)                    ? "it is a folder"
                       : S_ISFIFO(mode)                 ? "it is a pipe"
                       : S_ISSOCK(mode)                 ? "it is a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device"
                                                        : "it is not a regular file";
    return what + " " + Quoted(path) + ": " + kind + ", not " + wanted + ".";
}

// What a save writes: the file a name stands for.
struct SaveTarget {
    std::string name;  // where the new file goes
    bool exists = false;
    struct stat st {};  // of the existing file
};

// Follows `path` through its chain of symbolic links to the name the save replaces or
// creates. False with a message for anything but a regular file or a name that does not exist
// yet, and for a chain that loops or goes on too long.
bool ResolveSaveTarget(const std::string& path, SaveTarget& target, std::string& error) {
    // What the name finally stands for, as the kernel resolves it: this also catches links
    // whose text is no path, such as /proc/self/fd/1 standing for a pipe or a terminal.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = NotRegular("Cannot save", path, st.st_mode);
            return false;
        }
    } else if (errno != ENOENT) {
        error = Reason("Cannot save", path, errno);
        return false;
    }

    std::string name = path;
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        if (::lstat(name.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = Reason("Cannot save", path, errno);
                return false;
            }
            // A new file, or the missing end of a dangling link: it is created.
            target.name = name;
            target.exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) {
                error = NotRegular("Cannot save", path, st.st_mode);
                return false;
            }
            target.name = name;
            target.exists = true;
            target.st = st;
            return true;
        }
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(name.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<std::size_t>(n) >= text.size()) {
            error = Reason("Cannot save", path, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string link(text.data(), static_cast<std::size_t>(n));
        name = link.starts_with('/') ? link : DirectoryOf(name) + "/" + link;
    }
    error = Reason("Cannot save", path, ELOOP);
    return false;
}

// A file the user may not change is not replaced behind his back: read-only (no write bit,
// which root would otherwise ignore) or not writable by him.
bool CheckWritable(const std::string& path, const SaveTarget& target, std::string& error) {
    if (!target.exists) return true;
    if ((target.st.st_mode & 0222) == 0) {
        error = "Cannot save " + Quoted(path) + ": the file is read-only.";
        return false;
    }
    if (::faccessat(AT_FDCWD, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        error = Reason("Cannot save", path, errno);
        return false;
    }
    return true;
}

// The new file takes the owner, group and mode of the one it replaces, or the mode a plain
// creation would give. Only root may give a file away; anyone else keeps at least the group
// where he belongs to it, and the file then becomes his.
bool TakeAttributes(int fd, const SaveTarget& target) {
    if (!target.exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    }
    if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    }
    // After the change of owner, which clears the set-id bits.
    return ::fchmod(fd, target.st.st_mode & 07777) == 0;
}

void SyncDirectoryOf(const std::string& path) {
    const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the file is in place; only its durability after a crash is at stake
    ::fsync(fd);
    ::close(fd);
}

// A save that a signal ends (Ctrl+C, kill, a closed terminal, a timer or a user signal nobody
// handles) must not leave its temporary file beside the target. While one exists, each signal
// whose default action would end the program first removes it, then ends the program as it
// would have. A handler reaches only process-wide state and async-signal-safe calls (unlink,
// signal, raise), hence the fixed buffer; one save at a time has a temporary file. Faults of the
// program itself (SIGSEGV and the like) are not caught: they are crashes, not ends asked for.
char g_temporary[PATH_MAX];
volatile std::sig_atomic_t g_temporaryExists = 0;

extern "C" void RemoveTemporaryAndEnd(int signal) {
    if (g_temporaryExists) ::unlink(g_temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered once the handler returns, with the default action
}

// The signals whose default action ends the program and that come from outside it: the
// standard ones of POSIX and Linux, and the real-time signals.
sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                  SIGPROF, SIGPOLL, SIGXCPU, SIGPWR, SIGSTKFLT}) {
        sigaddset(&set, s);
    }
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    return set;
}

// Holds the one temporary file of a save: its name in the buffer the handlers read, and the
// handlers installed for the ending signals that nobody else handles or ignores. SIGXFSZ, which
// would end the program silently at the limit on file size (ulimit -f), is ignored for the
// save when nobody handles it, so that the write fails with EFBIG and the save says why.
class TemporaryFile {
  public:
    TemporaryFile() : m_lock(s_mutex) {
        const sigset_t ending = EndingSignals();
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        action.sa_mask = ending;
        for (int s = 1; s < NSIG; ++s) {
            if (sigismember(&ending, s) != 1) continue;
            m_installed[s] = ::sigaction(s, nullptr, &m_previous[s]) == 0 &&
                             m_previous[s].sa_handler == SIG_DFL &&
                             ::sigaction(s, &action, nullptr) == 0;
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_installed[SIGXFSZ] = ::sigaction(SIGXFSZ, nullptr, &m_previous[SIGXFSZ]) == 0 &&
                               m_previous[SIGXFSZ].sa_handler == SIG_DFL &&
                               ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
    ~TemporaryFile() {
        if (g_temporaryExists) ::unlink(g_temporary);
        g_temporaryExists = 0;
        for (int s = 1; s < NSIG; ++s) {
            if (m_installed[s]) ::sigaction(s, &m_previous[s], nullptr);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates the file from `pattern` (ending in XXXXXX) and returns its descriptor, or -1
    // with errno set.
    int Create(const std::string& pattern) {
        if (pattern.size() >= sizeof g_temporary) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::memcpy(g_temporary, pattern.c_str(), pattern.size() + 1);
        g_temporaryExists = 1;
        const int fd = ::mkstemp(g_temporary);
        if (fd < 0) g_temporaryExists = 0;
        return fd;
    }
    const char* Name() const { return g_temporary; }
    // After the rename: the name is the target's now.
    void Renamed() { g_temporaryExists = 0; }

  private:
    static inline std::mutex s_mutex;
    std::lock_guard<std::mutex> m_lock;
    struct sigaction m_previous[NSIG] {};
    bool m_installed[NSIG]{};
};

std::string TooLarge(const std::string& path, std::size_t maxBytes) {
    return "Cannot open " + Quoted(path) + ": it is larger than " +
           std::to_string(maxBytes / 1024) + " KiB, too large for a report file.";
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO without a writer returns at once to be refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Reason("Cannot open", path, errno);
        return false;
    }
    const auto fail = [&](std::string message) {
        ::close(fd);
        error = std::move(message);
        return false;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(Reason("Cannot read", path, errno));
    if (!S_ISREG(st.st_mode)) return fail(NotRegular("Cannot open", path, st.st_mode));
    if (static_cast<std::size_t>(st.st_size) > maxBytes) return fail(TooLarge(path, maxBytes));

    // The bound holds while reading too: the file may grow after the look at its size.
    std::string content;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Reason("Cannot read", path, errno));
        }
        if (n == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(n));
        if (content.size() > maxBytes) return fail(TooLarge(path, maxBytes));
    }
    ::close(fd);
    bytes.swap(content);
    return true;
}

bool ReadInPieces(int fd, const std::function<bool(std::string_view)>& take, std::string& error) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        if (n == 0 || !take({buffer.data(), static_cast<std::size_t>(n)})) return true;
    }
}

bool ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                      std::string& error, const char* wanted) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Reason("Cannot open", path, errno);
        return false;
    }
    struct stat st;
    bool read = false;
    if (::fstat(fd, &st) != 0) {
        error = Reason("Cannot read", path, errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = NotRegular("Cannot open", path, st.st_mode, wanted);
    } else if (!ReadInPieces(fd, take, error)) {
        error = "Cannot read " + Quoted(path) + ": " + error;
    } else {
        read = true;
    }
    ::close(fd);
    return read;
}

bool CheckSaveTarget(const std::string& path, std::string& error) {
    SaveTarget target;
    if (!ResolveSaveTarget(path, target, error) || !CheckWritable(path, target, error)) {
        return false;
    }
    // The new file is made in the target's folder.
    if (::faccessat(AT_FDCWD, DirectoryOf(target.name).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = Reason("Cannot save", path, errno);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    SaveTarget target;
    if (!ResolveSaveTarget(path, target, error) || !CheckWritable(path, target, error)) {
        return false;
    }
    // A short name of its own: the target's name plus a suffix could pass the file system's
    // limit on a name (255 bytes) where the target itself does not.
    TemporaryFile temp;
    const int fd = temp.Create(DirectoryOf(target.name) + "/.sivrak-save.XXXXXX");
    if (fd < 0) {
        error = Reason("Cannot create a temporary file to save", path, errno);
        return false;
    }
    const auto fail = [&](const char* what, int err) {
        error = Reason(what, path, err);
        return false;  // the temporary file goes with `temp`
    };
    if (!TakeAttributes(fd, target) || !WriteAll(fd, bytes.data(), bytes.size()) ||
        ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("Cannot write", err);
    }
    if (::close(fd) != 0) return fail("Cannot write", errno);
    if (::rename(temp.Name(), target.name.c_str()) != 0) return fail("Cannot replace", errno);
    temp.Renamed();
    SyncDirectoryOf(target.name);
    return true;
}
