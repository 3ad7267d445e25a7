// Known answers for the data file's scramble. Every data file in use was written with it, so
// these bytes must never change: a scramble that differs from them loads existing files as
// garbage without any error.

#include "store/ItemStore.h"
#include "store/Scrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct Vector
{
    const char* name;
    std::u16string text;
    const char* scrambled; // the little-endian bytes, in hex
};

const std::vector<Vector>& Vectors()
{
    static const std::vector<Vector> vectors = {
        // Shorter than one block of eight: the unscramble's unit-at-a-time tail alone.
        {"short", u"hunter2", "00D007500DC0400780321C802003"},
        // Three blocks of eight and a tail of one; accents, CJK and a surrogate pair.
        {"long", u"Grüße aus Köln – 東京 🔑 ok",
         "70040720E0076F8028030800401807500E60000804B01EC00D80C00D0020C804000277163AB100"
         "80BB0788EE100006F08035"},
        // Large units, so that the running state wraps at 16 bits inside a block.
        {"wrap",
         {0xFFFF, 0xFFFE, 0x8000, 0x0001, 0xD83D, 0xDE00, 0xFFFF, 0x7FFF, 0x0080, 0xFFF0, 0xE000,
          0xF00F, 0xABCD, 0xFFFD, 0x1234, 0xFEFF, 0xFFFF, 0x0100},
         "FFFFFFEF00200010C1EE3780FFFFFFFE00207FF80E007F805E6DFEFF4123FFEFFFFF0080"},
    };
    return vectors;
}

QString ToQString(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray LittleEndian(const QString& units)
{
    QByteArray bytes;
    for (QChar c : units)
    {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// The units of a hex string of four digits a unit, most significant first ("20AC0178").
QString Units(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString units;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        units.append(QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                 static_cast<unsigned char>(bytes[i + 1]))));
    return units;
}

// The scramble as defined, one unit at a time: the state starts at the length plus 0x5A3C
// and adds each scrambled unit; a unit is rotated right by (state mod 13) + 1 to scramble it.
std::vector<char16_t> ReferenceScramble(const std::vector<char16_t>& plain)
{
    std::vector<char16_t> out;
    quint16 s = static_cast<quint16>(plain.size() + 0x5A3C);
    for (char16_t c : plain)
    {
        const unsigned r = s % 13 + 1;
        const quint16 u = static_cast<quint16>((c >> r) | (c << (16 - r)));
        out.push_back(u);
        s = static_cast<quint16>(s + u);
    }
    return out;
}

std::vector<char16_t> ReferenceUnscramble(const std::vector<char16_t>& scrambled)
{
    std::vector<char16_t> out;
    quint16 s = static_cast<quint16>(scrambled.size() + 0x5A3C);
    for (char16_t u : scrambled)
    {
        const unsigned r = s % 13 + 1;
        out.push_back(static_cast<char16_t>((u << r) | (u >> (16 - r))));
        s = static_cast<quint16>(s + u);
    }
    return out;
}
} // namespace

TEST(ScrambleVectors, EveryEntryPointScramblesToTheKnownBytes)
{
    for (const Vector& v : Vectors())
    {
        SCOPED_TRACE(v.name);
        const QByteArray expected = QByteArray::fromHex(v.scrambled);
        ASSERT_EQ(expected.size(), 2 * static_cast<qsizetype>(v.text.size()));

        EXPECT_EQ(LittleEndian(ScrambleText(ToQString(v.text))), expected);

        QByteArray bytes(expected.size(), '\0');
        ScrambleToBytes(v.text.data(), static_cast<qsizetype>(v.text.size()), bytes.data());
        EXPECT_EQ(bytes, expected);

        const std::vector<char16_t> plain(v.text.begin(), v.text.end());
        std::vector<char16_t> reference = ReferenceScramble(plain);
        EXPECT_EQ(LittleEndian(QString::fromUtf16(reference.data(),
                                                  static_cast<qsizetype>(reference.size()))),
                  expected)
            << "the test's own reference disagrees with the known bytes";
    }

    // Side by side: four texts or more keep all four lanes busy and refill them.
    std::vector<const Vector*> order;
    for (int round = 0; round < 3; ++round)
        for (const Vector& v : Vectors())
            order.push_back(&v);
    std::vector<QByteArray> outs;
    for (const Vector* v : order)
        outs.emplace_back(2 * static_cast<qsizetype>(v->text.size()), '\0');
    std::vector<ScrambleJob> jobs;
    for (size_t k = 0; k < order.size(); ++k)
        jobs.push_back(
            {order[k]->text.data(), static_cast<qsizetype>(order[k]->text.size()), outs[k].data()});
    ScrambleManyToBytes(jobs.data(), static_cast<qsizetype>(jobs.size()));
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(outs[k], QByteArray::fromHex(order[k]->scrambled))
            << order[k]->name << " as job " << k;
}

TEST(ScrambleVectors, EveryEntryPointUnscramblesTheKnownBytes)
{
    for (const Vector& v : Vectors())
    {
        SCOPED_TRACE(v.name);
        const QByteArray bytes = QByteArray::fromHex(v.scrambled);
        const QString text = ToQString(v.text);

        std::u16string out(v.text.size(), u'\0');
        UnscrambleFromBytes(bytes.constData(), static_cast<qsizetype>(out.size()), out.data());
        EXPECT_EQ(ToQString(out), text);

        QString scrambled;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            scrambled.append(
                QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8))));
        EXPECT_EQ(UnscrambleText(scrambled), text);
        EXPECT_EQ(
            UnscrambleText(reinterpret_cast<const char16_t*>(scrambled.utf16()), scrambled.size()),
            text);
    }
}

// Old files hold some texts in 8-bit Windows-1252 form: the reader turns the bytes into units
// first and unscrambles those. The texts below are what such bytes load as.
TEST(ScrambleVectors, EightBitScrambledTextsLoadAsKnownUnits)
{
    struct Text
    {
        const char* bytes; // as they stand in the file, after the 8-bit length
        const char* units; // the bytes in Windows-1252
        const char* plain; // what loading gives
    } const summary = {"809F41E98A207AFF0199C45C30",
                       "20AC0178004100E901600020007A00FF0001212200C4005C0030",
                       "84152F0004100E900B000200E80103FC040011090C400B800C00"},
            value = {"933194", "201C0031201D", "00E1188001D2"},
            answer = {"8C5261746521739DA0", "0152005200610074006500210073009D00A0",
                      "A402A400200C1D000CA00084E6004E80A000"};
    auto eightBit = [](const char* hex)
    {
        const QByteArray bytes = QByteArray::fromHex(hex);
        return QByteArray(1, static_cast<char>(bytes.size())) + bytes;
    };
    auto le32 = [](quint32 v)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    const QByteArray file = le32(1) + eightBit("4F74686572") + eightBit(summary.bytes) + le32(0) +
                            le32(0) + le32(1) + eightBit("50494E") + eightBit(value.bytes) +
                            le32(0) + eightBit("") + le32(0) + le32(0) + eightBit("") +
                            eightBit("") + eightBit("") + eightBit("") + eightBit(answer.bytes) +
                            le32(1);

    ItemStore store(QString{});
    store.Deserialize(file.constData(), file.size());
    ASSERT_EQ(store.GetItemCount(), 1);
    const ItemRecord& item = store.GetItem(0);
    ASSERT_EQ(item.m_fields.size(), 1);
    EXPECT_EQ(item.m_strCategory, QStringLiteral("Other"));
    EXPECT_EQ(item.m_fields[0].m_strLabel, QStringLiteral("PIN"));
    EXPECT_TRUE(item.m_strDescription.isEmpty());

    const std::pair<const Text*, QString> loaded[] = {{&summary, item.m_strSummary},
                                                      {&value, item.m_fields[0].m_strValue},
                                                      {&answer, store.m_strSecurityAnswer}};
    const QByteArray saved = store.Serialize();
    for (const auto& [text, got] : loaded)
    {
        SCOPED_TRACE(text->bytes);
        EXPECT_EQ(got, Units(text->plain));
        // Back the other way: the scramble of the text is the file's units...
        EXPECT_EQ(ScrambleText(got), Units(text->units));
        // ...which a save writes in the 16-bit form.
        const QString units = Units(text->units);
        EXPECT_TRUE(saved.contains(QByteArray::fromHex("FFFEFF") +
                                   QByteArray(1, static_cast<char>(units.size())) +
                                   LittleEndian(units)));
    }
}

// The unscramble takes eight units at a time with a unit-at-a-time tail. Against the scramble's
// definition, one unit at a time: every length up to a hundred, any unit values, a source that
// is not aligned, and nothing written past the end.
TEST(ScrambleVectors, BlocksOfEightAgreeWithAUnitAtATimeReference)
{
    std::uint32_t seed = 20240607;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int nTry = 0; nTry < 3000; ++nTry)
    {
        const size_t n = next() % 101;
        std::vector<char16_t> plain(n);
        const int kind = nTry % 3; // any unit, mostly ASCII, or mostly large units
        for (char16_t& c : plain)
        {
            const std::uint32_t r = next();
            c = kind == 0   ? static_cast<char16_t>(r)
                : kind == 1 ? static_cast<char16_t>(0x20 + r % 0x60)
                            : static_cast<char16_t>(0xFFFF - r % 0x40);
        }
        SCOPED_TRACE(testing::Message() << "length " << n << ", try " << nTry);

        const std::vector<char16_t> scrambled = ReferenceScramble(plain);
        // One spare byte in front, so that the units start at an odd address.
        QByteArray bytes(1 + 2 * static_cast<qsizetype>(n), '\0');
        for (size_t i = 0; i < n; ++i)
        {
            bytes[1 + 2 * i] = static_cast<char>(scrambled[i] & 0xFF);
            bytes[2 + 2 * i] = static_cast<char>(scrambled[i] >> 8);
        }
        QByteArray written(static_cast<qsizetype>(2 * n), '\0');
        ScrambleToBytes(plain.data(), static_cast<qsizetype>(n), written.data());
        ASSERT_EQ(written, bytes.mid(1));

        std::vector<char16_t> out(n + 4, u'\u5555');
        UnscrambleFromBytes(bytes.constData() + 1, static_cast<qsizetype>(n), out.data());
        ASSERT_EQ(std::vector<char16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)),
                  ReferenceUnscramble(scrambled));
        ASSERT_EQ(std::vector<char16_t>(out.begin() + static_cast<std::ptrdiff_t>(n), out.end()),
                  std::vector<char16_t>(4, u'\u5555'));
        ASSERT_EQ(ReferenceUnscramble(scrambled), plain);
    }
}
