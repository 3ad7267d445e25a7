#include "Scrambler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace
{
// Scrambles n units from the chain's state s on.
void ScrambleChain(const char16_t* in, qsizetype n, char* out, quint16 s)
{
    for (qsizetype i = 0; i < n; ++i)
    {
        const quint16 u = RotateRight(in[i], Rotation(s));
        StoreLe(out + 2 * i, u);
        s = static_cast<quint16>(s + u);
    }
}
} // namespace

void ScrambleToBytes(const char16_t* in, qsizetype n, char* out)
{
    ScrambleChain(in, n, out, Seed(n));
}

void ScrambleManyToBytes(const ScrambleJob* jobs, qsizetype nJobs)
{
    // Four lanes, each working through one text; a lane that ends takes the next text. The
    // lanes advance together by as many units as the shortest has left, so the four chains
    // overlap in the processor. Once no text is waiting, the lanes finish one by one.
    constexpr int kLanes = 4;
    const char16_t* in[kLanes];
    char* out[kLanes];
    qsizetype left[kLanes];
    quint16 state[kLanes];
    qsizetype nNext = 0;
    auto refill = [&](int k)
    {
        while (nNext < nJobs && jobs[nNext].n <= 0)
            ++nNext;
        if (nNext == nJobs)
            return false;
        const ScrambleJob& job = jobs[nNext++];
        in[k] = job.in;
        out[k] = job.out;
        left[k] = job.n;
        state[k] = Seed(job.n);
        return true;
    };
    int nActive = 0;
    while (nActive < kLanes && refill(nActive))
        ++nActive;
    while (nActive == kLanes)
    {
        const qsizetype step = std::min(std::min(left[0], left[1]), std::min(left[2], left[3]));
        // The lanes' states and pointers in locals, so that they stay in registers.
        quint16 s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];
        const char16_t *i0 = in[0], *i1 = in[1], *i2 = in[2], *i3 = in[3];
        char *o0 = out[0], *o1 = out[1], *o2 = out[2], *o3 = out[3];
        for (qsizetype i = 0; i < step; ++i)
        {
            const quint16 u0 = RotateRight(i0[i], Rotation(s0));
            const quint16 u1 = RotateRight(i1[i], Rotation(s1));
            const quint16 u2 = RotateRight(i2[i], Rotation(s2));
            const quint16 u3 = RotateRight(i3[i], Rotation(s3));
            StoreLe(o0 + 2 * i, u0);
            StoreLe(o1 + 2 * i, u1);
            StoreLe(o2 + 2 * i, u2);
            StoreLe(o3 + 2 * i, u3);
            s0 = static_cast<quint16>(s0 + u0);
            s1 = static_cast<quint16>(s1 + u1);
            s2 = static_cast<quint16>(s2 + u2);
            s3 = static_cast<quint16>(s3 + u3);
        }
        state[0] = s0;
        state[1] = s1;
        state[2] = s2;
        state[3] = s3;
        for (int k = 0; k < nActive; ++k)
        {
            in[k] += step;
            out[k] += 2 * step;
            left[k] -= step;
            if (left[k] == 0 && !refill(k))
            {
                // No text waits: the last lane takes this one's place.
                --nActive;
                in[k] = in[nActive];
                out[k] = out[nActive];
                left[k] = left[nActive];
                state[k] = state[nActive];
                --k;
            }
        }
    }
    for (int k = 0; k < nActive; ++k)
        ScrambleChain(in[k], left[k], out[k], state[k]);
}

#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
namespace
{
// Eight units at a time. The state before unit i is the seed plus the sum of the units before
// it, so a block's states are its prefix sums plus the running total; the rotation is then
// (state mod 13) + 1 for every lane at once. A 16-bit multiply by 2^r gives u << r in its low
// half and u >> (16 - r) in its high half: their union is u rotated left by r.
qsizetype UnscrambleBlocks(const char* in, qsizetype n, char16_t* out, quint16& state)
{
    static_assert(kRotationModulus == 13, "the division below is by 13");
    const __m128i one = _mm_set1_epi16(1);
    const __m128i thirteen = _mm_set1_epi16(13);
    const __m128i inverse = _mm_set1_epi16(20165); // floor(s / 13) = (s * 20165) >> 18 for every s
    __m128i carry = _mm_set1_epi16(static_cast<short>(state));
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
        // Inclusive prefix sums of the block, then shifted one lane for the states before.
        __m128i sum = _mm_add_epi16(u, _mm_slli_si128(u, 2));
        sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 8));
        const __m128i s = _mm_add_epi16(carry, _mm_slli_si128(sum, 2));
        const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(s, inverse), 2);
        const __m128i r = _mm_add_epi16(_mm_sub_epi16(s, _mm_mullo_epi16(q, thirteen)), one);
        // 2^r from the four bits of r: 2, 4, 16 and 256 for the bits that are set.
        __m128i p = _mm_add_epi16(one, _mm_and_si128(r, one));
        p = _mm_mullo_epi16(
            p, _mm_add_epi16(one, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(r, 1), one),
                                                  _mm_set1_epi16(3))));
        p = _mm_mullo_epi16(
            p, _mm_add_epi16(one, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(r, 2), one),
                                                  _mm_set1_epi16(15))));
        p = _mm_mullo_epi16(
            p, _mm_add_epi16(one, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(r, 3), one),
                                                  _mm_set1_epi16(255))));
        const __m128i rotated = _mm_or_si128(_mm_mullo_epi16(u, p), _mm_mulhi_epu16(u, p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), rotated);
        // The running total after the block, in every lane.
        carry = _mm_add_epi16(carry, _mm_shufflehi_epi16(_mm_unpackhi_epi64(sum, sum), 0xFF));
        carry = _mm_shuffle_epi32(carry, 0xFF);
    }
    state = static_cast<quint16>(_mm_cvtsi128_si32(carry));
    return i;
}
} // namespace
#endif

void UnscrambleFromBytes(const char* in, qsizetype n, char16_t* out)
{
    quint16 s = Seed(n);
    qsizetype i = 0;
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    i = UnscrambleBlocks(in, n, out, s);
#endif
    for (; i < n; ++i)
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
