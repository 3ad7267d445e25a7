#pragma once

// The real `age` program, driven as a user drives it, and small file helpers for the tests of
// locked data files.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Whether `age` can be run here.
inline bool HaveAgeProgram()
{
    return std::system("age --version >/dev/null 2>&1") == 0;
}

// Runs the real `age` with a pseudo-terminal for its passphrase prompts (it reads a
// passphrase from nowhere else), answering each prompt with the password. The exit status,
// or -1 when it could not be run or did not end within a minute.
inline int RunAge(const std::vector<std::string>& args, const std::string& password)
{
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return -1;
    if (pid == 0)
    {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("age"));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp("age", argv.data());
        ::_exit(127);
    }
    std::string seen;
    size_t nAnswered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd pfd = {master, POLLIN, 0};
        if (::poll(&pfd, 1, 200) > 0)
        {
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break; // the terminal closes when age ends
            seen.append(buf, static_cast<size_t>(n));
        }
        // Every prompt ends with a colon and a space; answer each once.
        size_t nPrompts = 0;
        for (size_t at = seen.find("passphrase"); at != std::string::npos;
             at = seen.find("passphrase", at + 1))
            ++nPrompts;
        while (nAnswered < nPrompts)
        {
            const std::string line = password + "\n";
            if (::write(master, line.data(), line.size()) < 0)
                break;
            ++nAnswered;
        }
    }
    ::close(master);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WriteFile(const QString& path, const std::vector<unsigned char>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline std::vector<unsigned char> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
