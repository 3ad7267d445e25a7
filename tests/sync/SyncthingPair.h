#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

// Two Syncthing instances on this machine, A and B, that share one folder over loopback and
// nothing else: no discovery, no relays, no NAT, no reports, no upgrades. Each has a home and
// a folder of its own under one temporary folder; every process is killed when the pair goes.
//
// Start() is used inside ASSERT_NO_FATAL_FAILURE: it fails the test when syncthing cannot
// start, and skips it only where the program is missing outside CI (CI unset). The program is
// syncthing on the PATH, or $QK_SYNCTHING; with QK_KEEP_SYNCTHING_HOMES set, the homes, the
// folders and the two logs (home/output.log) stay behind for a look.
class SyncthingPair
{
public:
    enum class Side
    {
        A,
        B
    };
    // What Pause() stops: the other device (the link drops) or the shared folder.
    enum class Link
    {
        Device,
        Folder
    };

    friend void PrintTo(Link link, std::ostream* os)
    {
        *os << (link == Link::Device ? "Device" : "Folder");
    }

    static constexpr const char* kFolderId = "qk";

    SyncthingPair();
    ~SyncthingPair();
    SyncthingPair(const SyncthingPair&) = delete;
    SyncthingPair& operator=(const SyncthingPair&) = delete;

    // Starts both instances at once and returns when they are connected and the (empty)
    // folder is in sync on both sides.
    void Start();
    // Asks both to shut down, then kills what is left. The destructor kills them outright.
    void Stop();

    QString FolderA() const { return Folder(Side::A); }
    QString FolderB() const { return Folder(Side::B); }
    QString Folder(Side side) const;
    QString DeviceId(Side side) const;

    // True once both sides are connected and idle, neither needs anything, each sees the
    // other complete, and the two folders hold the same files with the same bytes.
    ::testing::AssertionResult WaitInSync(std::chrono::milliseconds timeout);
    // True once both sides see each other connected (up) or both see the link down.
    ::testing::AssertionResult WaitConnected(bool up, std::chrono::milliseconds timeout);

    // Pauses the other device (the link goes down) or the folder on one side, and back; after
    // a Resume() the link is up again within a second or so.
    void Pause(Side side, Link link = Link::Device);
    void Resume(Side side, Link link = Link::Device);
    // Rescans the folder on one side now; returns when the scan is done.
    void Scan(Side side);

    // The end of one instance's log, for failure messages.
    QString LogTail(Side side, int lines = 30) const;

private:
    struct Reply
    {
        long status = 0;
        QByteArray body;
        QString error; // empty when the request reached the instance
    };
    struct Instance
    {
        QString name;
        QString home;
        QString folder;
        QString deviceId;
        QString apiKey;
        int guiPort = 0;
        int syncPort = 0;
        std::unique_ptr<QProcess> process;
    };

    Instance& At(Side side) { return m_instances[side == Side::A ? 0 : 1]; }
    const Instance& At(Side side) const { return m_instances[side == Side::A ? 0 : 1]; }
    Instance& Other(Side side) { return At(side == Side::A ? Side::B : Side::A); }

    Reply Request(const Instance& in, const char* method, const QString& path,
                  const QByteArray& body = {}) const;
    // GET of a JSON object; an empty document when the request failed.
    QJsonDocument GetJson(const Instance& in, const QString& path) const;
    void Post(Side side, const QString& path, const QByteArray& body = {},
              const char* method = "POST");

    void Generate(QString& skipReason);
    void WriteConfig(const Instance& self, const Instance& other) const;
    void Launch(Instance& in) const;
    void WaitReady(const Instance& in);
    // Why the pair is not in sync yet, or empty when it is.
    QString NotInSync();
    void KillAll();

    QTemporaryDir m_root;
    QString m_program;
    std::array<Instance, 2> m_instances;
};

// How long a step took, since that time: in the test's output and its XML report.
void ReportTiming(const std::string& step, std::chrono::steady_clock::time_point since);
