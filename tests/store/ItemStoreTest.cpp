#include "store/ItemStore.h"

#include <gtest/gtest.h>

namespace
{
ItemRecord Item(const QString& summary, int deleted = 0)
{
    ItemRecord item;
    item.m_strSummary = summary;
    item.m_bDeleted = deleted;
    return item;
}
} // namespace

TEST(ItemStore, NewStoreIsEmpty)
{
    const ItemStore store(QStringLiteral("x.dat"));
    EXPECT_EQ(store.GetItemCount(), 0);
    EXPECT_EQ(store.GetCategoryCount(), 0);
    EXPECT_EQ(store.m_nTextMeMode, 0);
    EXPECT_EQ(store.m_bSecurityEnabled, 0);
    EXPECT_EQ(store.GetFilePath(), QStringLiteral("x.dat"));
}

TEST(ItemStore, IndexOutOfRangeRaisesAndChangesNothing)
{
    ItemStore store(QString{});
    store.AddItem(Item(QStringLiteral("a")));
    store.SetCategories({QStringLiteral("c")});
    EXPECT_THROW(store.GetItem(1), std::out_of_range);
    EXPECT_THROW(store.GetItem(-1), std::out_of_range);
    EXPECT_THROW(store.ReplaceItem(1, Item(QStringLiteral("b"))), std::out_of_range);
    EXPECT_THROW(store.RemoveItem(-1), std::out_of_range);
    EXPECT_THROW(store.RemoveItem(1), std::out_of_range);
    EXPECT_THROW(store.GetCategory(1), std::out_of_range);
    ASSERT_EQ(store.GetItemCount(), 1);
    EXPECT_EQ(store.GetItem(0).m_strSummary, QStringLiteral("a"));
}

TEST(ItemStore, PurgeDeletedKeepsTheOthersInOrder)
{
    ItemStore store(QString{});
    for (int i = 0; i < 5; ++i)
        store.AddItem(Item(QString::number(i), i == 0 || i == 2 || i == 3));
    store.PurgeDeleted();
    ASSERT_EQ(store.GetItemCount(), 2);
    EXPECT_EQ(store.GetItem(0).m_strSummary, QStringLiteral("1"));
    EXPECT_EQ(store.GetItem(1).m_strSummary, QStringLiteral("4"));
}

TEST(ItemStore, SetCategoriesDropsEmptyNamesAndLeavesItemsAlone)
{
    ItemStore store(QString{});
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Gone");
    store.AddItem(item);
    store.SetCategories({"1", "2", "", "4", "", "6", "7", "8"});
    ASSERT_EQ(store.GetCategoryCount(), 6);
    EXPECT_EQ(store.GetCategory(2), QStringLiteral("4"));
    EXPECT_EQ(store.GetCategory(5), QStringLiteral("8"));
    EXPECT_EQ(store.GetItem(0).m_strCategory, QStringLiteral("Gone"));
}

TEST(ItemStore, RecordsAreValues)
{
    ItemRecord source;
    source.m_fields.push_back({QStringLiteral("Password"), QStringLiteral("secret")});
    ItemRecord copy = source;
    copy.m_fields[0].m_strValue = QStringLiteral("changed");
    EXPECT_EQ(source.m_fields[0].m_strValue, QStringLiteral("secret"));

    ItemStore store(QString{});
    store.AddItem(source);
    store.GetItem(0).m_bFound = 1;
    EXPECT_EQ(source.m_bFound, 0);
}

TEST(KeywordSearch, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(FoldKeyword(QString::fromUtf8("abc xyz ÄéÉ 123 [`{")),
              QString::fromUtf8("ABC XYZ ÄéÉ 123 [`{"));
}

TEST(KeywordSearch, MatchesSummaryDescriptionAndValuesOnly)
{
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Passwords");
    item.m_strSummary = QString::fromUtf8("my passport été");
    item.m_strDescription = QStringLiteral("renew in march");
    item.m_fields = {{QStringLiteral("Password"), QStringLiteral("s3cret")},
                     {QStringLiteral("Other"), QStringLiteral("blue door")}};

    struct Case
    {
        const char* keyword;
        bool match;
    } const cases[] = {
        {"pass", true},       // summary, folded
        {"MARCH", true},      // description
        {"door", true},       // a field value
        {"S3CRET", true},     // values are searched in clear
        {"password", false},  // only in a label
        {"été", true},        // é stays é on both sides
        {"ÉTÉ", false},       // only a-z fold: É never matches é
        {"ÉTÉRENEW", false},  // does not span two strings
        {"PASSWORDS", false}, // the category is not searched
    };
    for (const Case& c : cases)
        EXPECT_EQ(item.MatchesKeyword(FoldKeyword(QString::fromUtf8(c.keyword))), c.match)
            << c.keyword;
}

// A long category list is looked up through an index: the same answers as a list of a few
// names (the first of equal names, case-sensitive), and none left from names since changed,
// whether by SetCategories or by a read over the same list.
TEST(ItemStore, FindCategoryInALongListGivesTheFirstOfThatNameAfterEveryChange)
{
    QStringList names;
    for (int k = 0; k < 40; ++k)
        names << QStringLiteral("n%1").arg(k % 30);
    names[35] = QStringLiteral("N1");
    ItemStore store(QString{});
    store.SetCategories(names);
    EXPECT_EQ(store.FindCategory(QStringLiteral("n3")), 3); // again at 33
    EXPECT_EQ(store.FindCategory(QStringLiteral("N1")), 35);
    EXPECT_EQ(store.FindCategory(QStringLiteral("N2")), -1);
    EXPECT_EQ(store.FindCategory(QString()), -1);

    names[3] = QStringLiteral("x");
    store.SetCategories(names);
    EXPECT_EQ(store.FindCategory(QStringLiteral("n3")), 33);
    EXPECT_EQ(store.FindCategory(QStringLiteral("x")), 3);

    // The same number of names read into the same list.
    names[3] = QStringLiteral("y");
    ItemStore other(QString{});
    other.SetCategories(names);
    const QByteArray bytes = other.Serialize();
    store.Deserialize(bytes.constData(), bytes.size());
    EXPECT_EQ(store.FindCategory(QStringLiteral("x")), -1);
    EXPECT_EQ(store.FindCategory(QStringLiteral("y")), 3);
}
