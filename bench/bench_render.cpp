// Export of the whole store at 100,000 items to an HTML file and to a text file, in MB/s
// (10^6 bytes of the file written per second). Each is also reported as a ratio to a plain
// write, without fsync, of the same bytes to a file in the same folder in the same run:
// the export does not sync either. The export of a selection (every second item, as the
// window's Export To > Selected items writes it) is reported against the whole export of the
// same run.
#include "BenchData.h"

#include "render/Export.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kItems = 100000;
using Clock = std::chrono::steady_clock;

struct Fixture
{
    QTemporaryDir dir;
    ItemStore store{QString()};

    Fixture() { store = MakeBenchStore(kItems); }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_Export(benchmark::State& state, ExportFormat format, const char* fileName)
{
    Fixture& f = Data();
    const QString path = f.dir.filePath(QString::fromLatin1(fileName));
    const QString plainPath = f.dir.filePath(QStringLiteral("plain.bin"));
    QByteArray bytes; // the exported file, read back once for the plain write
    double exportSeconds = 0, plainSeconds = 0;
    qint64 fileSize = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        const ExportResult result = ExportStore(f.store, path, format);
        const auto b = Clock::now();
        if (!result.Succeeded())
        {
            state.SkipWithError(result.m_strMessage.toUtf8().constData());
            break;
        }
        if (bytes.isEmpty())
        {
            bytes = ReadAll(path);
            fileSize = QFileInfo(path).size();
        }
        const auto c = Clock::now();
        const bool plainOk = PlainWrite(plainPath, bytes, false);
        const auto d = Clock::now();
        if (!plainOk)
        {
            state.SkipWithError("the plain write failed");
            break;
        }
        exportSeconds += Seconds(a, b);
        plainSeconds += Seconds(c, d);
        state.SetIterationTime(Seconds(a, b));
    }
    if (exportSeconds <= 0)
        return;
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["file_MB"] = fileSize / 1e6;
    state.counters["MB_per_s"] = static_cast<double>(state.iterations()) * fileSize / 1e6 / exportSeconds;
    state.counters["vs_plain_write"] = exportSeconds / plainSeconds;
    QFile::remove(path);
    QFile::remove(plainPath);
}

BENCHMARK_CAPTURE(BM_Export, Html, ExportFormat::Html, "Quillkeeper.htm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_Export, Text, ExportFormat::Text, "Quillkeeper.txt")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
// Every second item, 50,000 of them, against the whole store exported in the same iteration:
// a selection costs what its items cost, nothing for being picked out.
void BM_ExportItems(benchmark::State& state, ExportFormat format, const char* fileName)
{
    Fixture& f = Data();
    const QString path = f.dir.filePath(QString::fromLatin1(fileName));
    std::vector<int> items;
    for (int i = 0; i < kItems; i += 2)
        items.push_back(i);
    double selectionSeconds = 0, wholeSeconds = 0;
    qint64 selectionSize = 0, wholeSize = 0;
    for (auto _ : state)
    {
        // Each export starts without a file, so that neither pays for truncating the other's.
        QFile::remove(path);
        const auto a = Clock::now();
        const bool bSelectionOk = ExportItems(f.store, items, path, format).Succeeded();
        const auto b = Clock::now();
        selectionSize = QFileInfo(path).size();
        QFile::remove(path);
        const auto c = Clock::now();
        const bool bWholeOk = ExportStore(f.store, path, format).Succeeded();
        const auto d = Clock::now();
        wholeSize = QFileInfo(path).size();
        if (!bSelectionOk || !bWholeOk)
        {
            state.SkipWithError("the export failed");
            break;
        }
        selectionSeconds += Seconds(a, b);
        wholeSeconds += Seconds(c, d);
        state.SetIterationTime(Seconds(a, b));
    }
    if (selectionSeconds <= 0)
        return;
    state.counters["file_MB"] = selectionSize / 1e6;
    state.counters["bytes_vs_whole"] = static_cast<double>(selectionSize) / wholeSize;
    state.counters["vs_whole_export"] = selectionSeconds / wholeSeconds;
    QFile::remove(path);
}

BENCHMARK_CAPTURE(BM_ExportItems, Html, ExportFormat::Html, "Selection.htm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_ExportItems, Text, ExportFormat::Text, "Selection.txt")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
} // namespace

BENCHMARK_MAIN();
