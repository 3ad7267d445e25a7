/*
 * Tests the security question in two steps: first the comparison of a typed answer with the stored
 * one, then the loop that repeats the question until an answer matches or the user gives up. The
 * loop runs without a window, because ScriptedPrompt takes the dialog's place, feeding prepared
 * answers and recording what was asked.
 */
#include "app/SecurityQuestion.h"
#include "QtPrinters.h"
#include "store/ItemStore.h"

#include <gtest/gtest.h>

#include <deque>

TEST(SecurityAnswer, FoldsOnlyAsciiLettersAndNeedsEqualLength)
{
    struct Case
    {
        const char16_t* typed;
        const char16_t* stored;
        bool bMatch;
    };
    // Folding stops at A to Z. The pair of punctuation strings differs by 0x20 in each character,
    // exactly as "A" (0x41) and "a" (0x61) do, so merely ignoring that bit would wrongly match
    // them. The Kelvin sign and the sharp s guard against Unicode case folding, which would equate
    // them with k and ss.
    const Case cases[] = {
        {u"", u"", true},
        {u"Coffee", u"coffee", true},
        {u"COFFEE", u"cOfFeE", true},
        {u"coffee ", u"coffee", false},
        {u" coffee", u"coffee", false},
        {u"", u"coffee", false},
        {u"coffee", u"", false},
        {u"\u00c9clair", u"\u00e9clair", false}, // accented capital against its small form
        {u"\u00e9clair", u"\u00c9CLAIR", false},
        {u"\u00e9clair", u"\u00e9CLAIR", true},
        {u"\u212a", u"k", false}, // the Kelvin sign is not K
        {u"stra\u00dfe", u"STRASSE", false},
        {u"[@]^", u"{`}~", false}, // neighbours of the letters in the code table
        {u"tea", u"tee", false},
    };
    for (const Case& c : cases)
    {
        const QString typed = QString::fromUtf16(c.typed);
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(EqualsIgnoringAsciiCase(typed, stored), c.bMatch)
            << typed.toStdString() << " / " << stored.toStdString();
    }
}

namespace
{
// Answers from a script; an empty optional gives up. Records each question shown.
class ScriptedPrompt : public CSecurityAnswerPrompt
{
public:
    explicit ScriptedPrompt(std::deque<std::optional<QString>> answers)
        : m_answers(std::move(answers))
    {
    }
    std::optional<QString> AskAnswer(const QString& strQuestion) override
    {
        // Recorded before the script is checked, so a surplus question also shows in m_asked.
        m_asked.push_back(strQuestion);
        if (m_answers.empty())
        {
            // Giving up here ends the caller's loop; repeating a wrong answer would keep it asking
            // forever.
            ADD_FAILURE() << "asked more often than scripted";
            return std::nullopt;
        }
        // Copied, since pop_front destroys the element that front() refers to.
        const std::optional<QString> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::deque<std::optional<QString>> m_answers;
    QStringList m_asked;
};
} // namespace

TEST(AskSecurityQuestion, AsksUntilRightOrGivenUp)
{
    struct Case
    {
        const char* name;
        qint32 bEnabled;
        const char* stored;
        std::deque<std::optional<QString>> answers;
        bool bPassed;
        int nAsked;
    };
    // In "wrong, wrong, right", "coffee" fails, "tea " fails on its trailing space and "TEA" folds
    // to the stored "tea", which makes three questions.
    const Case cases[] = {
        {"protection off", 0, "tea", {}, true, 0},
        {"right at once", 1, "Green Tea", {"green tea"}, true, 1},
        {"wrong, wrong, right", 1, "tea", {"coffee", "tea ", "TEA"}, true, 3},
        {"wrong, then gave up", 1, "tea", {"coffee", std::nullopt}, false, 2},
        {"gave up at once", 1, "", {std::nullopt}, false, 1},
        {"empty answer stored", 1, "", {""}, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemStore store(QStringLiteral("unused.dat"));
        store.m_bSecurityEnabled = c.bEnabled;
        store.m_strSecurityQuestion = QStringLiteral("What is your favorite drink?");
        store.m_strSecurityAnswer = QString::fromUtf8(c.stored);
        ScriptedPrompt prompt(c.answers);
        EXPECT_EQ(AskSecurityQuestion(store, prompt), c.bPassed);
        // A count of 0 gives an empty list, so with protection off even one question fails the
        // test.
        EXPECT_EQ(prompt.m_asked,
                  QStringList(c.nAsked, QStringLiteral("What is your favorite drink?")));
        // Answers left over would mean that the loop stopped too early.
        EXPECT_TRUE(prompt.m_answers.empty());
        EXPECT_EQ(store.m_strSecurityAnswer, QString::fromUtf8(c.stored));
    }
}
