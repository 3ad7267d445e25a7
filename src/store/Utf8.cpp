#include "Utf8.h"

#include <QChar>
#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Whether any unit is a surrogate, high or low. Nearly every text has none, so this scan is
// all most conversions pay; it looks at eight units at a time.
bool HasSurrogate(const char16_t* p, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i vMask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i vSurrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    for (; i + 8 <= n; i += 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, vMask), vSurrogate)) != 0)
            return true;
    }
#endif
    for (; i < n; ++i)
    {
        if ((p[i] & 0xF800) == 0xD800)
            return true;
    }
    return false;
}
} // namespace

QByteArray EncodeUtf8(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    if (!HasSurrogate(p, n))
        return text.toUtf8();

    // Pairs stay; every unit outside a pair becomes the replacement character.
    QString fixed = text.toString();
    char16_t* q = reinterpret_cast<char16_t*>(fixed.data());
    for (qsizetype i = 0; i < n; ++i)
    {
        if (QChar::isHighSurrogate(q[i]) && i + 1 < n && QChar::isLowSurrogate(q[i + 1]))
            ++i;
        else if (QChar::isSurrogate(q[i]))
            q[i] = QChar::ReplacementCharacter;
    }
    return fixed.toUtf8();
}
