// The keyword search looks for the keyword's first letter eight units at a time and goes on
// one unit at a time near the end of a text. Both must find exactly what a plain folded
// substring search finds.

#include "store/ItemStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Whether the keyword (already folded) occurs in the text with a-z folded to A-Z, one
// position and one unit at a time.
bool ReferenceContains(const QString& text, const QString& keyword)
{
    auto fold = [](char16_t c)
    { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (qsizetype i = 0; i + keyword.size() <= text.size(); ++i)
    {
        qsizetype k = 0;
        while (k < keyword.size() && fold(text[i + k].unicode()) == keyword[k].unicode())
            ++k;
        if (k == keyword.size())
            return true;
    }
    return false;
}

bool ReferenceMatches(const ItemRecord& item, const QString& keyword)
{
    if (ReferenceContains(item.m_strSummary, keyword) ||
        ReferenceContains(item.m_strDescription, keyword))
        return true;
    for (const LabeledField& field : item.m_fields)
    {
        if (ReferenceContains(field.m_strValue, keyword))
            return true;
    }
    return false;
}

class Random
{
public:
    explicit Random(std::uint32_t seed) : m_seed(seed) {}
    std::uint32_t operator()(std::uint32_t n)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % n;
    }

private:
    std::uint32_t m_seed;
};

// Few units, so that first letters and partial matches are frequent: letters in both cases,
// the neighbours of A-Z and a-z, and units whose low or high byte is a letter.
const char16_t kAlphabet[] = {u'a',   u'A',   u'b',   u'B',   u'q',   u'Q',   u'z',   u'Z',
                              u'@',   u'[',   u'`',   u'{',   u'7',   0x00E9, 0x0161, 0x4100,
                              0x0151, 0xFF21, 0xD83D, 0xDE00, 0x0000, 0xFFFF};

QString RandomText(Random& random, qsizetype n)
{
    QString text(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        text[i] = QChar(kAlphabet[random(std::size(kAlphabet))]);
    return text;
}

// A keyword taken from the text at a random place, or made up; sometimes one unit changed.
QString RandomKeyword(Random& random, const QString& text)
{
    QString keyword;
    if (!text.isEmpty() && random(4) != 0)
    {
        const qsizetype at = random(static_cast<std::uint32_t>(text.size()));
        keyword = text.mid(at, 1 + random(6));
    }
    else
        keyword = RandomText(random, random(5));
    if (!keyword.isEmpty() && random(3) == 0)
        keyword[random(static_cast<std::uint32_t>(keyword.size()))] =
            QChar(kAlphabet[random(std::size(kAlphabet))]);
    return FoldKeyword(keyword);
}
} // namespace

TEST(KeywordScan, RandomTextsAgreeWithAPlainSearch)
{
    Random random(4242);
    std::vector<QString> texts;
    ItemStore store(QString{});
    for (int i = 0; i < 400; ++i)
    {
        // Each text in a different member, the others empty or short.
        ItemRecord item;
        const QString text = RandomText(random, random(101));
        texts.push_back(text);
        switch (i % 3)
        {
        case 0:
            item.m_strSummary = text;
            break;
        case 1:
            item.m_strDescription = text;
            break;
        default:
            item.m_fields = {{QStringLiteral("a"), RandomText(random, random(4))},
                             {QStringLiteral("b"), text}};
            break;
        }
        store.AddItem(item);
    }
    int nMatched = 0; // keywords that some item matches
    for (int nKeyword = 0; nKeyword < 300; ++nKeyword)
    {
        const QString keyword =
            RandomKeyword(random, texts[random(static_cast<std::uint32_t>(texts.size()))]);
        int nExpected = 0;
        std::vector<int> expected;
        for (const ItemRecord& item : store.m_items)
        {
            expected.push_back(ReferenceMatches(item, keyword) ? 1 : 0);
            nExpected += expected.back();
        }
        nMatched += nExpected > 0;
        ASSERT_EQ(store.MarkFound(keyword), nExpected) << "keyword " << nKeyword;
        for (int i = 0; i < store.GetItemCount(); ++i)
            ASSERT_EQ(store.GetItem(i).m_bFound, expected[static_cast<size_t>(i)])
                << "keyword " << nKeyword << ", item " << i << ", text length "
                << texts[static_cast<size_t>(i)].size();
    }
    // Both outcomes are well represented.
    EXPECT_GT(nMatched, 100);
    EXPECT_LT(nMatched, 290);
}

// A match at each edge of the eight-unit blocks, and at the last place a keyword fits, with
// the first letter in either case among units that look like it in one byte only.
TEST(KeywordScan, MatchesAtTheEdgesOfTheBlocks)
{
    const QString keywords[] = {QStringLiteral("Q"), QStringLiteral("QX"),
                                QString::fromUtf8("QX7é"), QString::fromUtf8("éQ")};
    // q and Q in one byte of the unit only, é's neighbours, and letters not in the keywords.
    const char16_t filler[] = {0x0171, 0x5100, 0x0151, 0x00E8, 0x00EA, u'p', u'R', 0xD83D, 0xDE11};
    Random random(99);
    for (const QString& keyword : keywords)
    {
        for (qsizetype length = keyword.size(); length <= 70; ++length)
        {
            const qsizetype last = length - keyword.size();
            for (qsizetype at : {qsizetype(0), qsizetype(7), qsizetype(8), qsizetype(15),
                                 qsizetype(16), qsizetype(23), qsizetype(24), last})
            {
                if (at > last)
                    continue;
                for (bool bLower : {false, true})
                {
                    QString text(length, Qt::Uninitialized);
                    for (qsizetype i = 0; i < length; ++i)
                        text[i] = QChar(filler[random(std::size(filler))]);
                    // The keyword as a user typed it: letters in either case.
                    for (qsizetype k = 0; k < keyword.size(); ++k)
                    {
                        const char16_t c = keyword[k].unicode();
                        const bool bLetter = c >= u'A' && c <= u'Z';
                        text[at + k] =
                            QChar(bLetter && (k == 0 ? bLower : random(2) == 1) ? c + 32 : c);
                    }
                    SCOPED_TRACE(testing::Message()
                                 << keyword.toStdString() << " at " << at << " of " << length
                                 << (bLower ? ", lower case" : ""));
                    ASSERT_TRUE(ReferenceContains(text, keyword));
                    ItemRecord item;
                    item.m_strSummary = text;
                    EXPECT_TRUE(item.MatchesKeyword(keyword));

                    // The same text with the keyword's last unit changed: no match anywhere.
                    item.m_strSummary[at + keyword.size() - 1] = QChar(u'\x2603');
                    EXPECT_FALSE(item.MatchesKeyword(keyword));
                    EXPECT_FALSE(ReferenceContains(item.m_strSummary, keyword));

                    // Cut after all but the keyword's last unit: a start too near the end.
                    if (at == last && keyword.size() > 1)
                    {
                        item.m_strSummary = text.left(length - 1);
                        EXPECT_FALSE(item.MatchesKeyword(keyword));
                    }
                }
            }
        }
    }
}

// A first letter that fails to match in the same block as the one that matches, and first
// letters at every place before a match that starts in the last, partial block.
TEST(KeywordScan, FailedCandidatesBeforeTheMatchDoNotHideIt)
{
    struct Case
    {
        const char* text;
        const char* keyword;
        bool match;
    } const cases[] = {
        {"qQqQqQqQqQqQqQqQqQqQqqx", "QX", true},    // candidates everywhere, the match at the end
        {"qqqqqqqqqqqqqqqqqqqqqqqq", "QX", false},  // candidates only
        {"abcdefgQabcdefgQabcdefgQx", "QX", true},  // first letter on block ends
        {"QabcdefgQabcdefgQabcdefgqX", "QX", true}, // first letter on block starts
        {"xxxxxxxxqxxxxxxxx", "QX", true},          // at 8
        {"xxxxxxxQ", "QX", false},                  // first letter last: no room
        {"aaaaaaaaaaaaaaaaaaaaaaaq", "Q", true},    // one-unit keyword, the last unit
        {"@@@@@@@@[[[[[[[[````````{{{{{{{{", "A", false}, // neighbours of A-Z and a-z
        {"@@@@@@@@[[[[[[[[````````{{{{{{{{", "`{", true},
        {"ééééééééééééééééÉ", "É", true}, // only a-z fold
        {"éééééééééééééééééé", "É", false},
    };
    for (const Case& c : cases)
    {
        const QString text = QString::fromUtf8(c.text);
        const QString keyword = QString::fromUtf8(c.keyword);
        ASSERT_EQ(ReferenceContains(text, keyword), c.match) << c.text;
        ItemRecord item;
        item.m_fields = {{QStringLiteral("Label"), text}};
        EXPECT_EQ(item.MatchesKeyword(keyword), c.match) << c.text << " / " << c.keyword;
    }
}
