#pragma once

// Reading a data file locked with a password: telling it from a plain one, and the error
// its damaged contents give.

#include "ItemStore.h"

// Whether the file open at fd starts as a locked file does (the age version line, or the
// armor's first line). Reads without moving the file's offset.
bool IsLockedFile(int fd);

// The error of a locked file whose contents fail after its header checked out.
StoreReadError LockedContentsDamaged();
