/*
 * Asks the store's security question until the answer matches without regard to ASCII case or the
 * user gives up.
 */
#include "SecurityQuestion.h"

#include "store/AsciiCase.h"
#include "store/ItemStore.h"

bool EqualsIgnoringAsciiCase(const QString& a, const QString& b)
{
    // With equal sizes settled here, the loop can index both texts by the same i.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

bool AskSecurityQuestion(const ItemStore& store, CSecurityAnswerPrompt& prompt)
{
    if (store.m_bSecurityEnabled == 0)
        return true;
    for (;;)
    {
        const std::optional<QString> answer = prompt.AskAnswer(store.m_strSecurityQuestion);
        if (!answer)
            return false;
        if (EqualsIgnoringAsciiCase(*answer, store.m_strSecurityAnswer))
            return true;
    }
}
