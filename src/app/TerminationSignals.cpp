/*
 * Carries termination signals out of an asynchronous handler into the event loop: the handler
 * writes the signal's number as one byte to a pipe, and a notifier reads it back and emits
 * Received.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The self-pipe: the handler may only write to it; the loop reads it.
int g_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnSignal(int nSignal)
{
    const int nSaved = errno;
    const unsigned char c = static_cast<unsigned char>(nSignal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = nSaved;
}

} // namespace

CTerminationSignals::CTerminationSignals(QObject* pParent) : QObject(pParent)
{
    // Non-blocking at both ends: the handler never waits on a full pipe, and OnReadable's loop
    // ends once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int nSignal : kSignals)
        ::sigaction(nSignal, &sa, nullptr);
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_pNotifier)
        return;
    // Default handling returns before the pipe closes, so the handler cannot write to a closed
    // descriptor.
    for (int nSignal : kSignals)
        ::signal(nSignal, SIG_DFL);
    delete m_pNotifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CTerminationSignals::OnReadable()
{
    unsigned char c = 0;
    while (::read(g_pipe[0], &c, 1) == 1)
        emit Received(c);
}
