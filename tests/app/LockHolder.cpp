// Takes the single-instance lock like the program does and reports on standard output:
// "held" (then keeps it until killed or until standard input closes), "busy" or "unavailable".
//   qk_lock_holder           holds the lock only, as a version without the companion socket
//   qk_lock_holder listen    also listens on the companion socket, as the program does, and
//                            writes "activated <token>" for each request it answers
//   qk_lock_holder hang      listens but never runs its loop, as a program that hangs
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    CSingleInstanceLock lock;
    const CSingleInstanceLock::Result result = lock.Acquire();
    CActivationServer server;
    if (result == CSingleInstanceLock::Result::Acquired && std::strcmp(mode, "") != 0 &&
        !server.Listen(lock.SocketPath()))
    {
        std::fputs("cannot listen\n", stdout);
        return 1;
    }
    QObject::connect(&server, &CActivationServer::ActivationRequested,
                     [](const QByteArray& token)
                     {
                         std::printf("activated %s\n", token.constData());
                         std::fflush(stdout);
                     });
    const char* text = result == CSingleInstanceLock::Result::Acquired         ? "held\n"
                       : result == CSingleInstanceLock::Result::AlreadyRunning ? "busy\n"
                                                                               : "unavailable\n";
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (result != CSingleInstanceLock::Result::Acquired)
        return 0;
    if (std::strcmp(mode, "listen") != 0)
    {
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0)
        {
        }
        return 0;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated,
                     [&]
                     {
                         char buffer[64];
                         if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                             QCoreApplication::quit();
                     });
    return QCoreApplication::exec();
}
