/*
 * Reads a password line from a descriptor or from the controlling terminal, both through
 * read_line. The terminal path turns echo and signal keys off first and restores the saved
 * settings before returning. Only the terminal path treats Ctrl-C, and Ctrl-D on an empty line, as
 * cancelling.
 */
#include "cli/password_input.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes beyond this limit are still read but dropped, so the whole line is consumed and the
// password is cut at 64 KiB.
constexpr qsizetype LINE_LIMIT = 64 * 1024;

// Reads byte by byte so that nothing after the line is taken from a shared descriptor.
std::optional<QByteArray> read_line(int fd, bool *interrupted)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // A read interrupted by a signal is retried rather than treated as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        // End of input ends the line too, so a last line without a newline is still returned.
        if (n == 0 || c == '\n')
            break;
        if (interrupted && (c == 0x03 || (c == 0x04 && line.isEmpty()))) {  // Ctrl-C, Ctrl-D
            *interrupted = true;
            return std::nullopt;
        }
        if (line.size() < LINE_LIMIT)
            line.append(c);
    }
    // Strips the "\r" of a "\r\n" ending.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

}  // namespace

std::optional<QByteArray> read_password_line(int fd)
{
    return read_line(fd, nullptr);
}

std::optional<QByteArray> ask_password_on_terminal(const char *prompt)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios saved {};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return std::nullopt;
    }
    // No echo; Ctrl-C arrives as a character, so the terminal is restored whatever happens.
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO | ISIG);
    // ECHONL still echoes Enter's newline, so what follows starts on its own line.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    [[maybe_unused]] const ssize_t shown = ::write(tty, prompt, std::strlen(prompt));
    bool interrupted = false;
    std::optional<QByteArray> line = read_line(tty, &interrupted);
    ::tcsetattr(tty, TCSAFLUSH, &saved);
    // A cancel echoes no newline, so one is written to end the prompt line.
    if (interrupted) {
        [[maybe_unused]] const ssize_t n = ::write(tty, "\n", 1);
    }
    ::close(tty);
    return line;
}
