#include "cli/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "cli/refusal.h"
#include "platform/file_io.h"

void PrepareStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is `fd`: the lower ones are open by now.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool WriteStandardOutput(const std::string& text, std::string& error) {
    if (OutputCapture* capture = HookSlot<OutputCapture>().load()) {
        capture->pieces.push_back(text);
        return true;
    }
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return true;
    if (errno == EPIPE) throw OutputClosed{};
    error = std::string("cannot write to standard output: ") + std::strerror(errno ? errno : EIO);
    return false;
}

void Write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (path == "-" ? !WriteStandardOutput(bytes, error)
                    : !WriteFileAtomically(path, bytes, error)) {
        Refuse(error);
    }
}

namespace {

// What the handler writes, made before any signal can come: a handler may call write(2) but no
// formatting of the C library. One table is written at a time.
std::atomic<std::size_t> g_rowsOut{0};    // rows wholly written
std::atomic<std::size_t> g_rowsTotal{0};  // rows of the table
std::atomic<bool> g_writing{false};       // a piece on its way: it may be cut anywhere
static_assert(std::atomic<std::size_t>::is_always_lock_free);

constexpr int kTableSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Appends the decimal digits of `value` at `at`, returning the end.
char* Digits(char* at, std::size_t value) {
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) *at++ = reversed[--n];
    return at;
}

char* Text(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}

extern "C" void EndTableAndStop(int signal) {
    const int saved = errno;
    char line[256];
    char* at = line;
    const bool cut = g_writing.load();
    const std::size_t out = g_rowsOut.load(), total = g_rowsTotal.load();
    // A piece on its way may have stopped within a line: this one begins on a line of its own.
    if (cut) *at++ = '\n';
    at = Text(at, "# incomplete: stopped by signal ");
    at = Digits(at, static_cast<std::size_t>(signal));
    at = Text(at, " after the first ");
    at = Digits(at, out);
    at = Text(at, " of the table's ");
    at = Digits(at, total);
    at = Text(at, cut ? " rows and a part of those after them\n" : " rows\n");
    // A reader that takes nothing more must not hold the program: the line goes out only if
    // the output takes it within two seconds (a line is less than PIPE_BUF, so a pipe that has
    // room takes it whole and at once).
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&output, 1, 2000);
    } while (ready < 0 && errno == EINTR);
    for (const char* p = line; ready > 0 && p < at;) {
        const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(at - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
    }
    errno = saved;
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered once the handler returns, with the default action
}

}  // namespace

TableOutput::TableOutput(std::size_t rows) {
    g_rowsOut = 0;
    g_rowsTotal = rows;
    g_writing = false;
    if (HookSlot<OutputCapture>().load() != nullptr) return;
    struct sigaction action {};
    action.sa_handler = EndTableAndStop;
    sigemptyset(&action.sa_mask);
    for (int s : kTableSignals) sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < std::size(kTableSignals); ++i) {
        const int s = kTableSignals[i];
        m_installed[i] = ::sigaction(s, nullptr, &m_previous[i]) == 0 &&
                         m_previous[i].sa_handler == SIG_DFL &&
                         ::sigaction(s, &action, nullptr) == 0;
    }
}

TableOutput::~TableOutput() {
    for (std::size_t i = 0; i < std::size(kTableSignals); ++i) {
        if (m_installed[i]) ::sigaction(kTableSignals[i], &m_previous[i], nullptr);
    }
}

void TableOutput::Write(const std::string& piece, std::size_t rowsAfter) {
    g_writing = true;
    ::Write("-", piece);
    g_rowsOut = rowsAfter;
    g_writing = false;
}
