#pragma once

#include "store/ItemStore.h"

// A store of `count` items built from a fixed seed: the stock categories, summaries of about
// 30 characters, five fields, descriptions of about 120 characters, half with a next due
// date, and some non-ASCII text.
ItemStore MakeBenchStore(int count, const QString& path = QString());

// The baseline the file benchmarks compare with: the bytes written to a file created or
// truncated with mode 0600, in 1 MiB pieces, then closed, with an fsync first when asked.
bool PlainWrite(const QString& path, const QByteArray& bytes, bool bSync);
