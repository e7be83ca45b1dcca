#include "cli/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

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

bool ReadStandardInput(std::string& text, std::size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        if (text.size() + got > maxBytes) return false;
        text.append(buffer, got);
        if (got < sizeof buffer) return !std::ferror(stdin);
    }
}
