#include "ItemRecord.h"

namespace
{
inline char16_t Fold(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Substring test that folds the haystack on the fly, so no folded copy is allocated.
bool ContainsFolded(const QString& haystack, const QString& needle)
{
    const qsizetype n = needle.size();
    const qsizetype h = haystack.size();
    if (n == 0)
        return true;
    if (n > h)
        return false;
    const char16_t* hs = reinterpret_cast<const char16_t*>(haystack.utf16());
    const char16_t* nd = reinterpret_cast<const char16_t*>(needle.utf16());
    const char16_t first = nd[0];
    for (qsizetype i = 0; i + n <= h; ++i)
    {
        if (Fold(hs[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && Fold(hs[i + k]) == nd[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}
} // namespace

QString FoldKeyword(const QString& text)
{
    QString out = text;
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        p[i] = Fold(p[i]);
    return out;
}

bool ItemRecord::MatchesKeyword(const QString& strFoldedKeyword) const
{
    if (ContainsFolded(m_strSummary, strFoldedKeyword))
        return true;
    if (ContainsFolded(m_strDescription, strFoldedKeyword))
        return true;
    for (const LabeledField& field : m_fields)
    {
        if (ContainsFolded(field.m_strValue, strFoldedKeyword))
            return true;
    }
    return false;
}
