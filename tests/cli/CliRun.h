#pragma once

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

// What a run of quillkeeper-cli ended with.
struct CliRun
{
    int nStatus = -1; // -1 when it did not exit by itself
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 seconds for the CLI started in process, and takes what it wrote.
inline CliRun FinishCli(QProcess& process)
{
    EXPECT_TRUE(process.waitForFinished(30000));
    CliRun run;
    run.nStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
