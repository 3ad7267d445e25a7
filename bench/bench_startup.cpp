// The whole program as a process, for timing from outside (bench/startup.sh runs it with
// farm-bench against sqlite3): it builds the main window over a data file as the program does,
// shows it, closes it as soon as it is shown, and ends. Message boxes are answered at once, so
// the next-due message of a start-up costs what building it costs, not a user's wait.
//
//   bench_startup make FILE COUNT [none-due] [zanzibar] [locked]   writes a generated data file
//                                                         (locked: with the password the
//                                                         "open" command types ahead)
//   bench_startup sql FILE COUNT [none-due] [zanzibar]    writes the same records as SQL
//                                                         for sqlite3
//   (none-due: no item has a next due date; zanzibar: every 100th item's description ends
//   with "ZanZibar", 1,000 hits at 100,000 items)
//   bench_startup open FILE                    starts, shows the window, closes, ends
//
// "open" prints how long the program took from the close to the end of main (its exit).
#include "BenchData.h"

#include "app/AppSettings.h"
#include "res/Resource.h"
#include "store/AgeFormat.h"
#include "store/ItemStore.h"
#include "ui/ModalHost.h"
#include "ui/PasswordDlg.h"
#include "ui/QuillkeeperDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

// The password of the locked files this program makes and opens.
secret::CGuardedBytes BenchPassword()
{
    static const char kPassword[] = "bench password";
    return secret::GuardedCopy(kPassword, sizeof kPassword - 1);
}

// Answers every message box at once; any other modal run is cancelled.
class CAnswerAtOnce : public IModalHost
{
public:
    // The password of a locked file is typed ahead; any other dialog is cancelled.
    int RunDialog(CDialog& dialog) override
    {
        auto* pPassword = dynamic_cast<CPasswordDlg*>(&dialog);
        if (!pPassword)
            return IDCANCEL;
        pPassword->m_password = BenchPassword();
        return IDOK;
    }
    int ShowMessageBox(const MessageBoxRequest& r) override
    {
        return r.buttons == MsgButtons::YesNo ? IDNO : IDOK;
    }
    QString PickFolder(const FileDialogRequest&) override { return {}; }
    QString PickSaveFile(const FileDialogRequest&) override { return {}; }
    void PrintPreview(QWidget*, QTextDocument&) override {}
    bool OpenUrl(const QUrl&) override { return false; }
};

QString SqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// The records as one table: the item's texts and dates, its fields in one text.
bool WriteSql(const ItemStore& store, const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "BEGIN;\nCREATE TABLE items(category TEXT, summary TEXT, has_next_due INT, next_due INT,"
           " fields TEXT, created INT, description TEXT);\n";
    for (const ItemRecord& item : store.m_items)
    {
        QString fields;
        for (const LabeledField& f : item.m_fields)
            fields += f.m_strLabel + u'=' + f.m_strValue + u'\n';
        out << "INSERT INTO items VALUES(" << SqlText(item.m_strCategory) << ','
            << SqlText(item.m_strSummary) << ',' << item.m_bHasNextDue << ',' << item.m_tNextDue
            << ',' << SqlText(fields) << ',' << item.m_tCreated << ','
            << SqlText(item.m_strDescription) << ");\n";
    }
    out << "COMMIT;\n";
    return out.status() == QTextStream::Ok;
}

int Open(int argc, char** argv, const QString& strDataFile)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    {
        AppSettings settings;
        settings.WriteDataLocationOption(1);
        settings.WriteDataLocationPath(QFileInfo(strDataFile).absolutePath());
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point closed;
    {
        QApplication app(argc, argv);
        CAnswerAtOnce host;
        ScopedModalHost install(host);
        CQuillkeeperDlg dlg;
        if (!dlg.Create())
            return 3;
        dlg.show();
        QTimer::singleShot(0, &dlg,
                           [&]
                           {
                               closed = Clock::now();
                               dlg.close();
                           });
        app.exec();
        dlg.AbandonDataForExit(); // as the program does once its window ended
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - closed).count();
    std::printf("exit after the close: %.1f ms\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && (std::strcmp(argv[1], "make") == 0 || std::strcmp(argv[1], "sql") == 0))
    {
        ItemStore store = MakeBenchStore(std::atoi(argv[3]), QString::fromLocal8Bit(argv[2]));
        for (int a = 4; a < argc; ++a)
        {
            if (std::strcmp(argv[a], "none-due") == 0)
                for (ItemRecord& item : store.m_items)
                    item.m_bHasNextDue = 0;
            // A keyword that every 100th item carries in its description, in mixed case.
            if (std::strcmp(argv[a], "locked") == 0)
                store.SetPassword(BenchPassword(), age::kNewWorkFactor);
            if (std::strcmp(argv[a], "zanzibar") == 0)
                for (int i = 0; i < store.GetItemCount(); i += 100)
                    store.GetItem(i).m_strDescription += QStringLiteral(" ZanZibar");
        }
        if (std::strcmp(argv[1], "sql") == 0)
            return WriteSql(store, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        return store.Save() ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "open") == 0)
        return Open(argc, argv, QString::fromLocal8Bit(argv[2]));
    std::fprintf(
        stderr,
        "usage: bench_startup make|sql FILE COUNT [none-due] [zanzibar] [locked] | open FILE\n");
    return 2;
}
