#pragma once

// Reads and writes on a file descriptor that go on when a signal interrupts them.

#include <QtGlobal>

// Writes all n bytes from p; false, with errno set, when a write fails (ENOSPC when the file
// takes nothing more without saying why).
bool WriteAll(int fd, const char* p, qint64 n);

// One read of up to n bytes into p, started again when a signal interrupts it: the number of
// bytes read, 0 at the end of the file, or -1 with errno set.
qint64 ReadSome(int fd, char* p, qint64 n);
