#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>

// A program the test starts, with its standard input and output on pipes of ours and its
// standard error the test's own. It is killed when the test's process ends, whichever way. posix_spawn rather than QProcess: ThreadSanitizer's build
// aborts in the child of the fork Qt starts a program with. The object ends the program when
// it goes (standard input closed, then SIGTERM, then SIGKILL), and waits for it.
class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts the program with the arguments and, on top of this process's environment, the
    // variables given as "NAME=value". False when it cannot be started.
    bool Start(const QString& strProgram, const QStringList& arguments,
               const QStringList& environment = {});
    // Writes to the program's standard input; CloseInput() then ends it.
    bool Write(const QByteArray& bytes);
    void CloseInput();
    // The next line the program writes (without its line feed), or empty when none came
    // before the time ran out or the program ended.
    QByteArray ReadLine(std::chrono::milliseconds limit);
    // Ends the program: closes its standard input and gives it the grace to end on that, then
    // SIGTERM, then SIGKILL. The destructor does the same with two seconds' grace.
    void Stop(std::chrono::milliseconds inputEndGrace = std::chrono::seconds(2));
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_pending; // read past the last line handed out
};
