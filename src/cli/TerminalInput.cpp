#include "TerminalInput.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace
{
// The terminal whose echo is off, for the signal handler: one at a time.
int g_nQuietFd = -1;
termios g_saved = {};
termios g_quiet = {};

// The signals that end or stop a process from the terminal or from outside.
constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction g_previous[kSignalCount] = {};

void OnSignal(int nSignal)
{
    const int savedErrno = errno;
    ::tcsetattr(g_nQuietFd, TCSANOW, &g_saved);
    // The signal does what it would have done, with its default action: the handler stays
    // out of the way while it is delivered, unblocked, on return.
    struct sigaction own = {};
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(nSignal, &dfl, &own);
    ::raise(nSignal);
    sigset_t just = {};
    ::sigemptyset(&just);
    ::sigaddset(&just, nSignal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    // Only a stop comes back here, once the process is continued: echo goes off again.
    ::sigaction(nSignal, &own, nullptr);
    ::tcsetattr(g_nQuietFd, TCSANOW, &g_quiet);
    errno = savedErrno;
}

// Echo off on a terminal for its life; nothing on anything else.
class CQuietTerminal
{
public:
    explicit CQuietTerminal(int fd)
    {
        if (g_nQuietFd >= 0 || ::tcgetattr(fd, &g_saved) != 0)
            return;
        g_quiet = g_saved;
        g_quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        g_nQuietFd = fd;
        struct sigaction action = {};
        action.sa_handler = &OnSignal;
        ::sigemptyset(&action.sa_mask);
        for (int i = 0; i < kSignalCount; ++i)
        {
            ::sigaction(kSignals[i], nullptr, &g_previous[i]);
            // A signal the process ignores (nohup) stays ignored.
            if (g_previous[i].sa_handler != SIG_IGN)
                ::sigaction(kSignals[i], &action, nullptr);
        }
        // TCSANOW: what was typed ahead is kept.
        ::tcsetattr(fd, TCSANOW, &g_quiet);
        m_bQuiet = true;
    }
    ~CQuietTerminal()
    {
        if (!m_bQuiet)
            return;
        ::tcsetattr(g_nQuietFd, TCSANOW, &g_saved);
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_nQuietFd = -1;
    }
    CQuietTerminal(const CQuietTerminal&) = delete;
    CQuietTerminal& operator=(const CQuietTerminal&) = delete;

private:
    bool m_bQuiet = false;
};
} // namespace

std::optional<secret::CGuardedBytes> ReadQuietLine(int fd, bool bLastLineMayEnd,
                                                   std::string_view prompt)
{
    const CQuietTerminal quiet(fd);
    // A prompt that cannot be shown is not asked again.
    while (!prompt.empty())
    {
        const ssize_t n = ::write(fd, prompt.data(), prompt.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        prompt.remove_prefix(static_cast<size_t>(n));
    }
    // Read a byte at a time, so that nothing after the line is taken from the input, into
    // guarded memory that doubles as needed (the smaller copy is wiped as it is freed).
    secret::CGuardedBytes line(256);
    size_t nUsed = 0;
    bool bEnded = false;
    for (;;)
    {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (c == '\n')
        {
            bEnded = true;
            break;
        }
        if (nUsed == line.Size())
        {
            secret::CGuardedBytes larger(line.Size() * 2);
            std::memcpy(larger.Write().Data(), line.Read().Data(), nUsed);
            line = std::move(larger);
        }
        line.Write().Data()[nUsed++] = static_cast<unsigned char>(c);
        c = 0;
    }
    if (!bEnded && !(bLastLineMayEnd && nUsed > 0))
        return std::nullopt;
    if (nUsed > 0 && line.Read().Data()[nUsed - 1] == '\r')
        --nUsed;
    if (nUsed == 0)
        return secret::CGuardedBytes();
    return secret::GuardedCopy(line.Read().Data(), nUsed);
}
