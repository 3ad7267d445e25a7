#include "Scrambler.h"

namespace
{
// Part of the data file format: changing either makes earlier files unreadable.
constexpr quint16 kSeedAddend = 0x5A3C;
constexpr quint16 kRotationModulus = 13;

inline char16_t RotateRight(char16_t c, unsigned r)
{
    const unsigned v = c;
    return static_cast<char16_t>(((v >> r) | (v << (16 - r))) & 0xFFFFu);
}

inline char16_t RotateLeft(char16_t c, unsigned r)
{
    const unsigned v = c;
    return static_cast<char16_t>(((v << r) | (v >> (16 - r))) & 0xFFFFu);
}

// The state starts from the length and advances by each scrambled unit, so both directions
// know every rotation before they touch the unit.
inline quint16 Seed(qint64 n)
{
    return static_cast<quint16>(static_cast<quint64>(n) + kSeedAddend);
}
} // namespace

void ScrambleUnits(char16_t* units, qsizetype n)
{
    quint16 s = Seed(n);
    for (qsizetype i = 0; i < n; ++i)
    {
        const unsigned r = (s % kRotationModulus) + 1;
        units[i] = RotateRight(units[i], r);
        s = static_cast<quint16>(s + units[i]);
    }
}

void UnscrambleUnits(char16_t* units, qsizetype n)
{
    quint16 s = Seed(n);
    for (qsizetype i = 0; i < n; ++i)
    {
        const unsigned r = (s % kRotationModulus) + 1;
        const char16_t u = units[i];
        units[i] = RotateLeft(u, r);
        s = static_cast<quint16>(s + u);
    }
}

QString ScrambleText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString out = text;
    ScrambleUnits(reinterpret_cast<char16_t*>(out.data()), out.size());
    return out;
}

QString UnscrambleText(const char16_t* units, qint64 n)
{
    if (n <= 0)
        return QString();
    QString out(reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(n));
    UnscrambleUnits(reinterpret_cast<char16_t*>(out.data()), out.size());
    return out;
}
