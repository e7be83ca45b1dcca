#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileIoTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "sivrak_io.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }

    std::string Path(const char* name) const { return (m_dir / name).string(); }

    std::string Read(const std::string& path) const {
        std::string bytes, error;
        EXPECT_TRUE(ReadFileBytes(path, bytes, error)) << error;
        return bytes;
    }

    // Nothing but the expected entries: a failed save leaves no temporary file behind.
    int EntryCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) ++n;
        return n;
    }

    fs::path m_dir;
};

TEST_F(FileIoTest, WriteCreatesAndReplacesTheFile) {
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old\r\n", error)) << error;
    EXPECT_EQ(Read(path), "old\r\n");

    const std::string bytes("new\r\n\0binary\xff", 13);
    ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
    EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FileIoTest, WriteKeepsTheModeOfTheReplacedFile) {
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoTest, FailedWriteLeavesTheOldFile) {
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;

    // Files may grow to 2 bytes only: the write of the new content fails half-way.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool ok = WriteFileAtomically(path, "new content", error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntryCount(), 1);
}

// The limit on file size (ulimit -f) ends a program with SIGXFSZ unless it is ignored or
// handled: a save stopped so would leave its temporary file and say nothing. Run in a child,
// with SIGXFSZ at its default action, so that a save that does not ignore it ends the child
// only.
TEST_F(FileIoTest, SaveOverTheFileSizeLimitFailsWithAMessage) {
    const std::string path = Path("report.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit tiny{4096, 4096};
        std::string error;
        if (setrlimit(RLIMIT_FSIZE, &tiny) != 0) _exit(3);
        const bool ok = WriteFileAtomically(path, std::string(10000, 'x'), error);
        _exit(ok ? 1 : error.find("File too large") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(EntryCount(), 0);
}

// A signal whose default action ends the program, arriving while a save writes or flushes its
// temporary file, removes that file before the program ends as the signal says. The child saves
// a large file again and again; each signal is sent once its temporary file is seen.
TEST_F(FileIoTest, SignalsDuringASaveLeaveNoTemporaryFile) {
    const auto temporaryExists = [this] {
        for (const auto& e : fs::directory_iterator(m_dir)) {
            if (e.path().filename().string().starts_with(".sivrak-save.")) return true;
        }
        return false;
    };
    const std::string bytes(8 << 20, 'x');
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGRTMIN}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            std::string error;
            while (WriteFileAtomically(Path("big.txt"), bytes, error)) {
            }
            _exit(1);
        }
        bool seen = false;
        for (int wait = 0; wait < 200000 && !seen; ++wait) {
            seen = temporaryExists();
            if (!seen) usleep(50);
        }
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(seen);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(temporaryExists());
    }
}

TEST_F(FileIoTest, WriteOverADirectoryFails) {
    const std::string path = Path("taken");
    fs::create_directory(path);
    fs::path inside = fs::path(path) / "keep";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(inside.string(), "x", error)) << error;

    EXPECT_FALSE(WriteFileAtomically(path, "bytes", error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Read(inside.string()), "x");
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FileIoTest, WriteIntoAMissingDirectoryFails) {
    std::string error;
    const std::string missing = Path("no_such_dir/report.txt");
    EXPECT_FALSE(WriteFileAtomically(missing, "x", error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(FileIoTest, WriteIntoAReadOnlyDirectoryLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomically(path, "new", error));
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FileIoTest, WriteThroughASymlinkReplacesItsTarget) {
    const std::string target = Path("report.txt");
    const std::string link = Path("link.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "old", error)) << error;
    fs::create_symlink(target, link);
    ASSERT_TRUE(WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(target), "new");
}

TEST_F(FileIoTest, WriteThroughADanglingLinkCreatesItsTarget) {
    const std::string link = Path("link.txt");
    fs::create_symlink("new.txt", link);  // relative to the link's folder
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Path("new.txt")), "new");
    EXPECT_EQ(EntryCount(), 2);
}

// Whatever stands at the name and is no regular file, or cannot be resolved, is refused and
// left as it was.
TEST_F(FileIoTest, WriteRefusesTargetsThatAreNoRegularFile) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const std::string fifo = Path("fifo"), loopA = Path("loop_a"), loopB = Path("loop_b");
    const std::string toPipe = Path("to_pipe"), toFifo = Path("to_fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink(loopB, loopA);
    fs::create_symlink(loopA, loopB);
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeFds[1]), toPipe);
    fs::create_symlink("fifo", toFifo);
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {fifo, "it is a pipe, not a report file."},
        {toFifo, "it is a pipe"},
        {toPipe, "it is a pipe"},
        {loopA, "Too many levels of symbolic links"},
        {m_dir.string(), "it is a folder"},
    };
    const std::string device = Path("nulldev");
    if (geteuid() == 0 && mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        cases.push_back({device, "it is a device"});
    }
    const int entries = EntryCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.path, "bytes", error));
        EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(EntryCount(), entries);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(toPipe));
    if (fs::exists(device)) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(FileIoTest, WriteRefusesAReadOnlyFile) {
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileAtomically(path, "new", error));
    EXPECT_EQ(error, "Cannot save \"" + path + "\": the file is read-only.");
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FileIoTest, WriteKeepsTheOwnerOfTheReplacedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    const std::string path = Path("report.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Read(path), "new");
}

// The temporary file must not make a long name longer than the file system allows.
TEST_F(FileIoTest, WriteAFileWithALongName) {
    const std::string path = Path(std::string(250, 'r').c_str());
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FileIoTest, ReadFailureNamesTheFileAndKeepsTheBytes) {
    std::string bytes = "untouched", error;
    const std::string missing = Path("missing.txt");
    EXPECT_FALSE(ReadFileBytes(missing, bytes, error));
    EXPECT_EQ(bytes, "untouched");
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Refused before reading: a FIFO without a writer would block, /dev/zero never ends.
TEST_F(FileIoTest, ReadRefusesWhatIsNoReport) {
    const std::string fifo = Path("fifo"), big = Path("big.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(big, "", error)) << error;
        ASSERT_EQ(truncate(big.c_str(), kMaxReportBytes + 1), 0);  // sparse
    }
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {m_dir.string(), "it is a folder, not a report file."},
        {fifo, "it is a pipe, not a report file."},
        {"/dev/zero", "it is a device, not a report file."},
        {big, "it is larger than 1024 KiB, too large for a report file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "untouched", error;
        EXPECT_FALSE(ReadFileBytes(c.path, bytes, error));
        EXPECT_EQ(bytes, "untouched");
        EXPECT_EQ(error, "Cannot open \"" + c.path + "\": " + c.reason);
    }
    // The bound itself is accepted.
    ASSERT_EQ(truncate(big.c_str(), kMaxReportBytes), 0);
    EXPECT_EQ(Read(big).size(), kMaxReportBytes);
}

TEST_F(FileIoTest, ReadsLargeFilesWhole) {
    std::string big(300000, 'a');
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('0' + i % 10);
    const std::string path = Path("big.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, big, error)) << error;
    EXPECT_EQ(Read(path), big);
}

}  // namespace
