#include "SecurityQuestion.h"

#include "ItemStore.h"

namespace
{
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
} // namespace

bool EqualsIgnoringAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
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
