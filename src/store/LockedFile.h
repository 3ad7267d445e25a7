#pragma once

// Reading a data file locked with a password: telling it from a plain one.

#include "ItemStore.h"

// Whether the file open at fd starts as a locked file does (the age version line, or the
// armor's first line). Reads without moving the file's offset.
bool IsLockedFile(int fd);
