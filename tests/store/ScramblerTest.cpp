#include "Scrambler.h"

#include <gtest/gtest.h>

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
        if (!text.isEmpty() && text.size() < 10)
            EXPECT_NE(scrambled, text);
    }
}

TEST(Scrambler, RepeatedCharactersDoNotShowAsRepeatedUnits)
{
    const QString scrambled = ScrambleText(QStringLiteral("aaaaaaaa"));
    int equalNeighbours = 0;
    for (qsizetype i = 1; i < scrambled.size(); ++i)
        equalNeighbours += scrambled[i] == scrambled[i - 1];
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
