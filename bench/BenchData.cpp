/*
 * Generates the item store the benchmarks run on and writes the raw bytes they time as a baseline.
 * One seeded generator feeds every random choice, so the order of the draws decides the data: an
 * added or dropped draw changes whatever comes after it.
 */
#include "BenchData.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace
{
// Stops at the first word that reaches approxChars, so texts run over: at 29 of 30 characters, a
// space and "insurance" still go in, giving 39.
QString Words(std::mt19937& rng, int approxChars)
{
    static const char* const words[] = {"alpha", "bank", "card", "door", "email", "forum",
                                        "garden", "house", "insurance", "journal", "key",
                                        "login", "mail", "note", "office", "password"};
    static const QString accented[] = {QString::fromUtf8("café"), QString::fromUtf8("Grüße"),
                                       QString::fromUtf8("naïve"), QString::fromUtf8("日本")};
    QString out;
    // Both bounds are inclusive, so 15 must stay the last index of words.
    std::uniform_int_distribution<int> pick(0, 15), accent(0, 9);
    while (out.size() < approxChars)
    {
        if (!out.isEmpty())
            out += u' ';
        if (accent(rng) == 0)
            out += accented[pick(rng) % 4];
        else
            out += QLatin1StringView(words[pick(rng)]);
    }
    return out;
}
} // namespace

ItemStore MakeBenchStore(int count, const QString& path)
{
    std::mt19937 rng(20261215);
    ItemStore store(path);
    store.SetStockContent();
    static const char* const labels[] = {"URL", "Username", "Password", "Repeat", "Other"};
    std::uniform_int_distribution<int> cat(0, 4);
    std::uniform_int_distribution<qint64> when(1262304000, 1893456000); // 2010 .. 2030
    store.m_items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        ItemRecord item;
        item.m_strCategory = store.GetCategory(cat(rng));
        item.m_strSummary = Words(rng, 30);
        item.m_bHasNextDue = i % 2;
        // Even items draw no date here, so changing which items have one also shifts all later
        // texts.
        item.m_tNextDue = item.m_bHasNextDue ? when(rng) : 0;
        for (const char* label : labels)
            item.m_fields.push_back({QString::fromLatin1(label), Words(rng, 12)});
        item.m_tCreated = when(rng);
        item.m_strDescription = Words(rng, 120);
        store.AddItem(item);
    }
    return store;
}

bool PlainWrite(const QString& path, const QByteArray& bytes, bool bSync)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0)
    {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(std::min<qint64>(left, 1 << 20)));
        // Leaves left above zero, which makes the result false after the descriptor is closed.
        if (w <= 0)
            break;
        p += w;
        left -= w;
    }
    const bool bSynced = !bSync || ::fsync(fd) == 0;
    // close comes first so that it runs even when the sync or a write failed.
    return ::close(fd) == 0 && bSynced && left == 0;
}
