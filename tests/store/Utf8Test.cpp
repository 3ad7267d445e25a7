/*
 * Runs EncodeUtf8 over a table of UTF-16 texts and compares the exact bytes, mainly for surrogates
 * without a partner and for where they fall among blocks of eight units.
 */
#include "store/Utf8.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
QString Units(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(units.begin()),
                   static_cast<qsizetype>(units.size()));
}

// U+FFFD in UTF-8, expected once per lone surrogate: a reversed pair gives six bytes.
const QByteArray kReplacement("\xEF\xBF\xBD");
} // namespace

TEST(Utf8, LoneSurrogatesBecomeTheReplacementCharacter)
{
    const QString eight(8, u'x'); // puts what follows past the first eight-unit block
    // In the last case seven x put the high half at index 7 and the low at 8, so the pair
    // straddles the block boundary.
    struct Case
    {
        const char* what;
        QString text;
        QByteArray expected;
    } const cases[] = {
        {"empty", QString(), QByteArray()},
        {"no surrogate", QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC"), "a\xC3\xA9\xE2\x82\xAC"},
        {"a pair", Units({u'a', 0xD83D, 0xDD11}), "a\xF0\x9F\x94\x91"},
        {"lone high", Units({u'a', 0xD83D, u'b'}), "a" + kReplacement + "b"},
        {"lone low", Units({u'a', 0xDD11, u'b'}), "a" + kReplacement + "b"},
        {"high at the end", Units({u'a', u'b', 0xD800}), "ab" + kReplacement},
        {"low at the start", Units({0xDFFF, u'a'}), kReplacement + "a"},
        {"low before high", Units({0xDD11, 0xD83D}), kReplacement + kReplacement},
        {"high, then a pair", Units({0xD83D, 0xD83D, 0xDD11}), kReplacement + "\xF0\x9F\x94\x91"},
        {"past eight units", eight + eight + Units({0xDC00}) + eight,
         eight.toUtf8() + eight.toUtf8() + kReplacement + eight.toUtf8()},
        {"a pair across eight units", QString(7, u'x') + Units({0xD83D, 0xDD11}),
         QByteArray(7, 'x') + "\xF0\x9F\x94\x91"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Compared as hex so that a failure prints readable bytes.
        EXPECT_EQ(EncodeUtf8(c.text).toHex(' '), c.expected.toHex(' '));
    }
}
