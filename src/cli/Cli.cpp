#include "Cli.h"

#include "DueReminder.h"
#include "QkVersion.h"
#include "TerminalInput.h"
#include "app/AppInfo.h"
#include "app/AppSettings.h"
#include "app/DataLocation.h"
#include "app/SecurityQuestion.h"
#include "render/Export.h"
#include "render/PageOutput.h"
#include "render/TextRender.h"
#include "store/Dates.h"
#include "store/ItemStore.h"
#include "store/PosixIo.h"
#include "store/RepeatRule.h"
#include "store/Utf8.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// The window program whose data file and settings the companion reads, whatever the
// companion's own file name.
constexpr char kWindowProgramName[] = "Quillkeeper";
constexpr char kCliName[] = "quillkeeper-cli";
constexpr char kVersion[] = QK_VERSION;

// Shown translated under the context "Cli", as is every message of the program (not its output).
constexpr char kUsage[] = QT_TRANSLATE_NOOP(
    "Cli", "Usage: quillkeeper-cli [--file PATH] COMMAND [OPTIONS]\n"
           "Reads Quillkeeper's data file and never changes it.\n"
           "\n"
           "Commands:\n"
           "  ls [--category NAME | --deleted | --all]\n"
           "                      one line per item in stored order: index, category, summary\n"
           "  show INDEX... [--reveal]\n"
           "                      each item as the text export writes it; passwords as ****\n"
           "                      unless --reveal\n"
           "  find KEYWORD        the items that Find lists, as ls prints them\n"
           "  due                 the items whose next due date is near; exit status 1 when\n"
           "                      there are any\n"
           "  due --notify [--wait SECONDS]\n"
           "                      the same items in a desktop notification instead, each\n"
           "                      once a day; a click on it (within SECONDS, 600 unless\n"
           "                      given) starts Quillkeeper. A locked or guarded data file\n"
           "                      only says that something may be due\n"
           "  export --html FILE | --text FILE\n"
           "                      writes what File > Export To writes\n"
           "\n"
           "Options:\n"
           "  --file PATH         read this data file\n"
           "  --json              ls, show, find and due print one JSON array of items\n"
           "                      (passwords as **** unless --reveal)\n"
           "  --reveal            show password values\n"
           "  --password-stdin    a locked data file's password is the first line of\n"
           "                      standard input (otherwise it is asked on the terminal)\n"
           "  --help              this text, and which data file is read\n"
           "  --version           the version\n"
           "\n"
           "Exit status: 0 done (due: nothing due), 1 due: something is due, 2 an error,\n"
           "3 due --notify: no session bus or no notification server.\n");

// What went wrong, for standard error.
class CFailure
{
public:
    explicit CFailure(QString strMessage) : m_strMessage(std::move(strMessage)) {}
    const QString& Message() const { return m_strMessage; }

private:
    QString m_strMessage;
};

// A command line that asks for what cannot be done.
class CUsageError : public CFailure
{
public:
    using CFailure::CFailure;
};

// Bytes to a stdio stream, for the renderers.
class CStreamOutput : public CPageOutput
{
public:
    explicit CStreamOutput(std::FILE* pStream) : m_pStream(pStream) {}
    using CPageOutput::Write;
    void Write(const char* pData, qsizetype nSize) override
    {
        // A short write is not reported here: it sets the stream's error flag, which RunCli tests
        // after the command has run.
        std::fwrite(pData, 1, static_cast<size_t>(nSize), m_pStream);
    }

private:
    // Borrowed from the caller and not closed here.
    std::FILE* m_pStream;
};

void Print(std::FILE* pStream, const QString& strText)
{
    const QByteArray bytes = EncodeUtf8(strText);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), pStream);
}

struct CommandLine
{
    QString strFile; // --file, empty for the window program's data file
    bool bJson = false;
    bool bReveal = false;
    bool bPasswordStdin = false;
    bool bHelp = false;
    bool bVersion = false;
    bool bNotify = false;
    std::optional<int> waitSeconds; // due --notify: how long a click is waited for
    QString strCommand;
    QStringList operands; // what follows the command that is no option
    // ls
    std::optional<QString> category;
    bool bDeleted = false;
    bool bAll = false;
    // export
    std::optional<QString> exportHtml;
    std::optional<QString> exportText;
};

CommandLine ParseCommandLine(const QStringList& args)
{
    CommandLine cl;
    bool bOptionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i)
    {
        const QString& arg = args[i];
        auto takeValue = [&](const QString& strOption) -> QString
        {
            const QString strPrefix = strOption + QLatin1Char('=');
            if (arg.startsWith(strPrefix))
                return arg.mid(strPrefix.size());
            if (i + 1 >= args.size())
                throw CUsageError(
                    QCoreApplication::translate("Cli", "option %1 needs a value").arg(strOption));
            return args[++i];
        };
        auto isOption = [&](const char* pszName)
        {
            const QString strName = QLatin1String(pszName);
            return arg == strName || arg.startsWith(strName + QLatin1Char('='));
        };
        if (bOptionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-"))
        {
            if (cl.strCommand.isEmpty())
                cl.strCommand = arg;
            else
                cl.operands << arg;
        }
        else if (arg == QLatin1String("--"))
            bOptionsEnded = true;
        else if (isOption("--file"))
            cl.strFile = takeValue(QStringLiteral("--file"));
        else if (arg == QLatin1String("--json"))
            cl.bJson = true;
        else if (arg == QLatin1String("--reveal"))
            cl.bReveal = true;
        else if (arg == QLatin1String("--password-stdin"))
            cl.bPasswordStdin = true;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            cl.bHelp = true;
        else if (arg == QLatin1String("--version"))
            cl.bVersion = true;
        else if (arg == QLatin1String("--notify"))
            cl.bNotify = true;
        else if (isOption("--wait"))
        {
            const QString strValue = takeValue(QStringLiteral("--wait"));
            bool ok = false;
            const int n = strValue.toInt(&ok);
            if (!ok || n < 0)
                throw CUsageError(
                    QCoreApplication::translate("Cli", "--wait takes a number of seconds, not %1")
                        .arg(strValue));
            cl.waitSeconds = n;
        }
        else if (isOption("--category"))
            cl.category = takeValue(QStringLiteral("--category"));
        else if (arg == QLatin1String("--deleted"))
            cl.bDeleted = true;
        else if (arg == QLatin1String("--all"))
            cl.bAll = true;
        else if (isOption("--html"))
            cl.exportHtml = takeValue(QStringLiteral("--html"));
        else if (isOption("--text"))
            cl.exportText = takeValue(QStringLiteral("--text"));
        else
            throw CUsageError(QCoreApplication::translate("Cli", "unknown option %1").arg(arg));
    }
    if (cl.bHelp || cl.bVersion)
        return cl;

    const QString& c = cl.strCommand;
    if (c.isEmpty())
        throw CUsageError(QCoreApplication::translate("Cli", "no command given"));
    if (c != u"ls" && c != u"show" && c != u"find" && c != u"due" && c != u"export")
        throw CUsageError(QCoreApplication::translate("Cli", "unknown command %1").arg(c));

    // Each option belongs to the commands that use it.
    auto refuse = [&](bool bGiven, const char* pszOption)
    {
        if (bGiven)
            throw CUsageError(QCoreApplication::translate("Cli", "%1 does not take %2")
                                  .arg(c, QLatin1String(pszOption)));
    };
    refuse(c != u"ls" && cl.category.has_value(), "--category");
    refuse(c != u"ls" && cl.bDeleted, "--deleted");
    refuse(c != u"ls" && cl.bAll, "--all");
    refuse(c != u"export" && cl.exportHtml.has_value(), "--html");
    refuse(c != u"export" && cl.exportText.has_value(), "--text");
    refuse(c == u"export" && cl.bJson, "--json");
    refuse(c == u"export" && cl.bReveal, "--reveal");
    refuse(c != u"due" && cl.bNotify, "--notify");
    // The reminder runs unattended: it shows no field and never asks for a password.
    auto refuseWithNotify = [&](bool bGiven, const char* pszOption)
    {
        if (cl.bNotify && bGiven)
            throw CUsageError(QCoreApplication::translate("Cli", "--notify does not take %1")
                                  .arg(QLatin1String(pszOption)));
    };
    refuseWithNotify(cl.bJson, "--json");
    refuseWithNotify(cl.bReveal, "--reveal");
    refuseWithNotify(cl.bPasswordStdin, "--password-stdin");
    if (!cl.bNotify && cl.waitSeconds.has_value())
        throw CUsageError(QCoreApplication::translate("Cli", "--wait goes with due --notify"));

    if (c == u"ls" && (cl.category.has_value() + cl.bDeleted + cl.bAll) > 1)
        throw CUsageError(
            QCoreApplication::translate("Cli", "ls takes one of --category, --deleted and --all"));
    if (c == u"export" && cl.exportHtml.has_value() == cl.exportText.has_value())
        throw CUsageError(
            QCoreApplication::translate("Cli", "export takes one of --html FILE and --text FILE"));
    if (c == u"show" && cl.operands.isEmpty())
        throw CUsageError(QCoreApplication::translate("Cli", "show needs at least one INDEX"));
    if (c == u"find" && cl.operands.size() != 1)
        throw CUsageError(QCoreApplication::translate("Cli", "find takes one KEYWORD"));
    if (c == u"find" && cl.operands.front().isEmpty())
        throw CUsageError(QCoreApplication::translate("Cli", "the KEYWORD is empty"));
    if ((c == u"ls" || c == u"due" || c == u"export") && !cl.operands.isEmpty())
        throw CUsageError(
            QCoreApplication::translate("Cli", "unexpected argument %1").arg(cl.operands.front()));
    return cl;
}

// The data file of the window program installed beside this program.
QString DefaultDataFile()
{
    const QString strProgram = ProgramPath();
    const QString strFolder = QFileInfo(strProgram).absolutePath();
    const QString strName = QString::fromLatin1(kWindowProgramName);
    const AppSettings settings(AppSettings::FilePathOf(strName));
    return LocateDataFile(settings, strFolder, strName);
}

// Asks a guarded file's question on the controlling terminal, the answer unechoed.
class CTerminalPrompt : public CSecurityAnswerPrompt
{
public:
    // The terminal is opened by its own name instead of through the standard streams, so a
    // question can still be asked while input or output is redirected, as in a pipe. Without a
    // controlling terminal the open fails and m_fd stays negative: test IsOpen before asking
    // anything.
    CTerminalPrompt() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~CTerminalPrompt() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns its descriptor; a copy would close it a second time.
    CTerminalPrompt(const CTerminalPrompt&) = delete;
    CTerminalPrompt& operator=(const CTerminalPrompt&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    std::optional<QString> AskAnswer(const QString& strQuestion) override
    {
        const QString strPrompt = QCoreApplication::translate(
            "Cli", "This data file is guarded by a security question.\n%1\nThe answer: ");
        const std::optional<secret::CGuardedBytes> answer =
            ReadQuietLine(m_fd, false, EncodeUtf8(strPrompt.arg(strQuestion)).toStdString());
        // The typing is not echoed, so without this line break whatever is printed next would
        // continue on the prompt's line.
        Say(QStringLiteral("\n"));
        if (!answer)
            return std::nullopt; // end of input: giving up
        // An empty answer is still an answer, unlike the end of input: it goes back to
        // AskSecurityQuestion to be compared and, when wrong, brings the question up again.
        if (answer->IsEmpty())
            return QString();
        const auto bytes = answer->Read();
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes.Data()),
                                 static_cast<qsizetype>(bytes.Size()));
    }

    // Asks for the password of the locked data file at strPath; bWrongBefore after a wrong
    // one. Empty at the end of input.
    std::optional<secret::CGuardedBytes> AskPassword(const QString& strPath, bool bWrongBefore)
    {
        if (bWrongBefore)
            Say(QCoreApplication::translate("Cli", "wrong password\n"));
        std::optional<secret::CGuardedBytes> password = ReadQuietLine(
            m_fd, false,
            EncodeUtf8(QCoreApplication::translate("Cli", "Password for %1: ").arg(strPath))
                .toStdString());
        Say(QStringLiteral("\n"));
        return password;
    }

private:
    void Say(const QString& strText)
    {
        const QByteArray bytes = EncodeUtf8(strText);
        WriteAll(m_fd, bytes.constData(),
                 bytes.size()); // a prompt that cannot be shown is not asked again
    }

    int m_fd;
};

// The password of a locked data file: the first line of standard input with
// --password-stdin, tried once; otherwise typed on the terminal, up to three times.
class CPasswordSource
{
public:
    explicit CPasswordSource(bool bFromStdin) : m_bFromStdin(bFromStdin) {}

    std::optional<secret::CGuardedBytes> Ask(const QString& strPath, bool bWrongBefore)
    {
        // Kept before the limit is tested, because the call that is turned away is the one that
        // tells how the last try went. With --password-stdin, the first call reads the line; if
        // that password is wrong, the second call records true here and returns nothing, and
        // Failure can then say "wrong password".
        m_bWrong = bWrongBefore;
        constexpr int kTerminalTries = 3;
        if (m_nAsked >= (m_bFromStdin ? 1 : kTerminalTries))
            return std::nullopt;
        ++m_nAsked;
        if (m_bFromStdin)
            return ReadQuietLine(STDIN_FILENO, true);
        // Opened at the first need and kept for the later tries, so a password from standard input
        // involves no terminal at all.
        if (!m_terminal)
            m_terminal.emplace();
        if (!m_terminal->IsOpen())
        {
            m_bNoTerminal = true;
            return std::nullopt;
        }
        return m_terminal->AskPassword(strPath, bWrongBefore);
    }

    // Why no password opened the file at strPath.
    QString Failure(const QString& strPath) const
    {
        // A wrong password is the most exact reason and is tested first. A terminal that did not
        // open comes next; the last text is left for input that ended before a password was given.
        if (m_bWrong)
            return QCoreApplication::translate("Cli", "wrong password for the data file %1")
                .arg(strPath);
        if (m_bNoTerminal)
            return QCoreApplication::translate("Cli",
                                               "the data file %1 is locked with a password; type "
                                               "it on a terminal or give it with "
                                               "--password-stdin")
                .arg(strPath);
        return QCoreApplication::translate("Cli", "no password was given for the data file %1")
            .arg(strPath);
    }

private:
    bool m_bFromStdin;
    int m_nAsked = 0;
    bool m_bWrong = false;
    bool m_bNoTerminal = false;
    std::optional<CTerminalPrompt> m_terminal;
};

// A line of `ls`: no tab or line break of a text may split it.
QString OneLine(const QString& strText)
{
    QString strLine = strText;
    for (QChar& ch : strLine)
    {
        // Replaced one for one, so the text keeps its length: "a", tab, "b" becomes "a b". The tab
        // matters most, since ListLine separates its columns with it.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = QLatin1Char(' ');
    }
    return strLine;
}

QJsonValue DateValue(Timestamp t)
{
    // An empty result becomes a JSON null, so a reader of the output finds "no date" and not an
    // empty string to parse.
    const QString strDate = FormatDate(t, QStringLiteral("%Y-%m-%d"));
    return strDate.isEmpty() ? QJsonValue() : QJsonValue(strDate);
}

// The items a command prints, with their indexes in the data file, in stored order.
struct Selection
{
    // During the scan this grows in step with items, or with lineEnds when only lines are kept, so
    // entry k of each belongs to the same item. The result for due carries its lines without
    // lineEnds and categories, which serve only to pick those lines out.
    std::vector<int> indexes;
    std::vector<ItemRecord> items;   // --json and show: the whole items
    QByteArray lines;                // otherwise their lines, one after the other,
    std::vector<qsizetype> lineEnds; // made while reading
    std::vector<QString> categories; // due without --json: each line's category
    int nCount = 0;                  // items in the data file
    QString strMissing;              // show: the first index asked for that the file does not hold
};

// Turns one item into the object that --json prints. nIndex counts from 0 as in the store, while
// the "index" written out counts from 1, the number that show takes back.
QJsonObject ItemJson(const ItemStore& store, int nIndex, const ItemRecord& item,
                     Timestamp tThreshold, bool bReveal)
{
    QJsonArray fields;
    for (const LabeledField& field : item.m_fields)
    {
        // An empty password is written as empty and not as ****, so the output still tells whether
        // one is set.
        const bool bMasked =
            !bReveal && field.m_strLabel == u"Password" && !field.m_strValue.isEmpty();
        fields.append(QJsonObject{
            {QStringLiteral("label"), field.m_strLabel},
            {QStringLiteral("value"), bMasked ? QStringLiteral("****") : field.m_strValue}});
    }
    // The repeat rule as written, and where Mark Done in the window would put the due date.
    const QString* pRepeat = RepeatValueOf(item);
    // Only worked out, for the present moment, on an item that stays as it is; nothing is marked
    // done.
    const NextDue afterDone = DueAfterDone(item, CurrentTime());
    return QJsonObject{
        {QStringLiteral("index"), nIndex + 1},
        {QStringLiteral("category"), item.m_strCategory},
        {QStringLiteral("summary"), item.m_strSummary},
        {QStringLiteral("deleted"), item.m_bDeleted != 0},
        {QStringLiteral("hasNextDue"), item.m_bHasNextDue != 0},
        {QStringLiteral("nextDue"),
         item.m_bHasNextDue != 0 ? DateValue(item.m_tNextDue) : QJsonValue()},
        {QStringLiteral("due"),
         store.GetDueState(item, tThreshold) == ItemStore::DueState::DueSoon},
        {QStringLiteral("created"), DateValue(item.m_tCreated)},
        {QStringLiteral("repeat"), pRepeat ? QJsonValue(*pRepeat) : QJsonValue()},
        {QStringLiteral("nextDueAfterDone"),
         afterDone.bHasNext ? DateValue(afterDone.tNext) : QJsonValue()},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("description"), item.m_strDescription},
    };
}

QByteArray ListLine(int nIndex, const ItemRecord& item)
{
    // The index is printed counting from 1, so nIndex 0 gives a line starting with "1". Category
    // and summary go into one arg call on purpose: both places are filled at once, and a "%3" that
    // happens to stand in a category is not replaced by the summary.
    return EncodeUtf8(QStringLiteral("%1\t%2\t%3\n")
                          .arg(nIndex + 1)
                          .arg(OneLine(item.m_strCategory), OneLine(item.m_strSummary)));
}

// The three ways out mirror the choice made by bLines in SelectItems: JSON and show read
// sel.items, the rest read sel.lines. Change both together, or a member that was never filled gets
// printed.
void PrintSelection(const ItemStore& store, const Selection& sel, const CommandLine& cl,
                    std::FILE* out)
{
    if (cl.bJson)
    {
        // One threshold serves the whole array, so the "due" values in it are judged against the
        // same moment. With nothing selected the array is still printed, empty, and the output
        // stays valid JSON.
        const Timestamp tThreshold = DueSoonThreshold(CurrentTime());
        QJsonArray array;
        for (size_t k = 0; k < sel.items.size(); ++k)
            array.append(ItemJson(store, sel.indexes[k], sel.items[k], tThreshold, cl.bReveal));
        const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
        return;
    }
    if (cl.strCommand == u"show")
    {
        CStreamOutput output(out);
        for (const ItemRecord& item : sel.items)
            WriteItemText(output, item, !cl.bReveal);
        return;
    }
    std::fwrite(sel.lines.constData(), 1, static_cast<size_t>(sel.lines.size()), out);
}

// Reads the whole data file in one pass over one open file (Load, or a scan): a save of the
// window program renames a new file into place and cannot change what this open reads.
// passwordFailure says why, when a password was asked for and not given.
template <typename Read, typename Why>
void ReadOrFail(ItemStore& store, Read read, Why passwordFailure)
{
    const QString& strPath = store.GetFilePath();
    // Read-only: the password of a locked file is dropped once it is open.
    store.SetReadOnly();
    try
    {
        if (read())
            return;
    }
    catch (const PasswordNotGiven&)
    {
        throw CFailure(passwordFailure());
    }
    catch (const StoreReadError& e)
    {
        throw CFailure(QCoreApplication::translate("Cli", "the data file %1 is damaged: %2")
                           .arg(strPath, e.GetMessage()));
    }
    catch (const DataFileOpenError& e)
    {
        throw CFailure(QCoreApplication::translate("Cli", "cannot read the data file %1: %2")
                           .arg(e.GetPath(), e.GetReason()));
    }
    throw CFailure(QCoreApplication::translate("Cli", "there is no data file at %1").arg(strPath));
}

// ReadOrFail with the password of a locked file from standard input or the terminal.
template <typename Read>
void ReadStore(ItemStore& store, bool bPasswordStdin, Read read)
{
    auto passwords = std::make_shared<CPasswordSource>(bPasswordStdin);
    store.SetPasswordPrompt([passwords](const QString& strFile, bool bWrongBefore)
                            { return passwords->Ask(strFile, bWrongBefore); });
    ReadOrFail(store, read, [&] { return passwords->Failure(store.GetFilePath()); });
}

// Reads the data file once, item by item, keeping what the command prints: no item is kept
// that is not printed, and for a line only the line, so a search of a large file costs little
// more than reading it.
Selection SelectItems(ItemStore& store, const CommandLine& cl)
{
    Selection sel;
    const QString& c = cl.strCommand;
    std::vector<int> wanted; // show: the indexes asked for, 0-based
    if (c == u"show")
    {
        // The operands are checked before the file is opened, so "show 0" or "show x" fails
        // without a password being asked for. "show 3" stores 2. Whether an index is too large is
        // known only after the scan.
        for (const QString& strIndex : cl.operands)
        {
            bool ok = false;
            const int n = strIndex.toInt(&ok);
            if (!ok || n < 1)
                throw CUsageError(QCoreApplication::translate("Cli", "no item %1").arg(strIndex));
            wanted.push_back(n - 1);
        }
    }
    // Folded once here instead of once per item; MatchesKeyword is given the folded form.
    const QString strFolded = c == u"find" ? FoldKeyword(cl.operands.front()) : QString();
    const Timestamp tThreshold = DueSoonThreshold(CurrentTime());

    // Whether the command prints an item.
    auto keep = [&](int nIndex, const ItemRecord& item)
    {
        if (c == u"show")
            return std::find(wanted.begin(), wanted.end(), nIndex) != wanted.end();
        if (c == u"find")
            return item.MatchesKeyword(strFolded); // as Find: deleted items too
        // These are the tests the item can answer by itself; the category is left for the pass
        // after the scan. A date exactly on the threshold counts as due.
        if (c == u"due")
            return item.m_bDeleted == 0 && item.m_bHasNextDue != 0 && item.m_tNextDue <= tThreshold;
        if (cl.bAll)
            return true;
        if (cl.bDeleted)
            return item.m_bDeleted != 0;
        // The name must match exactly, and the deleted mark is not consulted; only plain ls,
        // below, leaves deleted items out.
        if (cl.category)
            return item.m_strCategory == *cl.category;
        return item.m_bDeleted == 0;
    };
    // True for ls, find and due without --json. Show needs whole items for WriteItemText, and JSON
    // needs them for their fields.
    const bool bLines = !cl.bJson && c != u"show";
    ReadStore(store, cl.bPasswordStdin,
              [&]
              {
                  return store.ScanItems(
                      [&](int nIndex, const ItemRecord& item)
                      {
                          // Set before the filter, so it ends as the number of items in the file
                          // and not of those kept: after index 6 it is 7. The message about a
                          // missing index quotes it.
                          sel.nCount = nIndex + 1;
                          if (!keep(nIndex, item))
                              return;
                          sel.indexes.push_back(nIndex);
                          if (!bLines)
                          {
                              sel.items.push_back(item);
                              return;
                          }
                          // Only the line is printed: the item is not kept.
                          sel.lines += ListLine(nIndex, item);
                          // Taken after the line was added, so it is the offset just past that
                          // line.
                          sel.lineEnds.push_back(sel.lines.size());
                          // Kept apart from the line because OneLine may have changed the name
                          // there, and the lookup needs the name as stored.
                          if (c == u"due")
                              sel.categories.push_back(item.m_strCategory);
                      });
              });

    if (c == u"due")
    {
        // Only now are the category names known: an item of an unknown category is never due.
        // A line's item passed every other test: it is due when its category is known.
        Selection due;
        due.nCount = sel.nCount;
        for (size_t k = 0; k < sel.indexes.size(); ++k)
        {
            const bool bDue = bLines ? store.FindCategory(sel.categories[k]) >= 0
                                     : store.GetDueState(sel.items[k], tThreshold) ==
                                           ItemStore::DueState::DueSoon;
            if (!bDue)
                continue;
            due.indexes.push_back(sel.indexes[k]);
            if (bLines)
            {
                // A line begins where the one before it ended. With lineEnds 10 and 25, k = 1
                // copies 15 bytes starting at offset 10.
                const qsizetype nBegin = k == 0 ? 0 : sel.lineEnds[k - 1];
                due.lines.append(
                    QByteArrayView(sel.lines).sliced(nBegin, sel.lineEnds[k] - nBegin));
            }
            else
                due.items.push_back(std::move(sel.items[k]));
        }
        return due;
    }
    if (c == u"show")
    {
        // In the order asked; an index asked twice is shown twice.
        Selection ordered;
        ordered.nCount = sel.nCount;
        for (size_t w = 0; w < wanted.size(); ++w)
        {
            // The scan found the items in stored order, so each is looked up again: "show 5 2"
            // leaves indexes 1 and 4 in sel, and this loop puts them out as 4 and 1.
            const auto it = std::find(sel.indexes.begin(), sel.indexes.end(), wanted[w]);
            if (it == sel.indexes.end())
            {
                // wanted received one entry per operand, so w also finds the text as the user
                // typed it. The miss is only recorded here; RunCommand throws for it once the
                // security question is answered.
                ordered.strMissing = cl.operands[static_cast<qsizetype>(w)];
                break;
            }
            ordered.indexes.push_back(wanted[w]);
            // Copied and not moved, because a repeated index needs the same item again.
            ordered.items.push_back(sel.items[static_cast<size_t>(it - sel.indexes.begin())]);
        }
        return ordered;
    }
    return sel;
}

void CheckSecurityQuestion(const ItemStore& store)
{
    // AskSecurityQuestion makes this test too, but here it comes before the terminal is opened: an
    // unguarded file must stay readable where there is no terminal, as in a scheduled job.
    if (store.m_bSecurityEnabled == 0)
        return;
    CTerminalPrompt prompt;
    if (!prompt.IsOpen())
        throw CFailure(QCoreApplication::translate("Cli",
                                                   "the data file %1 is guarded by a security "
                                                   "question; answer it from a terminal")
                           .arg(store.GetFilePath()));
    if (!AskSecurityQuestion(store, prompt))
        throw CFailure(
            QCoreApplication::translate("Cli", "the security question was not answered"));
}

// due --notify: the items the next-due message of the window lists (whatever their
// category), read without keeping any item. Nothing is printed: item texts stay out of the
// service manager's journal.
int RunReminder(ItemStore& store, const CommandLine& cl, std::FILE* err)
{
    DueReminderInput input;
    input.strDataFile = QFileInfo(store.GetFilePath()).absoluteFilePath();
    const Timestamp tThreshold = DueSoonThreshold(CurrentTime());
    // A locked file is never opened: the prompt gives up at once, before anything is read.
    store.SetPasswordPrompt([](const QString&, bool) -> std::optional<secret::CGuardedBytes>
                            { return std::nullopt; });
    ReadOrFail(
        store,
        [&]
        {
            try
            {
                return store.ScanItems(
                    [&](int, const ItemRecord& item)
                    {
                        if (ItemStore::IsReminderDue(item, tThreshold))
                            input.items.push_back({OneLine(item.m_strSummary), item.m_tNextDue});
                    });
            }
            catch (const PasswordNotGiven&)
            {
                input.closed = DueReminderInput::Closed::Locked;
                return true;
            }
        },
        [] { return QString(); });
    if (input.closed == DueReminderInput::Closed::No && store.m_bSecurityEnabled != 0)
    {
        input.closed = DueReminderInput::Closed::Guarded;
        input.items.clear();
    }

    // The bus needs an application object and its event loop, for the answer to a click.
    static int s_nArgc = 1;
    static char s_szName[] = "quillkeeper-cli";
    static char* s_argv[] = {s_szName, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(s_nArgc, s_argv);
    constexpr int kDefaultWaitSeconds = 600;
    const DueReminderResult result =
        RunDueReminder(input, cl.waitSeconds.value_or(kDefaultWaitSeconds));
    if (!result.strMessage.isEmpty())
        Print(err, QStringLiteral("%1: %2\n").arg(QLatin1String(kCliName), result.strMessage));
    return result.nStatus;
}

int RunCommand(const CommandLine& cl, std::FILE* out, std::FILE* err)
{
    ItemStore store(cl.strFile.isEmpty() ? DefaultDataFile() : cl.strFile);
    if (cl.bNotify)
        return RunReminder(store, cl, err);

    if (cl.strCommand == u"export")
    {
        ReadStore(store, cl.bPasswordStdin, [&] { return store.Load(); });
        CheckSecurityQuestion(store);
        const bool bHtml = cl.exportHtml.has_value();
        const ExportResult result = ExportStore(store, bHtml ? *cl.exportHtml : *cl.exportText,
                                                bHtml ? ExportFormat::Html : ExportFormat::Text);
        if (!result.Succeeded())
            throw CFailure(result.m_strMessage);
        return kExitOk;
    }

    const Selection sel = SelectItems(store, cl);
    // Nothing of a guarded file is shown, not even a wrong index's message, before the answer.
    CheckSecurityQuestion(store);
    if (!sel.strMissing.isEmpty())
        throw CUsageError(QCoreApplication::translate("Cli", "no item %1 (the data file holds %2)")
                              .arg(sel.strMissing)
                              .arg(sel.nCount));
    PrintSelection(store, sel, cl, out);
    return cl.strCommand == u"due" && !sel.indexes.empty() ? kExitDue : kExitOk;
}
} // namespace

int RunCli(const QStringList& args, std::FILE* out, std::FILE* err)
{
    auto fail = [&](const QString& strMessage)
    {
        Print(err, QStringLiteral("%1: %2\n").arg(QLatin1String(kCliName), strMessage));
        return kExitError;
    };
    CommandLine cl;
    try
    {
        cl = ParseCommandLine(args);
    }
    catch (const CUsageError& e)
    {
        fail(e.Message());
        Print(
            err,
            QCoreApplication::translate("Cli", "Try '%1 --help'.\n").arg(QLatin1String(kCliName)));
        return kExitError;
    }

    if (cl.bHelp)
    {
        Print(out, QCoreApplication::translate("Cli", kUsage));
        const QString strFile = cl.strFile.isEmpty() ? DefaultDataFile() : cl.strFile;
        Print(out, QCoreApplication::translate("Cli", "\nData file: %1%2\n")
                       .arg(strFile, QFileInfo::exists(strFile)
                                         ? QString()
                                         : QCoreApplication::translate("Cli", " (not there)")));
        return kExitOk;
    }
    if (cl.bVersion)
    {
        Print(out, QStringLiteral("%1 %2\n").arg(QLatin1String(kCliName), QLatin1String(kVersion)));
        return kExitOk;
    }

    int nStatus;
    try
    {
        nStatus = RunCommand(cl, out, err);
    }
    catch (const CFailure& e)
    {
        return fail(e.Message());
    }
    if (std::fflush(out) != 0 || std::ferror(out))
        return fail(QCoreApplication::translate("Cli", "cannot write the output: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return nStatus;
}
