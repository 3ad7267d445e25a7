/*
 * Runs a program with its standard input and output on pipes, talks to it by lines, and ends and
 * reaps it. Start() leaves the process id and our two pipe ends in the object; Write(), ReadLine()
 * and Stop() share them, with -1 for nothing there. Bytes read past a line feed wait in a buffer
 * for the next ReadLine(). Stop() closes the input first, so that a program which ends at end of
 * file needs no signal.
 */
#include "ChildProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// Waits for the program to end, up to the limit; true when it did.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto tEnd = std::chrono::steady_clock::now() + limit;
    // Looks once before the time is tested, so a limit of zero still notices a program that has
    // already ended. The waitpid() that sees the end also reaps the process.
    do
    {
        int nStatus = 0;
        const pid_t r = ::waitpid(pid, &nStatus, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended.
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < tEnd);
    return false;
}
} // namespace

CChildProcess::~CChildProcess()
{
    Stop();
}

bool CChildProcess::Start(const QString& strProgram, const QStringList& arguments,
                          const QStringList& environment)
{
    // With O_CLOEXEC the child keeps only the two copies dup2 makes, which do not carry the flag.
    // If it inherited our write end of its own input, CloseInput() would never give it an end of
    // file.
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }

    // Through setpriv, which sets the program to be killed when this process ends, however it
    // ends (a test killed at its time limit leaves no server or bus behind), and then becomes
    // the program itself, with the same process id.
    std::vector<std::string> args{"/usr/bin/setpriv", "--pdeathsig", "KILL", "--",
                                  QFile::encodeName(strProgram).toStdString()};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    // The variables given take the place of this process's of the same name.
    std::vector<std::string> env;
    // The '=' stays in the name: "TZ=UTC" gives "TZ=", which cannot match the "TZDIR=" of a longer
    // name.
    const auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=') + 1); };
    for (char** p = environ; *p; ++p)
    {
        const std::string e = *p;
        const bool bReplaced = std::any_of(environment.begin(), environment.end(),
                                           [&](const QString& mine)
                                           { return nameOf(mine.toStdString()) == nameOf(e); });
        if (!bReplaced)
            env.push_back(e);
    }
    for (const QString& e : environment)
        env.push_back(e.toStdString());
    // These pointers lead into the strings of args and env, so neither vector may change until
    // posix_spawn() has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    const int r = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (r != 0)
    {
        // The id means nothing after a failure, and Stop() would signal any value above 0.
        m_pid = -1;
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return false;
    }
    m_input = toChild[1];
    m_output = fromChild[0];
    return true;
}

bool CChildProcess::Write(const QByteArray& bytes)
{
    qsizetype nDone = 0;
    while (m_input >= 0 && nDone < bytes.size())
    {
        const ssize_t n =
            ::write(m_input, bytes.constData() + nDone, static_cast<size_t>(bytes.size() - nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += n;
    }
    return nDone == bytes.size();
}

void CChildProcess::CloseInput()
{
    if (m_input >= 0)
        ::close(m_input);
    m_input = -1;
}

QByteArray CChildProcess::ReadLine(std::chrono::milliseconds limit)
{
    const auto tEnd = std::chrono::steady_clock::now() + limit;
    while (!m_pending.contains('\n') && m_output >= 0)
    {
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
            tEnd - std::chrono::steady_clock::now());
        if (nLeft.count() <= 0)
            break;
        pollfd readable{m_output, POLLIN, 0};
        // A time-out or an interrupted poll goes back to the top, where the time left is worked
        // out again.
        if (::poll(&readable, 1, static_cast<int>(nLeft.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_pending.append(buffer, n);
    }
    // With "ab\ncd" pending this returns "ab" and keeps "cd"; an unfinished line stays pending and
    // is not handed out.
    const qsizetype nEnd = m_pending.indexOf('\n');
    if (nEnd < 0)
        return {};
    QByteArray line = m_pending.left(nEnd);
    m_pending.remove(0, nEnd + 1);
    return line;
}

void CChildProcess::Stop(std::chrono::milliseconds inputEndGrace)
{
    CloseInput();
    if (m_pid > 0)
    {
        if (!WaitForExit(m_pid, inputEndGrace))
        {
            ::kill(m_pid, SIGTERM);
            if (!WaitForExit(m_pid, 2s))
            {
                ::kill(m_pid, SIGKILL);
                WaitForExit(m_pid, 2s);
            }
        }
    }
    // With the id and both descriptors back at -1, a second Stop(), such as the destructor's, has
    // nothing to do.
    m_pid = -1;
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
}
