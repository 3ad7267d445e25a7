#include "SyncthingPair.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Side = SyncthingPair::Side;
using Link = SyncthingPair::Link;

namespace
{

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// As a save writes: a temporary beside the file, then a rename over it.
void WriteByRename(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString temp = folder + QStringLiteral("/.") + name + QStringLiteral(".new");
    QFile file(temp);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const QString target = folder + QLatin1Char('/') + name;
    ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()),
              0)
        << "rename to " << target.toStdString() << ": " << std::strerror(errno);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done())
    {
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class SyncthingPairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto start = Clock::now();
        ASSERT_NO_FATAL_FAILURE(m_pair.Start());
        ReportTiming("start and first sync", start);
    }

    void TearDown() override
    {
        const auto start = Clock::now();
        m_pair.Stop();
        ReportTiming("stop", start);
    }

    SyncthingPair m_pair;
};

// A save on one side, first of a new file and then over it, reaches the other with the same
// bytes, and the temporary of the save never does.
TEST_F(SyncthingPairTest, RenamedFileArrivesWithTheSameBytes)
{
    const QString target = m_pair.FolderB() + QStringLiteral("/Quillkeeper.dat");
    for (const char* step : {"new file arrives", "replaced file arrives"})
    {
        const QByteArray bytes = RandomBytes(256 * 1024);
        const auto start = Clock::now();
        ASSERT_NO_FATAL_FAILURE(
            WriteByRename(m_pair.FolderA(), QStringLiteral("Quillkeeper.dat"), bytes));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(target) == bytes; }, 10s))
            << step << ": B's copy is not A's after 10 s\n"
            << m_pair.LogTail(Side::B).toStdString();
        ReportTiming(step, start);
        ASSERT_TRUE(m_pair.WaitInSync(10s));
    }
    EXPECT_EQ(QDir(m_pair.FolderB()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Quillkeeper.dat")});
}

class SyncthingConflictTest : public SyncthingPairTest, public ::testing::WithParamInterface<Link>
{
};

// Both sides replace the file while apart; when they meet again one version keeps the name,
// the other is kept as a conflict copy, and both folders end the same.
TEST_P(SyncthingConflictTest, WritesWhileApartMakeAConflictCopyAndConverge)
{
    const Link link = GetParam();
    const QString name = QStringLiteral("Quillkeeper.dat");
    ASSERT_NO_FATAL_FAILURE(WriteByRename(m_pair.FolderA(), name, RandomBytes(64 * 1024)));
    ASSERT_TRUE(m_pair.WaitInSync(10s));

    auto start = Clock::now();
    m_pair.Pause(Side::B, link);
    if (link == Link::Device)
    {
        ASSERT_TRUE(m_pair.WaitConnected(false, 10s));
    }
    ReportTiming("link down", start);

    const QByteArray fromA = RandomBytes(64 * 1024);
    const QByteArray fromB = RandomBytes(64 * 1024);
    ASSERT_NO_FATAL_FAILURE(WriteByRename(m_pair.FolderA(), name, fromA));
    ASSERT_NO_FATAL_FAILURE(WriteByRename(m_pair.FolderB(), name, fromB));
    // Each side knows its own change before they meet (a paused folder does not scan).
    if (link == Link::Device)
        m_pair.Scan(Side::B);
    m_pair.Scan(Side::A);

    start = Clock::now();
    m_pair.Resume(Side::B, link);
    ASSERT_TRUE(m_pair.WaitInSync(30s));
    ReportTiming("conflict resolved and in sync", start);

    static const QRegularExpression kConflict(
        QStringLiteral("^Quillkeeper\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}\\.dat$"));
    const QStringList copies =
        QDir(m_pair.FolderA()).entryList(QDir::Files | QDir::Hidden).filter(kConflict);
    ASSERT_EQ(copies.size(), 1) << QDir(m_pair.FolderA()).entryList().join(' ').toStdString();
    // The two folders are the same (WaitInSync); in each, one side's bytes under the name and
    // the other's in the copy.
    const QByteArray kept = ReadAll(m_pair.FolderA() + QLatin1Char('/') + name);
    const QByteArray copy = ReadAll(m_pair.FolderA() + QLatin1Char('/') + copies.front());
    EXPECT_TRUE((kept == fromA && copy == fromB) || (kept == fromB && copy == fromA));
}

INSTANTIATE_TEST_SUITE_P(PauseOf, SyncthingConflictTest,
                         ::testing::Values(Link::Device, Link::Folder),
                         [](const ::testing::TestParamInfo<Link>& param)
                         { return param.param == Link::Device ? "Device" : "Folder"; });

} // namespace
