// The main window at 100,000 items: filling the list for the "All" view, refreshing a
// one-category view, rewriting the preview page for 1,000 and 10,000 selected rows and for all
// rows, a find with 1,000 hits, sorting by either column, and the HTML export.
//
// The preview is measured in parts. UpdatePreview writes the page file, then has the pane
// read it. "PreviewPageWrite" runs UpdatePreview with a pane that does not load anything put
// in place of the window's pane for the run, so it times the page write alone (selection
// walk, rendering, file). "PreviewPageLoad" times the window's own pane reading the page
// just written, as UpdatePreview has it do for the same page (reload, then the history
// cleared); the pane lays the rest of a long page out in later event-loop steps, reported
// apart as rest_of_layout_ms (forced at once here, except at all rows). "UpdatePreview" is
// the whole call with the window's own pane, for comparison with the sum of the two; at all
// rows it would be the write plus the load, close to a minute, and is left out.
//
// The program runs on the offscreen platform with every per-user folder pointed at a
// temporary folder, so it needs no display and touches none of the user's files.
#include "BenchData.h"

#include "app/AppInfo.h"
#include "app/AppSettings.h"
#include "res/Resource.h"
#include "store/FileIdentity.h"
#include "store/ItemStore.h"
#include "store/Timestamp.h"
#include "ui/FindDlg.h"
#include "ui/MessageBox.h"
#include "ui/ModalHost.h"
#include "ui/QuillkeeperDlg.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int kItems = 100000;
// 2026-03-14 09:26:53 in Berlin: about half of the items' next due dates lie ahead.
constexpr Timestamp kNow = 1773476813;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Answers every modal run without showing anything: OK to messages, No to questions,
// Cancel to dialogs and pickers; but the find dialog gives m_strKeyword when one is set, and
// the save-file picker m_strSavePath when one is set.
class CBenchHost : public IModalHost
{
public:
    int RunDialog(CDialog& dlg) override
    {
        if (auto* pFind = dynamic_cast<CFindDlg*>(&dlg); pFind && !m_strKeyword.isEmpty())
        {
            pFind->m_strKeyword = m_strKeyword;
            return IDOK;
        }
        ++m_nOther;
        return IDCANCEL;
    }
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        ++m_nBoxes;
        // A box of named choices: m_nChoice when set, else its default.
        if (!request.choices.empty())
            return m_nChoice >= 0
                       ? m_nChoice
                       : request.choices[static_cast<size_t>(request.nDefaultChoice)].nResult;
        return request.buttons == MsgButtons::YesNo ? IDNO : IDOK;
    }
    QString PickFolder(const FileDialogRequest&) override
    {
        ++m_nOther;
        return QString();
    }
    QString PickSaveFile(const FileDialogRequest&) override
    {
        if (!m_strSavePath.isEmpty())
            return m_strSavePath;
        ++m_nOther;
        return QString();
    }
    void PrintPreview(QWidget*, QTextDocument&) override { ++m_nOther; }
    bool OpenUrl(const QUrl&) override
    {
        ++m_nOther;
        return false;
    }

    int m_nBoxes = 0;
    int m_nOther = 0;
    int m_nChoice = -1;
    QString m_strKeyword;
    QString m_strSavePath;
};

// A pane that takes every address and loads nothing.
class CNoLoadBrowser : public QTextBrowser
{
protected:
    void doSetSource(const QUrl&, QTextDocument::ResourceType) override {}
};

// The main window over a data file of kItems items in a temporary folder, built and
// initialised as the program does before showing it.
struct Window
{
    CScopedClock clock{kNow};
    QTemporaryDir dir;
    CBenchHost host;
    ScopedModalHost install{host};
    std::unique_ptr<CQuillkeeperDlg> dlg;
    CNoLoadBrowser noLoad;

    Window()
    {
        AppSettings settings;
        settings.WriteDataLocationOption(1);
        settings.WriteDataLocationPath(dir.path());
        settings.WriteWindowPosition(QPoint(0, 0));
        MakeBenchStore(kItems, dir.filePath(DataFileName())).Save();
        dlg = std::make_unique<CQuillkeeperDlg>();
        if (!dlg->Create())
            return;
        dlg->show();
        dlg->activateWindow();
        if (!QTest::qWaitForWindowExposed(dlg.get()))
            std::fprintf(stderr, "the main window was not exposed\n");
    }
    ~Window()
    {
        if (host.m_nOther != 0)
            std::fprintf(stderr, "%d unexpected dialog(s) or picker(s) were answered\n",
                         host.m_nOther);
    }

    bool Ready() const
    {
        return dlg && dlg->IsCreated() && dlg->GetStore().GetItemCount() == kItems;
    }

    // The "All" view with row 0 selected, as at start.
    void ShowAll()
    {
        dlg->m_cbCategory->setCurrentIndex(0);
        dlg->FillItemList();
        QCoreApplication::processEvents();
    }

    // Selects the first nRows rows (all of them for kItems) as Shift+click or Ctrl+A does:
    // one selection change, which rewrites the page once.
    void SelectRows(int nRows)
    {
        if (nRows >= dlg->GetListModel().GetRowCount())
        {
            dlg->m_listItems->selectAll();
            return;
        }
        CItemListModel& model = dlg->GetListModel();
        const QItemSelection range(model.index(0, 0),
                                   model.index(nRows - 1, model.columnCount() - 1));
        dlg->m_listItems->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    }
};

std::unique_ptr<Window> g_window;

Window* Open(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<Window>();
    if (!g_window->Ready())
    {
        state.SkipWithError("the main window could not be built over the bench data");
        return nullptr;
    }
    return g_window.get();
}

// Puts the loading-free pane in place of the window's pane for its life.
class ScopedNoLoadPane
{
public:
    explicit ScopedNoLoadPane(Window& w)
        : m_dlg(*w.dlg), m_pReal(w.dlg->GetPreviewPane().SetBrowser(&w.noLoad))
    {
    }
    ~ScopedNoLoadPane() { m_dlg.GetPreviewPane().SetBrowser(m_pReal); }
    ScopedNoLoadPane(const ScopedNoLoadPane&) = delete;
    ScopedNoLoadPane& operator=(const ScopedNoLoadPane&) = delete;

private:
    CQuillkeeperDlg& m_dlg;
    QTextBrowser* m_pReal;
};

// The "All" view, then nRows rows selected; the page for them is written by the pane that
// does not load, so that setting up costs no page load. False when the selection is not it.
bool SetUpSelection(Window& w, int nRows)
{
    w.ShowAll();
    ScopedNoLoadPane pane(w);
    w.SelectRows(nRows);
    return static_cast<int>(w.dlg->GetSelectedRows().size()) == nRows;
}

// Times a list call, then lets the view do what follows it (the delayed relayout and the
// paint), reported apart as then_events_ms; also reports the rows the list then has.
template <typename Call>
void TimeListCall(benchmark::State& state, Window& w, Call call)
{
    double events = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        call();
        const auto b = Clock::now();
        QCoreApplication::processEvents();
        const auto c = Clock::now();
        state.SetIterationTime(Seconds(a, b));
        events += Seconds(b, c);
    }
    state.counters["rows"] = w.dlg->GetListModel().GetRowCount();
    state.counters["then_events_ms"] = events * 1e3 / static_cast<double>(state.iterations());
}

void BM_FillItemList_All(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    w->ShowAll();
    TimeListCall(state, *w, [w] { w->dlg->FillItemList(); });
    state.SetItemsProcessed(state.iterations() * w->dlg->GetListModel().GetRowCount());
}
BENCHMARK(BM_FillItemList_All)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RefreshItemList_OneCategory(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    // "- <first category>", picked without the selector's signal so that only the timed
    // call refreshes.
    w->dlg->m_cbCategory->setCurrentIndex(1);
    w->dlg->RefreshItemList();
    QCoreApplication::processEvents();
    TimeListCall(state, *w, [w] { w->dlg->RefreshItemList(); });
    // Every item is looked at; the rows are those of the category.
    state.SetItemsProcessed(state.iterations() * kItems);
    w->ShowAll();
}
BENCHMARK(BM_RefreshItemList_OneCategory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The window with the first state.range(0) rows selected; null (and the benchmark skipped)
// when that cannot be done.
Window* OpenWithSelection(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return nullptr;
    if (!SetUpSelection(*w, static_cast<int>(state.range(0))))
    {
        state.SkipWithError("the rows could not be selected");
        return nullptr;
    }
    return w;
}

void BM_PreviewPageWrite(benchmark::State& state)
{
    Window* w = OpenWithSelection(state);
    if (!w)
        return;
    ScopedNoLoadPane pane(*w);
    const QString path = w->dlg->GetPreviewPath();
    double seconds = 0;
    for (auto _ : state)
    {
        const int nWrites = w->dlg->GetPreviewWriteCount();
        const auto a = Clock::now();
        w->dlg->UpdatePreview();
        w->dlg->WaitForPreviewPage(); // a large selection's page is written on a thread
        const auto b = Clock::now();
        if (w->dlg->GetPreviewWriteCount() != nWrites + 1 || w->dlg->GetPreviewAddress() != path)
        {
            state.SkipWithError("the page was not written");
            return;
        }
        state.SetIterationTime(Seconds(a, b));
        seconds += Seconds(a, b);
    }
    const qint64 size = QFileInfo(path).size();
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["page_MB"] = size / 1e6;
    state.counters["MB_per_s"] = static_cast<double>(state.iterations()) * size / 1e6 / seconds;
}
BENCHMARK(BM_PreviewPageWrite)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_PreviewPageWrite)
    ->Arg(kItems)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5);

void BM_PreviewPageLoad(benchmark::State& state)
{
    Window* w = OpenWithSelection(state);
    if (!w)
        return;
    const bool bLayoutAll = state.range(1) != 0;
    QTextBrowser* pane = w->dlg->m_wndBrowser;
    const QUrl url = QUrl::fromLocalFile(w->dlg->GetPreviewPath());
    if (pane->source() != url)
    {
        state.SkipWithError("the pane does not show the page");
        return;
    }
    const qint64 size = QFileInfo(w->dlg->GetPreviewPath()).size();
    double rest = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        pane->reload();
        pane->clearHistory();
        const auto b = Clock::now();
        // The rest of the page's layout, which the pane would do in later event-loop steps.
        if (bLayoutAll)
            benchmark::DoNotOptimize(pane->document()->documentLayout()->documentSize());
        const auto c = Clock::now();
        state.SetIterationTime(Seconds(a, b));
        rest += Seconds(b, c);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["page_MB"] = size / 1e6;
    if (bLayoutAll)
        state.counters["rest_of_layout_ms"] = rest * 1e3 / static_cast<double>(state.iterations());
    state.counters["blocks"] = pane->document()->blockCount();
    w->ShowAll();
}
// Arguments: rows selected, whether the rest of the layout is forced and timed apart. At all
// rows one load takes most of a minute and several GB, and laying the rest out takes several
// minutes more, so that is one iteration of the load alone.
// The pane loads the page file only up to kPreviewPartItems selected rows; beyond, it shows a
// part (BM_SelectAll).
BENCHMARK(BM_PreviewPageLoad)
    ->Args({CQuillkeeperDlg::kPreviewPartItems, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_UpdatePreview(benchmark::State& state)
{
    Window* w = OpenWithSelection(state);
    if (!w)
        return;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        w->dlg->UpdatePreview();
        const auto b = Clock::now();
        state.SetIterationTime(Seconds(a, b));
    }
    state.counters["page_MB"] = QFileInfo(w->dlg->GetPreviewPath()).size() / 1e6;
    w->ShowAll();
}
BENCHMARK(BM_UpdatePreview)
    ->Arg(CQuillkeeperDlg::kPreviewPartItems)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The resident memory of this process, in bytes.
double ResidentBytes()
{
    long nPages = 0, nResident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &nPages, &nResident) != 2)
            nResident = 0;
        std::fclose(f);
    }
    return static_cast<double>(nResident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Ctrl+A in the list of all items: from the selection until the window has handled every
// event that followed, that is until it answers input again. The page file is then still being
// written on its own thread; resident memory is read at that moment, against one row selected.
void BM_SelectAll(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    double growth = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        w->ShowAll();
        w->dlg->WaitForPreviewPage();
        const double before = ResidentBytes();
        state.ResumeTiming();
        const auto a = Clock::now();
        w->SelectRows(kItems);
        QCoreApplication::processEvents();
        const auto b = Clock::now();
        state.SetIterationTime(Seconds(a, b));
        growth = std::max(growth, ResidentBytes() - before);
        state.PauseTiming();
        w->dlg->WaitForPreviewPage();
        state.ResumeTiming();
    }
    if (static_cast<int>(w->dlg->GetSelectedRows().size()) != kItems)
        state.SkipWithError("not every row was selected");
    state.counters["rss_growth_MB"] = growth / 1e6;
    w->ShowAll();
}
BENCHMARK(BM_SelectAll)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// A keyword that every 100th item carries in its description, in mixed case: 1,000 hits.
constexpr char kFindKeyword[] = "zanzibar";

void BM_OnFind(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    for (int i = 0; i < kItems; i += 100)
        w->dlg->GetPreviewPane().ChangeItems()->GetItem(i).m_strDescription +=
            QStringLiteral(" ZanZibar");
    w->host.m_strKeyword = QString::fromLatin1(kFindKeyword);
    const int nBoxes = w->host.m_nBoxes;
    TimeListCall(state, *w, [w] { w->dlg->OnFind(); });
    w->host.m_strKeyword.clear();
    if (w->dlg->GetListModel().GetRowCount() != kItems / 100 || w->host.m_nBoxes != nBoxes)
        state.SkipWithError("the find did not list the 1,000 items");
    state.SetItemsProcessed(state.iterations() * kItems);
    for (int i = 0; i < kItems; i += 100)
        w->dlg->GetPreviewPane().ChangeItems()->GetItem(i).m_strDescription.chop(9);
    w->dlg->FillCategoryCombo();
    w->ShowAll();
}
BENCHMARK(BM_OnFind)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// A click on a column header: the store sorted by that column (ascending and descending in
// turn), then the "All" view rebuilt.
void BM_HeaderClickSort(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    w->ShowAll();
    const int nColumn = static_cast<int>(state.range(0));
    TimeListCall(state, *w, [w, nColumn] { w->dlg->OnHeaderItemClick(nColumn); });
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_HeaderClickSort)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// Edit > Mark Done over the first 10,000 rows of the "All" view, each with a repeat rule (a mix
// of the forms the rule takes), half of them without a due date yet. Done moves each date on,
// rebuilds those rows and rewrites the preview of the selection; the reference is that rewrite
// alone (UpdatePreview for the same selection), timed in the same run, so that done_over_preview
// says what Done adds to it. The page is written by the pane that loads nothing, as in
// PreviewPageWrite. Undo Done, untimed, puts the dates back after each run.
void BM_MarkDone(benchmark::State& state)
{
    constexpr int kRows = 10000;
    Window* w = Open(state);
    if (!w || !SetUpSelection(*w, kRows))
    {
        if (w)
            state.SkipWithError("the rows could not be selected");
        return;
    }
    static const char* const rules[] = {
        "weekly", "every 3 days", "monthly", "after every 2 weeks", "yearly until 2030-01-01",
        "daily"};
    {
        const auto change = w->dlg->GetPreviewPane().ChangeItems();
        for (int r = 0; r < kRows; ++r)
        {
            ItemRecord& item = change->GetItem(w->dlg->GetListModel().GetRow(r).nItem);
            for (LabeledField& field : item.m_fields)
                if (field.m_strLabel == u"Repeat")
                    field.m_strValue = QString::fromLatin1(rules[r % std::size(rules)]);
        }
    }
    ScopedNoLoadPane pane(*w);
    double reference = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        w->dlg->OnDone();
        w->dlg->WaitForPreviewPage();
        const auto b = Clock::now();
        state.SetIterationTime(Seconds(a, b));
        state.PauseTiming();
        w->dlg->OnUndoDone();
        w->dlg->WaitForPreviewPage();
        const auto c = Clock::now();
        w->dlg->UpdatePreview();
        w->dlg->WaitForPreviewPage();
        reference += Seconds(c, Clock::now());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["preview_ms"] = reference * 1e3 / n;
    state.counters["rows"] = kRows;
    state.SetItemsProcessed(state.iterations() * kRows);
    w->ShowAll();
}
BENCHMARK(BM_MarkDone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// File > Export To > Html file..., against a plain write (no fsync, as the export has none) of
// the same bytes to the same folder in the same run.
void BM_OnExportHtml(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    const QString path = w->dir.filePath(QStringLiteral("export.htm"));
    const QString plainPath = w->dir.filePath(QStringLiteral("plain.htm"));
    w->host.m_strSavePath = path;
    QByteArray bytes;
    double plain = 0;
    double exported = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        w->dlg->OnExportHtml();
        const auto b = Clock::now();
        state.PauseTiming();
        if (bytes.isEmpty())
        {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        const auto c = Clock::now();
        PlainWrite(plainPath, bytes, false);
        const auto d = Clock::now();
        state.ResumeTiming();
        state.SetIterationTime(Seconds(a, b));
        exported += Seconds(a, b);
        plain += Seconds(c, d);
    }
    w->host.m_strSavePath.clear();
    if (bytes.isEmpty())
    {
        state.SkipWithError("nothing was exported");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_MB"] = bytes.size() / 1e6;
    state.counters["plain_write_ms"] = plain * 1e3 / static_cast<double>(state.iterations());
    state.counters["x_plain_write"] = exported / plain;
    QFile::remove(path);
    QFile::remove(plainPath);
}
BENCHMARK(BM_OnExportHtml)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The data file replaced from outside by a rename, as a sync tool puts another machine's save
// in place, with 100 changes (40 edits, 30 items added, 30 removed); taken in by the window as
// it is found, against a load of the same file in the same iteration:
//   0  the window has nothing unsaved: it reloads (the file read, compared with the base, the
//      store replaced, the view rebuilt);
//   1  the window has 100 changes of its own (40 edits, 5 of them of items theirs edited too,
//      30 items marked deleted, 30 added): the file read and merged item by item, the list
//      rebuilt;
//   2  as 0, timed from the rename until the store is the file's: the watch's notice (it waits
//      150 ms for a burst of events to end) and the reload.
// Runs last: it leaves the window over another store.
void BM_OutsideChange(benchmark::State& state)
{
    Window* w = Open(state);
    if (!w)
        return;
    const int nMode = static_cast<int>(state.range(0));
    CQuillkeeperDlg& dlg = *w->dlg;
    const QString path = dlg.GetStore().GetFilePath();
    const QString incoming = w->dir.filePath(QStringLiteral(".incoming"));
    static const QByteArray base = [&]
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto spread = [](int n) { return static_cast<size_t>(n) * 997 % kItems; };
    static const QByteArray theirs = [&]
    {
        ItemStore t(path);
        t.Load();
        for (int i = 0; i < 40; ++i)
            t.m_items[spread(i < 35 ? i : i + 5)].m_strSummary += QStringLiteral(" (theirs)");
        for (int i = 0; i < 30; ++i)
        {
            ItemRecord item = t.m_items[spread(200 + i)];
            item.m_tCreated += 1;
            t.AddItem(item);
        }
        std::vector<size_t> removed;
        for (int i = 0; i < 30; ++i)
            removed.push_back(spread(300 + i));
        std::sort(removed.rbegin(), removed.rend());
        for (const size_t i : removed)
            t.RemoveItem(static_cast<int>(i));
        return t.Serialize();
    }();
    auto putInPlace = [&](const QByteArray& bytes)
    {
        PlainWrite(incoming, bytes, false);
        return ::rename(QFile::encodeName(incoming).constData(),
                        QFile::encodeName(path).constData()) == 0;
    };
    auto taken = [&] { return dlg.GetStore().GetFileIdentity() == CurrentFileIdentity(path); };

    double change = 0, load = 0;
    for (auto _ : state)
    {
        // The window over the base file, nothing unsaved.
        w->host.m_nChoice = IDUSETHEIRS;
        if (!putInPlace(base))
            state.SkipWithError("the base file could not be put in place");
        dlg.CheckDataFile();
        w->host.m_nChoice = -1;
        dlg.WaitForPreviewPage();
        if (nMode == 1)
        {
            const auto edit = dlg.EditItems();
            for (int i = 0; i < 40; ++i)
                edit->m_items[spread(i < 35 ? i + 35 : i - 5)].m_strSummary +=
                    QStringLiteral(" (mine)");
            for (int i = 0; i < 30; ++i)
                edit->m_items[spread(500 + i)].m_bDeleted = 1;
            for (int i = 0; i < 30; ++i)
            {
                ItemRecord item = edit->m_items[spread(600 + i)];
                item.m_tCreated += 2;
                item.m_nBaseItem = -1;
                edit->AddItem(item);
            }
        }
        if (nMode == 1)
            dlg.MarkModified();
        QCoreApplication::processEvents();
        QThread::msleep(200); // the watch's notices of the reset are spent
        QCoreApplication::processEvents();
        malloc_trim(0);

        const auto a = Clock::now();
        if (!putInPlace(theirs))
            state.SkipWithError("the changed file could not be put in place");
        const auto b = Clock::now();
        if (nMode == 2)
        {
            while (!taken() && Seconds(a, Clock::now()) < 10)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        else
        {
            dlg.CheckDataFile();
        }
        const auto c = Clock::now();
        if (!taken())
            state.SkipWithError("the window did not take the changed file in");
        const double dTook = nMode == 2 ? Seconds(a, c) : Seconds(b, c);
        change += dTook;
        state.SetIterationTime(dTook);

        malloc_trim(0);
        ItemStore reference(path);
        const auto d = Clock::now();
        reference.Load();
        load += Seconds(d, Clock::now());
        benchmark::DoNotOptimize(reference.GetItemCount());
    }
    state.counters["load_ms"] = load / state.iterations() * 1e3;
    state.counters["vs_load"] = change / load;
    state.counters["items"] = dlg.GetStore().GetItemCount();
    // The window over the base file again, nothing unsaved, for the next run.
    w->host.m_nChoice = IDUSETHEIRS;
    putInPlace(base);
    dlg.CheckDataFile();
    w->host.m_nChoice = -1;
}
BENCHMARK(BM_OutsideChange)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Points every per-user folder at the temporary folder `root`.
bool UseTemporaryHome(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (const char* sub : {"config", "data", "cache", "runtime", "Desktop"})
        if (!QDir(root).mkpath(QString::fromLatin1(sub)))
            return false;
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    qputenv("XDG_DESKTOP_DIR", base + "/Desktop");
    return QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // No display: the offscreen platform, whatever the caller's environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid() || !UseTemporaryHome(home.path()))
    {
        std::fprintf(stderr, "no temporary home folder\n");
        return 2;
    }

    int nQtArgc = 1;
    QApplication app(nQtArgc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application.
    g_window.reset();
    return 0;
}
