#include "app/ProcessSignals.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kelvane {

#ifdef Q_OS_UNIX
namespace {

constexpr int terminationSignals[] = {SIGTERM, SIGHUP};

// [0] is read on the interface thread, [1] is written by the handler.
int pipeEnds[2] = {-1, -1};

void onTermination(int signalNumber)
{
    const int savedErrno = errno;
    const char number = char(signalNumber);
    // A full socket already holds a termination to handle: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

void onFileSizeLimit(int)
{
    // Nothing to do: the write that passed the limit fails with EFBIG and says so.
}

bool ignored(int signalNumber)
{
    struct sigaction current = {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace
#endif

ProcessSignals::ProcessSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    install(SIGXFSZ, onFileSizeLimit);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return; // the signals keep their default reaction
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ProcessSignals::readPending);
    for (const int signalNumber : terminationSignals) {
        // Started with the signal ignored (nohup): it stays ignored.
        if (ignored(signalNumber))
            continue;
        install(signalNumber, onTermination);
        m_caught.push_back(signalNumber);
    }
#endif
}

ProcessSignals::~ProcessSignals()
{
#ifdef Q_OS_UNIX
    for (const int signalNumber : m_caught)
        install(signalNumber, SIG_DFL);
    install(SIGXFSZ, SIG_DFL);
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
#endif
}

void ProcessSignals::readPending()
{
#ifdef Q_OS_UNIX
    char numbers[16];
    const ssize_t got = ::read(pipeEnds[0], numbers, sizeof numbers);
    for (ssize_t i = 0; i < got; ++i)
        Q_EMIT terminationRequested(int(numbers[i]));
#endif
}

} // namespace kelvane
