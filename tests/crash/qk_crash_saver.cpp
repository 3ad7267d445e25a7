// The saver and checker of the crash tests (crash_test.py drives them).
//
//   qk_crash_saver run FILE COUNT SIDEFILE
//       Loads FILE (a version this program wrote, or no file at all: version 0), then saves
//       the next COUNT versions over it one after the other. SIDEFILE gets "loaded K" first,
//       then "saved V" after each Save that returned true.
//   qk_crash_saver check FILE LAST
//       Succeeds only when FILE loads without error and holds exactly version LAST or LAST+1
//       (the one a save may have renamed into place when it was stopped), member by member,
//       and, once the stale temporaries a start removes are gone, its folder holds nothing
//       but the data file. Prints what it found.
//
// Version v is rebuilt from v alone, so the checker needs nothing of the killed process.

#include "store/ItemStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A text of about nUnits units that differs with seed, with a few units beyond Latin-1 and
// one beyond the BMP, so that every form of the scramble is exercised.
QString Text(const char* prefix, quint64 seed, int nUnits)
{
    static const char16_t kAlphabet[] =
        u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        u"äöüßéèçñ€–—“”\r\n\t";
    constexpr int kAlphabetSize = static_cast<int>(sizeof(kAlphabet) / sizeof(char16_t)) - 1;
    QString text = QString::fromLatin1(prefix);
    text.reserve(text.size() + nUnits + 2);
    quint64 x = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    for (int i = 0; i < nUnits; ++i)
    {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 32;
        text.append(QChar(kAlphabet[x % kAlphabetSize]));
    }
    if (seed % 7 == 0)
        text.append(QString::fromUtf8("\U0001F511"));
    return text;
}

// Around the writer's block of 8,192 items, so that most saves use its second thread and
// some do not; every fifth is larger than the 8 MiB at which it starts the disk.
int ItemCount(qint64 v)
{
    if (v % 5 == 0)
        return 18'500 + static_cast<int>(v % 1000);
    return 3000 + static_cast<int>((static_cast<quint64>(v) * 7919u) % 15001u);
}

ItemStore BuildVersion(const QString& path, qint64 v)
{
    ItemStore store(path);
    const int nItems = ItemCount(v);
    const int nCategories = 3 + static_cast<int>(v % 5);
    QStringList categories;
    for (int c = 0; c < nCategories; ++c)
        categories << QStringLiteral("Category %1.%2").arg(v).arg(c);
    store.m_items.reserve(static_cast<size_t>(nItems));
    for (int i = 0; i < nItems; ++i)
    {
        const quint64 seed = static_cast<quint64>(v) * 1000003u + static_cast<quint64>(i);
        ItemRecord item;
        item.m_strCategory = categories[(i + static_cast<int>(v)) % nCategories];
        item.m_strSummary = Text("Summary ", seed, 4 + static_cast<int>(seed % 24));
        item.m_bHasNextDue = (seed % 3) == 0;
        item.m_tNextDue = 1'600'000'000 + v * 86'400 + i;
        const int nFields = static_cast<int>(seed % 8);
        for (int f = 0; f < nFields; ++f)
            item.m_fields.push_back(
                {QStringLiteral("Label %1").arg(f),
                 Text("", seed * 8 + static_cast<quint64>(f), static_cast<int>((seed + f) % 32))});
        item.m_tCreated = 1'500'000'000 + v + 60 * static_cast<qint64>(i);
        // Every few versions one description long enough for the widest length prefix.
        const int nDescription = (i == 17 && v % 4 == 0) ? 70'000 : static_cast<int>(seed % 160);
        item.m_strDescription = Text("", seed ^ 0x5555u, nDescription);
        store.m_items.push_back(std::move(item));
    }
    store.SetCategories(categories);
    store.m_nTextMeMode = static_cast<qint32>(v % 2);
    store.m_strEmail = QStringLiteral("v%1@crash.example").arg(v);
    store.m_strPhoneNumber = QString::number(5550000 + v);
    store.m_strCarrierSuffix = QStringLiteral("@sms%1.example").arg(v % 10);
    store.m_strSecurityQuestion = QStringLiteral("Question %1?").arg(v);
    store.m_strSecurityAnswer = Text("Answer ", static_cast<quint64>(v), 12);
    store.m_bSecurityEnabled = static_cast<qint32>(v % 3 == 0);
    return store;
}

// The version a loaded store claims to be (from its e-mail address), or nothing.
std::optional<qint64> ClaimedVersion(const ItemStore& store)
{
    const QString& email = store.m_strEmail;
    if (!email.startsWith(u'v') || !email.endsWith(QStringLiteral("@crash.example")))
        return std::nullopt;
    bool ok = false;
    const qint64 v = email.mid(1, email.size() - 1 - 14).toLongLong(&ok);
    return ok && v > 0 ? std::optional<qint64>(v) : std::nullopt;
}

// The first member in which a differs from b, or an empty string when none does.
std::string FirstDifference(const ItemStore& a, const ItemStore& b)
{
    if (a.m_items.size() != b.m_items.size())
        return "item count " + std::to_string(a.m_items.size()) + " against " +
               std::to_string(b.m_items.size());
    for (size_t i = 0; i < a.m_items.size(); ++i)
    {
        const ItemRecord& x = a.m_items[i];
        const ItemRecord& y = b.m_items[i];
        const char* member = x.m_strCategory != y.m_strCategory         ? "category"
                             : x.m_strSummary != y.m_strSummary         ? "summary"
                             : x.m_bHasNextDue != y.m_bHasNextDue       ? "has-next-due flag"
                             : x.m_tNextDue != y.m_tNextDue             ? "next due"
                             : x.m_fields != y.m_fields                 ? "fields"
                             : x.m_tCreated != y.m_tCreated             ? "created"
                             : x.m_strDescription != y.m_strDescription ? "description"
                             : x.m_bDeleted != y.m_bDeleted             ? "deleted mark"
                             : x.m_bFound != y.m_bFound                 ? "found mark"
                                                                        : nullptr;
        if (member)
            return "item " + std::to_string(i) + ": " + member;
    }
    if (a.m_categories != b.m_categories)
        return "categories";
    if (a.m_nTextMeMode != b.m_nTextMeMode || a.m_strEmail != b.m_strEmail ||
        a.m_strPhoneNumber != b.m_strPhoneNumber || a.m_strCarrierSuffix != b.m_strCarrierSuffix)
        return "Text Me settings";
    if (a.m_strSecurityQuestion != b.m_strSecurityQuestion ||
        a.m_strSecurityAnswer != b.m_strSecurityAnswer ||
        a.m_bSecurityEnabled != b.m_bSecurityEnabled)
        return "security settings";
    return {};
}

bool ParseCount(const char* text, qint64& value)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0)
        return false;
    value = v;
    return true;
}

// One line to the side file. Not synced: the process can be killed, but the side file lies
// outside any file system whose power is cut, so what write() handed over stays.
bool Report(int fd, const char* word, qint64 v)
{
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", word, static_cast<long long>(v));
    return ::write(fd, line, static_cast<size_t>(n)) == n;
}

int Run(const QString& path, qint64 nCount, const char* sidePath)
{
    const int side = ::open(sidePath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (side < 0)
    {
        std::fprintf(stderr, "cannot open %s: %s\n", sidePath, std::strerror(errno));
        return 2;
    }
    ItemStore loaded(path);
    qint64 v = 0;
    try
    {
        if (loaded.Load())
        {
            const std::optional<qint64> claimed = ClaimedVersion(loaded);
            // Its members were compared by the check that ran before.
            if (!claimed)
            {
                std::fprintf(stderr, "run: the data file holds no version of ours\n");
                return 1;
            }
            v = *claimed;
        }
    }
    catch (const StoreReadError& e)
    {
        std::fprintf(stderr, "run: %s\n", qPrintable(e.GetMessage()));
        return 1;
    }
    if (!Report(side, "loaded", v))
        return 2;
    for (qint64 i = 0; i < nCount; ++i)
    {
        const ItemStore next = BuildVersion(path, v + 1);
        QString error;
        if (!next.Save(&error))
        {
            std::fprintf(stderr, "run: saving version %lld failed: %s\n",
                         static_cast<long long>(v + 1), qPrintable(error));
            return 1;
        }
        ++v;
        if (!Report(side, "saved", v))
            return 2;
    }
    return 0;
}

int Check(const QString& path, qint64 last)
{
    const QFileInfo info(path);
    ItemStore loaded(path);
    std::optional<qint64> found;
    try
    {
        if (loaded.Load())
        {
            found = ClaimedVersion(loaded);
            if (!found)
            {
                std::printf("FAIL: the data file loads but is no version of ours\n");
                return 1;
            }
        }
        else if (info.exists())
        {
            std::printf("FAIL: the data file exists but cannot be opened\n");
            return 1;
        }
        else
            found = 0; // no file yet: what the first save replaces
    }
    catch (const StoreReadError& e)
    {
        std::printf("FAIL: the data file does not load: %s\n", qPrintable(e.GetMessage()));
        return 1;
    }
    if (*found != last && *found != last + 1)
    {
        std::printf("FAIL: the data file holds version %lld, the last saved was %lld\n",
                    static_cast<long long>(*found), static_cast<long long>(last));
        return 1;
    }
    if (*found > 0)
    {
        const std::string diff = FirstDifference(loaded, BuildVersion(path, *found));
        if (!diff.empty())
        {
            std::printf("FAIL: the data file claims version %lld but differs in %s\n",
                        static_cast<long long>(*found), diff.c_str());
            return 1;
        }
        struct stat st = {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & 077) != 0)
        {
            std::printf("FAIL: the data file is readable by others (mode %o)\n",
                        static_cast<unsigned>(st.st_mode & 07777));
            return 1;
        }
    }
    // What a start removes; anything else left beside the data file is a leak.
    const int nStale = RemoveStaleTemporaryFiles(path);
    const QStringList left =
        QDir(info.absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : left)
    {
        if (name != info.fileName())
        {
            std::printf("FAIL: %s is left beside the data file\n", qPrintable(name));
            return 1;
        }
    }
    if (nStale > 1)
    {
        std::printf("FAIL: %d stale temporary files, one save leaves at most one\n", nStale);
        return 1;
    }
    std::printf("ok version %lld stale %d\n", static_cast<long long>(*found), nStale);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: qk_crash_saver run FILE COUNT SIDEFILE\n"
                         "       qk_crash_saver check FILE LAST\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    qint64 n = 0;
    if (argc == 5 && std::strcmp(argv[1], "run") == 0 && ParseCount(argv[3], n))
        return Run(QFile::decodeName(argv[2]), n, argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "check") == 0 && ParseCount(argv[3], n))
        return Check(QFile::decodeName(argv[2]), n);
    return Usage();
}
