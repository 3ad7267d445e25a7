#pragma once

#include "ItemStore.h"

// A store of `count` items built from a fixed seed: the stock categories, summaries of about
// 30 characters, five fields, descriptions of about 120 characters, half with a next due
// date, and some non-ASCII text.
ItemStore MakeBenchStore(int count, const QString& path = QString());
