#pragma once

#include "store/Secret.h"

#include <optional>
#include <string_view>

// Reading what the user types and nobody should see (a password, a security answer) from a
// terminal with echo off, or from a pipe as it comes.

// One line read from fd into guarded memory, without its line end ("\n" or "\r\n"), after
// the prompt is written to fd. When fd is a terminal, echo goes off before the prompt and
// comes back however the read ends, a signal that stops or ends the process included. Empty when the input ends before a line end, unless
// bLastLineMayEnd and something was read (a pipe whose last line has no line end).
std::optional<secret::CGuardedBytes> ReadQuietLine(int fd, bool bLastLineMayEnd,
                                                   std::string_view prompt = {});
