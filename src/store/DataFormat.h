#pragma once

// The data file's layout: the store's members one after the other, little-endian, with no
// header, padding or checksum. What the reader and the writer both rely on.

#include <QtGlobal>

namespace datafile
{
inline constexpr quint32 kTimeMarker = 0x8000000A; // a 64-bit time follows
inline constexpr quint64 kMaxStringUnits = 0x7FFFFFFF;
// The fewest bytes an item record can take: three empty strings (one byte each in the 8-bit
// form), the flag, two 32-bit times and F.
inline constexpr qint64 kMinItemBytes = 1 + 1 + 4 + 4 + 4 + 4 + 1;
inline constexpr qint64 kMinFieldBytes = 1 + 1;
inline constexpr qint64 kMinNameBytes = 1;

// Windows-1252 for 0x80..0x9F; the rest of the 8-bit range is Latin-1. The five unassigned
// bytes pass through as the control characters of the same value.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace datafile
