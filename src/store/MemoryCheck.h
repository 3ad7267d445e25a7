#pragma once

// Checks that what a data file declares fits in memory before it is allocated, and grows
// the vectors being read no faster than their elements arrive.

#include "TextBlocks.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

namespace datafile
{
// Blocks at least this large are first checked against the memory the machine has left:
// Linux grants them anyway and ends the process later, when their pages are used.
inline constexpr quint64 kCheckedBytes = quint64{64} << 20;

// What a read may hold for the elements it has read, against the bytes read (see
// Reader::Claim): kClaimFree, and kClaimPerByte for every byte. A real item takes a hundred
// bytes and more of the file for the 368 of its record; a file of a million empty items
// (19 bytes each, 368 MB in memory) still loads, the same count of empty category names or
// lines takes 24 MB, but 100 million empty names (2.4 GB for a 100 MB run of zeros) end the
// read after about 17 million, in the damaged-file path. No count of elements that take a
// sixteenth of their size in memory in the file is ever refused, however large.
inline constexpr quint64 kClaimFree = quint64{128} << 20;
inline constexpr quint64 kClaimPerByte = 16;

// MemAvailable plus SwapFree, in bytes; no limit when /proc/meminfo cannot be read.
quint64 AvailableMemory();

// Throws std::bad_alloc when nBytes exceed what AvailableMemory says is left.
void CheckAvailableMemory(quint64 nBytes);

// A block the machine cannot hold fails here, as a failed allocation, instead of later.
inline void CheckAvailable(quint64 nBytes)
{
    if (nBytes >= kCheckedBytes) [[unlikely]]
        CheckAvailableMemory(nBytes);
}

// A list of millions of elements (a file can declare them, empty, a byte or two each) is as
// costly to fault in as to fill: from this size on it takes large pages, one fault per 2 MiB.
inline constexpr size_t kLargeListBytes = size_t{4} << 20;

// Gives v room for n elements; a large list asks for large pages before anything is moved in.
template <typename Vector>
void Reserve(Vector& v, size_t n)
{
    using T = typename Vector::value_type;
    if (n * sizeof(T) < kLargeListBytes) [[likely]]
    {
        v.reserve(n);
        return;
    }
    Vector bigger;
    bigger.reserve(n);
    AdviseLargePages(bigger.data(), static_cast<size_t>(bigger.capacity()) * sizeof(T));
    for (auto& element : v)
        bigger.push_back(std::move(element));
    v = std::move(bigger);
}

// Before the elements of a declared count are read. A count that memory cannot hold fails at
// once, as a failed allocation would later. Otherwise there is room at once for as many as
// the bytes left in the file would fill at the elements' size in memory: the whole count of
// any real file, while a count alone never claims more memory than the file has bytes.
template <typename Vector>
void ReserveFor(Vector& v, quint32 nCount, qint64 nLeft)
{
    using T = typename Vector::value_type;
    if (nCount <= static_cast<size_t>(v.capacity()))
        return;
    CheckAvailable(quint64{nCount} * sizeof(T));
    Reserve(v, std::min<size_t>(nCount, static_cast<size_t>(nLeft) / sizeof(T)));
}

// Grows a vector whose elements are being read, to at most the count the file declared.
template <typename Vector>
void Grow(Vector& v, quint32 nCount)
{
    using T = typename Vector::value_type;
    const size_t n =
        std::min<size_t>(nCount, std::max<size_t>(16, 2 * static_cast<size_t>(v.capacity())));
    CheckAvailable(n * sizeof(T));
    Reserve(v, n);
}

// Appends an element read, the vector growing as elements arrive rather than for the count.
template <typename Vector, typename T>
void Append(Vector& v, T&& value, quint32 nCount)
{
    if (v.size() == v.capacity()) [[unlikely]]
        Grow(v, nCount);
    v.push_back(std::forward<T>(value));
}

// Puts element i, read in order, over the one there or after the last.
template <typename T>
void PutAt(std::vector<T>& v, size_t i, T&& value, quint32 nCount)
{
    if (i < v.size())
        v[i] = std::forward<T>(value);
    else
        Append(v, std::forward<T>(value), nCount);
}
} // namespace datafile
