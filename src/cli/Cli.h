#pragma once

#include <QStringList>

#include <cstdio>

// Exit statuses of the command-line companion.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDue = 1;   // `due`: at least one item is due
inline constexpr int kExitError = 2; // the message went to standard error
// `due --notify`: no session bus, or no notification server on it (said on standard error)
inline constexpr int kExitNoNotifier = 3;

// Runs one command line (the arguments after the program name): the data file is read, never
// written, and nothing is locked. Output goes to out, messages to err; returns the exit status.
int RunCli(const QStringList& args, std::FILE* out, std::FILE* err);
