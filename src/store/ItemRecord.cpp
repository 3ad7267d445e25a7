#include "ItemRecord.h"

#include "AsciiCase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Whether the folded haystack has the needle at position i (the first unit already matched).
inline bool RestMatches(const char16_t* hs, const char16_t* nd, qsizetype n)
{
    for (qsizetype k = 1; k < n; ++k)
    {
        if (AsciiUpper(hs[k]) != nd[k])
            return false;
    }
    return true;
}

// Substring test that folds the haystack on the fly, so no folded copy is allocated. The
// scan for the needle's first unit looks at eight units at a time.
bool ContainsFolded(const QString& haystack, const QString& needle)
{
    const qsizetype n = needle.size();
    const qsizetype h = haystack.size();
    if (n == 0)
        return true;
    if (n > h)
        return false;
    const char16_t* hs = reinterpret_cast<const char16_t*>(haystack.constData());
    const char16_t* nd = reinterpret_cast<const char16_t*>(needle.constData());
    const char16_t first = nd[0];
    // A haystack unit folds to `first` when it is `first` or, for A-Z, its lower case.
    const char16_t other = AsciiLower(first);
    const qsizetype last = h - n; // the last position the needle can start at
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i vFirst = _mm_set1_epi16(static_cast<short>(first));
    const __m128i vOther = _mm_set1_epi16(static_cast<short>(other));
    for (; i + 8 <= last + 1; i += 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hs + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(v, vFirst), _mm_cmpeq_epi16(v, vOther))));
        while (mask != 0)
        {
            const qsizetype j = i + __builtin_ctz(mask) / 2;
            if (RestMatches(hs + j, nd, n))
                return true;
            mask &= mask - 1; // each unit sets two bits
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= last; ++i)
    {
        if ((hs[i] == first || hs[i] == other) && RestMatches(hs + i, nd, n))
            return true;
    }
    return false;
}
} // namespace

QString FoldKeyword(const QString& text)
{
    QString out = text;
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        p[i] = AsciiUpper(p[i]);
    return out;
}

bool ItemRecord::MatchesKeyword(const QString& strFoldedKeyword) const
{
    if (ContainsFolded(m_strSummary, strFoldedKeyword))
        return true;
    if (ContainsFolded(m_strDescription, strFoldedKeyword))
        return true;
    for (const LabeledField& field : m_fields)
    {
        if (ContainsFolded(field.m_strValue, strFoldedKeyword))
            return true;
    }
    return false;
}
