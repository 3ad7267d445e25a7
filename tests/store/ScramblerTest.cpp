/*
 * Round trips through ScrambleText and UnscrambleText must return the same text, keep its length
 * and yield no zero unit on the way. The batch call ScrambleManyToBytes is held to the output of
 * ScrambleToBytes for the same text, so the single call serves as its reference. Both write two
 * bytes per UTF-16 unit into buffers the caller has sized beforehand. The random input comes from
 * fixed seeds, so a failure repeats on the next run.
 */
#include "store/Scrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(Scrambler, RoundTripsEveryTextAndNeverWritesUnitZero)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("hunter2"),
        QString::fromUtf8("Grüße, ça va? Ωμέγα"),
        QString::fromUtf8("emoji \U0001F600 and \U0001D11E clef"), // surrogate pairs
        QString(300, u'x'),
        QString(70000, u'\uFFFF'),
        QString(QChar(0xD800)) + QChar(0x0001), // unpaired surrogate, smallest unit
    };
    for (const QString& text : texts)
    {
        const QString scrambled = ScrambleText(text);
        ASSERT_EQ(scrambled.size(), text.size());
        EXPECT_FALSE(scrambled.contains(QChar(0))) << text.left(20).toStdString();
        EXPECT_EQ(UnscrambleText(scrambled), text) << text.left(20).toStdString();
        // An empty text equals its scrambled form, so it is left out; "a", "hunter2" and the
        // unpaired surrogate pass this condition.
        if (!text.isEmpty() && text.size() < 10)
        {
            EXPECT_NE(scrambled, text);
        }
    }
}

TEST(Scrambler, RepeatedCharactersDoNotShowAsRepeatedUnits)
{
    const QString scrambled = ScrambleText(QStringLiteral("aaaaaaaa"));
    int equalNeighbours = 0;
    for (qsizetype i = 1; i < scrambled.size(); ++i)
        equalNeighbours += scrambled[i] == scrambled[i - 1];
    // Eight units have seven neighbouring pairs; up to two may match by chance.
    EXPECT_LT(equalNeighbours, 3);
    // The same text at another length scrambles differently.
    EXPECT_NE(ScrambleText(QStringLiteral("aaaaaaa")), scrambled.left(7));
}

TEST(Scrambler, EmptyAndNegativeLengthsGiveEmptyText)
{
    EXPECT_TRUE(ScrambleText(QString()).isEmpty());
    const char16_t unit = u'x';
    EXPECT_TRUE(UnscrambleText(&unit, 0).isEmpty());
    EXPECT_TRUE(UnscrambleText(&unit, -1).isEmpty());
}

// Unscrambling runs eight units at a time with a scalar tail: every length around the block
// size, and every unit value, must come back.
TEST(Scrambler, RoundTripsRandomUnitsAtEveryLengthAroundTheBlockSize)
{
    std::uint32_t seed = 12345;
    auto next = [&seed]
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The shift below
        // drops the low bits, which repeat with short periods in such a generator.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char16_t>(1 + (seed >> 8) % 0xFFFF); // 1 .. 0xFFFF, never 0
    };
    // With blocks of eight, length 7 is tail only, 8 is one block without a tail, and 70 is eight
    // blocks and a tail of six.
    for (int nLength = 1; nLength <= 70; ++nLength)
    {
        for (int nTry = 0; nTry < 20; ++nTry)
        {
            QString text(nLength, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(next());
            EXPECT_EQ(UnscrambleText(ScrambleText(text)), text) << nLength;
        }
    }
    QString all(0xFFFF, Qt::Uninitialized);
    // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would not
    // end. Unit u goes to index u - 1, so the last one, 0xFFFF, fills index 65534.
    for (int u = 1; u <= 0xFFFF; ++u)
        all[u - 1] = QChar(static_cast<char16_t>(u));
    EXPECT_EQ(UnscrambleText(ScrambleText(all)), all);
}

// Texts scrambled side by side give each text's own bytes, whatever their lengths and order:
// empty ones, fewer texts than lanes, lanes refilled as texts end, one long text left last.
TEST(Scrambler, ManyTextsAtOnceGiveEachTextsOwnBytes)
{
    std::uint32_t seed = 777;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // The first set has no jobs at all, while the second has one job of length zero.
    const std::vector<std::vector<int>> sets = {{},
                                                {0},
                                                {5},
                                                {3, 0, 9},
                                                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                                {0, 0, 40, 0, 1},
                                                {2000, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                {30, 15, 15, 15, 15, 15, 150, 30, 15, 15, 15, 150}};
    for (const std::vector<int>& lengths : sets)
    {
        std::vector<QString> texts;
        for (int n : lengths)
        {
            QString text(n, Qt::Uninitialized);
            for (qsizetype i = 0; i < n; ++i)
                text[i] = QChar(static_cast<char16_t>(1 + next() % 0xFFFF));
            texts.push_back(text);
        }
        std::vector<QByteArray> outs;
        std::vector<ScrambleJob> jobs;
        // A text of 5 units gets 12 bytes, the last two of them guards; an empty text gets the
        // guards alone.
        for (const QString& text : texts)
            outs.emplace_back(text.size() * 2 + 2, '\x55'); // two guard bytes
        // Jobs hold raw pointers into texts and outs, so both vectors are complete before this
        // loop and stay unchanged until the batch call returns.
        for (size_t k = 0; k < texts.size(); ++k)
            jobs.push_back({reinterpret_cast<const char16_t*>(texts[k].utf16()), texts[k].size(),
                            outs[k].data()});
        ScrambleManyToBytes(jobs.data(), static_cast<qsizetype>(jobs.size()));
        for (size_t k = 0; k < texts.size(); ++k)
        {
            QByteArray expected(texts[k].size() * 2, Qt::Uninitialized);
            ScrambleToBytes(reinterpret_cast<const char16_t*>(texts[k].utf16()), texts[k].size(),
                            expected.data());
            EXPECT_EQ(outs[k].left(expected.size()), expected)
                << "text " << k << " of " << lengths.size();
            // A write past the end of a text's output would change these bytes, which the
            // comparison above leaves out.
            EXPECT_EQ(outs[k].right(2), "\x55\x55") << "text " << k;
        }
    }
}
