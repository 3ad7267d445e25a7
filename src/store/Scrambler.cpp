#include "Scrambler.h"

namespace
{
// Part of the data file format: changing either makes earlier files unreadable.
constexpr quint16 kSeedAddend = 0x5A3C;
constexpr quint16 kRotationModulus = 13;

inline quint16 RotateRight(quint16 v, unsigned r)
{
    return static_cast<quint16>((v >> r) | (v << (16 - r)));
}

inline quint16 RotateLeft(quint16 v, unsigned r)
{
    return static_cast<quint16>((v << r) | (v >> (16 - r)));
}

inline unsigned Rotation(quint16 s)
{
    return (s % kRotationModulus) + 1;
}

// The state starts from the length and advances by each scrambled unit, so both directions
// know every rotation before they touch the unit.
inline quint16 Seed(qint64 n)
{
    return static_cast<quint16>(static_cast<quint64>(n) + kSeedAddend);
}

inline quint16 LoadLe(const char* p)
{
    return static_cast<quint16>(static_cast<unsigned char>(p[0]) |
                                (static_cast<unsigned char>(p[1]) << 8));
}

inline void StoreLe(char* p, quint16 v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
} // namespace

void ScrambleToBytes(const char16_t* in, qsizetype n, char* out)
{
    quint16 s = Seed(n);
    for (qsizetype i = 0; i < n; ++i)
    {
        const quint16 u = RotateRight(in[i], Rotation(s));
        StoreLe(out + 2 * i, u);
        s = static_cast<quint16>(s + u);
    }
}

void UnscrambleFromBytes(const char* in, qsizetype n, char16_t* out)
{
    quint16 s = Seed(n);
    for (qsizetype i = 0; i < n; ++i)
    {
        const quint16 u = LoadLe(in + 2 * i);
        out[i] = RotateLeft(u, Rotation(s));
        s = static_cast<quint16>(s + u);
    }
}

QString ScrambleText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    ScrambleToBytes(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), bytes.data());
    QString out(text.size(), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        p[i] = LoadLe(bytes.constData() + 2 * i);
    return out;
}

QString UnscrambleText(const char16_t* units, qint64 n)
{
    if (n <= 0)
        return QString();
    QByteArray bytes(static_cast<qsizetype>(n) * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        StoreLe(bytes.data() + 2 * i, units[i]);
    QString out(static_cast<qsizetype>(n), Qt::Uninitialized);
    UnscrambleFromBytes(bytes.constData(), out.size(), reinterpret_cast<char16_t*>(out.data()));
    return out;
}
