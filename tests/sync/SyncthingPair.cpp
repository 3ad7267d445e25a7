#include "SyncthingPair.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

// The CI runners set CI=true; there a missing syncthing is a failure, not a skip.
bool InCi()
{
    const QString ci = qEnvironmentVariable("CI").toLower();
    return !ci.isEmpty() && ci != QLatin1String("0") && ci != QLatin1String("false");
}

// Free loopback ports, all different: each is bound to port 0 and held until all are known.
// Another process may take one before syncthing binds it; Start() then fails with the
// instance's own message rather than syncing over a stranger's port.
std::vector<int> FreePorts(int count)
{
    std::vector<int> fds;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        fds.push_back(fd);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            break;
        ports.push_back(ntohs(addr.sin_port));
    }
    for (const int fd : fds)
        ::close(fd);
    return ports;
}

QString RandomKey()
{
    static const char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString key;
    for (int i = 0; i < 32; ++i)
        key += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    return key;
}

// Every file and folder under a synced folder with its bytes, leaving out Syncthing's own:
// the folder marker and the temporaries of a transfer under way.
QMap<QString, QByteArray> Tree(const QString& root)
{
    QMap<QString, QByteArray> tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        const QString name = it.fileName();
        if (rel == QLatin1String(".stfolder") || rel.startsWith(QLatin1String(".stfolder/")) ||
            name.startsWith(QLatin1String(".syncthing.")) ||
            name.startsWith(QLatin1String("~syncthing~")))
            continue;
        if (it.fileInfo().isDir())
        {
            tree.insert(rel + QLatin1Char('/'), {});
            continue;
        }
        QFile file(path);
        tree.insert(rel, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return tree;
}

QString TreeDifference(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList names;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()))
            names << it.key() + QStringLiteral(" (only in A)");
        else if (b.value(it.key()) != it.value())
            names << it.key() + QStringLiteral(" (differs)");
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            names << it.key() + QStringLiteral(" (only in B)");
    return names.join(QStringLiteral(", "));
}

// The first match of pattern in xml: its first group, or all of it when it has none.
QString Section(const QString& xml, const QString& pattern)
{
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = re.match(xml);
    return match.hasMatch() ? match.captured(re.captureCount() > 0 ? 1 : 0) : QString();
}

// Sets an attribute of the first tag of an element's text, adding it when it is not there.
void SetAttribute(QString& element, const QString& name, const QString& value)
{
    const QString attribute = QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
    const int tagEnd = element.indexOf(QLatin1Char('>'));
    const QRegularExpression re(QStringLiteral("\\s%1=\"[^\"]*\"").arg(name));
    const QRegularExpressionMatch match = re.match(QStringView(element).left(tagEnd));
    if (match.hasMatch())
        element.replace(match.capturedStart(), match.capturedLength(), attribute);
    else
        element.insert(element.indexOf(QLatin1Char(' ')), attribute);
}

// Sets the text of the first <name ...>text</name> in xml.
bool SetElement(QString& xml, const QString& name, const QString& value)
{
    const QRegularExpression re(QStringLiteral("(<%1(\\s[^>]*)?>)[^<]*(</%1>)").arg(name));
    const QRegularExpressionMatch match = re.match(xml);
    if (!match.hasMatch())
        return false;
    xml.replace(match.capturedStart(), match.capturedLength(),
                match.captured(1) + value.toHtmlEscaped() + match.captured(3));
    return true;
}

size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

SyncthingPair::SyncthingPair()
{
    m_instances[0].name = QStringLiteral("A");
    m_instances[1].name = QStringLiteral("B");
    // For a look at the homes, folders and logs after a run.
    if (qEnvironmentVariableIsSet("QK_KEEP_SYNCTHING_HOMES"))
    {
        m_root.setAutoRemove(false);
        std::cerr << "syncthing homes kept in " << m_root.path().toStdString() << std::endl;
    }
}

SyncthingPair::~SyncthingPair()
{
    KillAll();
}

QString SyncthingPair::Folder(Side side) const
{
    return At(side).folder;
}

QString SyncthingPair::DeviceId(Side side) const
{
    return At(side).deviceId;
}

void SyncthingPair::Start()
{
    ASSERT_TRUE(m_root.isValid()) << "no temporary folder: " << m_root.errorString().toStdString();
    m_program = qEnvironmentVariable("QK_SYNCTHING");
    if (m_program.isEmpty())
        m_program = QStandardPaths::findExecutable(QStringLiteral("syncthing"));
    if (m_program.isEmpty())
    {
        if (InCi())
            FAIL() << "syncthing is not installed (scripts/setup installs it)";
        GTEST_SKIP() << "syncthing is not installed (scripts/setup installs it)";
    }

    const std::vector<int> ports = FreePorts(4);
    ASSERT_EQ(ports.size(), 4u) << "no free loopback ports";
    for (int i = 0; i < 2; ++i)
    {
        Instance& in = m_instances[i];
        in.home = m_root.filePath(in.name + QStringLiteral("/home"));
        in.folder = m_root.filePath(in.name + QStringLiteral("/folder"));
        in.apiKey = RandomKey();
        in.guiPort = ports[2 * i];
        in.syncPort = ports[2 * i + 1];
        // The folder with its marker, so that the instance takes it as a folder it already
        // shares rather than a path that has gone missing.
        ASSERT_TRUE(QDir().mkpath(in.home));
        ASSERT_TRUE(QDir().mkpath(in.folder + QStringLiteral("/.stfolder")));
    }

    QString failure;
    Generate(failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    WriteConfig(m_instances[0], m_instances[1]);
    WriteConfig(m_instances[1], m_instances[0]);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // Both at once: each takes most of a second to open its database and listen.
    for (Instance& in : m_instances)
        Launch(in);
    for (const Instance& in : m_instances)
        ASSERT_NO_FATAL_FAILURE(WaitReady(in));
    ASSERT_NO_FATAL_FAILURE(
        Post(Side::A, QStringLiteral("/rest/system/resume?device=") + At(Side::B).deviceId));

    ASSERT_TRUE(WaitConnected(true, 30s)) << "A's log:\n"
                                          << LogTail(Side::A).toStdString() << "\nB's log:\n"
                                          << LogTail(Side::B).toStdString();
    // A listener that could not bind its port (taken since FreePorts) says so here: A's, which
    // nobody dials, would not be missed otherwise.
    for (const Instance& in : m_instances)
    {
        const QJsonObject listeners =
            GetJson(in,
                    QStringLiteral("/rest/system/status"))[QLatin1String("connectionServiceStatus")]
                .toObject();
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
        {
            const QString error = it.value()[QLatin1String("error")].toString();
            ASSERT_TRUE(error.isEmpty())
                << "syncthing " << in.name.toStdString() << " cannot listen on "
                << it.key().toStdString() << ": " << error.toStdString();
        }
    }
    ASSERT_TRUE(WaitInSync(30s));
}

void SyncthingPair::Generate(QString& failure)
{
    std::array<QProcess, 2> generators;
    for (int i = 0; i < 2; ++i)
    {
        generators[i].setProcessChannelMode(QProcess::MergedChannels);
        generators[i].start(m_program, {QStringLiteral("generate"),
                                        QStringLiteral("--home=") + m_instances[i].home,
                                        QStringLiteral("--no-default-folder")});
    }
    static const QRegularExpression kDeviceId(QStringLiteral("\\b[A-Z2-7]{7}(-[A-Z2-7]{7}){7}\\b"));
    for (int i = 0; i < 2; ++i)
    {
        QProcess& p = generators[i];
        if (!p.waitForStarted(10000) || !p.waitForFinished(30000) ||
            p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        {
            failure = QStringLiteral("`%1 generate` failed for %2: %3\n%4")
                          .arg(m_program, m_instances[i].name, p.errorString(),
                               QString::fromUtf8(p.readAll()));
            return;
        }
        const QString output = QString::fromUtf8(p.readAll());
        const QRegularExpressionMatch match = kDeviceId.match(output);
        if (!match.hasMatch())
        {
            failure =
                QStringLiteral("no device ID in the output of `syncthing generate`:\n") + output;
            return;
        }
        m_instances[i].deviceId = match.captured();
    }
}

// The configuration is that which `syncthing generate` wrote, edited before the start rather
// than set through the REST API after it: an instance so started never announces itself on
// the LAN or the internet, asks for usage reports or looks for upgrades, not even for the
// moment before a REST call; it needs no restart for what only applies at start (listen and
// GUI addresses); one start per side is the fastest way up. The shared folder and the other
// device are made from the generated <defaults>, not written from scratch: Syncthing gives an
// element left out of a folder its zero value, not its default (no conflict copies at all, for
// one), and the defaults are those of the installed version.
void SyncthingPair::WriteConfig(const Instance& self, const Instance& other) const
{
    QFile file(self.home + QStringLiteral("/config.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "syncthing generate wrote no config.xml";
    QString xml = QString::fromUtf8(file.readAll());
    file.close();

    QString defaultFolder = Section(xml, QStringLiteral("<defaults>\\s*(<folder .*?</folder>)"));
    QString defaultDevice = Section(xml, QStringLiteral("</folder>\\s*(<device .*?</device>)\\s*"
                                                        "<ignores>"));
    QString options = Section(xml, QStringLiteral("<options>.*?</options>"));
    QString gui = Section(xml, QStringLiteral("<gui .*?</gui>"));
    ASSERT_FALSE(defaultFolder.isEmpty() || defaultDevice.isEmpty() || options.isEmpty() ||
                 gui.isEmpty())
        << "the config.xml of `syncthing generate` is not as expected:\n"
        << xml.toStdString();
    const QString original[] = {options, gui};

    QStringList missing;
    const auto setElement = [&missing](QString& in, const QString& name, const QString& value)
    {
        if (!SetElement(in, name, value))
            missing << name;
    };

    // The other side. Only A dials, B at its loopback port; B, which has no way to find A
    // (no discovery), waits. When both dial at once, each connection can hang in the
    // exchange of Hello messages for 20 s before either side gives up. And A starts with B
    // paused, to be resumed once both listen: a dial that finds B not yet up is tried again
    // only after 5 s, while a resume dials at once.
    const bool dials = &self == &m_instances[0];
    QString device = defaultDevice;
    SetAttribute(device, QStringLiteral("id"), other.deviceId);
    SetAttribute(device, QStringLiteral("name"), other.name);
    setElement(device, QStringLiteral("address"),
               dials ? QStringLiteral("tcp://127.0.0.1:%1").arg(other.syncPort)
                     : QStringLiteral("dynamic"));
    setElement(device, QStringLiteral("paused"),
               dials ? QStringLiteral("true") : QStringLiteral("false"));

    // The shared folder. Changes are found by the watcher within a second; a full rescan now
    // and then in case a watcher event is lost.
    QString folder = defaultFolder;
    const std::pair<const char*, QString> folderAttributes[] = {
        {"id", QLatin1String(kFolderId)},
        {"label", QLatin1String(kFolderId)},
        {"path", self.folder},
        {"type", QStringLiteral("sendreceive")},
        {"rescanIntervalS", QStringLiteral("5")},
        {"fsWatcherEnabled", QStringLiteral("true")},
        {"fsWatcherDelayS", QStringLiteral("1")},
    };
    for (const auto& [name, value] : folderAttributes)
        SetAttribute(folder, QLatin1String(name), value);
    setElement(folder, QStringLiteral("minDiskFree"), QStringLiteral("0"));
    // A failed pull is tried again after a second, not a minute.
    setElement(folder, QStringLiteral("pullerPauseS"), QStringLiteral("1"));
    // The defaults share with this device only; the other one is added beside it.
    static const QRegularExpression kFolderDevice(QStringLiteral("<device .*?</device>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch selfEntry = kFolderDevice.match(folder);
    if (!selfEntry.hasMatch() || !selfEntry.captured().contains(self.deviceId))
        missing << QStringLiteral("folder device");
    else
    {
        QString otherEntry = selfEntry.captured();
        otherEntry.replace(self.deviceId, other.deviceId);
        folder.insert(selfEntry.capturedEnd(), QStringLiteral("\n            ") + otherEntry);
    }

    const std::pair<const char*, QString> settings[] = {
        {"listenAddress", QStringLiteral("tcp://127.0.0.1:%1").arg(self.syncPort)},
        {"globalAnnounceEnabled", QStringLiteral("false")},
        {"localAnnounceEnabled", QStringLiteral("false")},
        {"relaysEnabled", QStringLiteral("false")},
        {"natEnabled", QStringLiteral("false")},
        {"urAccepted", QStringLiteral("-1")},
        {"crashReportingEnabled", QStringLiteral("false")},
        {"autoUpgradeIntervalH", QStringLiteral("0")},
        {"startBrowser", QStringLiteral("false")},
        {"restartOnWakeup", QStringLiteral("false")},
        {"setLowPriority", QStringLiteral("false")},
        // Back within a second of a Resume().
        {"reconnectionIntervalS", QStringLiteral("1")},
        {"minHomeDiskFree", QStringLiteral("0")},
    };
    for (const auto& [name, value] : settings)
        setElement(options, QLatin1String(name), value);
    setElement(gui, QStringLiteral("address"), QStringLiteral("127.0.0.1:%1").arg(self.guiPort));
    setElement(gui, QStringLiteral("apikey"), self.apiKey);
    ASSERT_TRUE(missing.isEmpty()) << "the config.xml of `syncthing generate` has no "
                                   << missing.join(QStringLiteral(", ")).toStdString() << ":\n"
                                   << xml.toStdString();

    xml.replace(original[0], options);
    xml.replace(original[1], gui);
    // This device by the name of its side, for the logs.
    const int selfAt = xml.indexOf(QStringLiteral("<device id=\"") + self.deviceId);
    ASSERT_GE(selfAt, 0);
    QString selfTag = xml.mid(selfAt, xml.indexOf(QLatin1Char('>'), selfAt) - selfAt);
    const QString selfTagBefore = selfTag;
    SetAttribute(selfTag, QStringLiteral("name"), self.name);
    xml.replace(selfAt, selfTagBefore.size(), selfTag);
    xml.insert(xml.indexOf(QStringLiteral("<gui ")),
               folder + QStringLiteral("\n    ") + device + QStringLiteral("\n    "));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray bytes = xml.toUtf8();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void SyncthingPair::Launch(Instance& in) const
{
    in.process = std::make_unique<QProcess>();
    QProcess& p = *in.process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), in.home);
    // One process, not a monitor with a child (which --no-restart alone still starts): the
    // process we kill is the one that syncs, and its log comes straight to our file.
    env.insert(QStringLiteral("STMONITORED"), QStringLiteral("yes"));
    // A fixed SHA-256 code rather than a benchmark of two at every start (a second saved).
    env.insert(QStringLiteral("STHASHING"), QStringLiteral("minio"));
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    // The proxy of the machine is not for loopback.
    for (const char* proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        env.remove(QString::fromLatin1(proxy));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(in.home + QStringLiteral("/output.log"));
    // Dies with the test, also when the test itself is killed (a CTest timeout).
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p.start(m_program, {QStringLiteral("serve"), QStringLiteral("--home=") + in.home,
                        QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                        QStringLiteral("--no-upgrade"), QStringLiteral("--no-default-folder"),
                        QStringLiteral("--skip-port-probing"), QStringLiteral("--logflags=6")});
}

void SyncthingPair::WaitReady(const Instance& in)
{
    QProcess& p = *in.process;
    ASSERT_TRUE(p.waitForStarted(10000))
        << "cannot run " << m_program.toStdString() << ": " << p.errorString().toStdString();
    const auto deadline = Clock::now() + 30s;
    Reply reply;
    while (Clock::now() < deadline)
    {
        if (p.state() == QProcess::NotRunning)
            FAIL() << "syncthing " << in.name.toStdString() << " ended (exit code " << p.exitCode()
                   << ") before its API answered; port in use?\n"
                   << LogTail(in.name == QLatin1String("A") ? Side::A : Side::B).toStdString();
        reply = Request(in, "GET", QStringLiteral("/rest/system/ping"));
        if (reply.error.isEmpty() && reply.status == 200 && reply.body.contains("pong"))
            return;
        QThread::msleep(50);
    }
    FAIL() << "syncthing " << in.name.toStdString() << "'s API on port " << in.guiPort
           << " did not answer within 30 s (last: " << reply.status << ' '
           << reply.error.toStdString() << reply.body.toStdString() << ")\n"
           << LogTail(in.name == QLatin1String("A") ? Side::A : Side::B).toStdString();
}

SyncthingPair::Reply SyncthingPair::Request(const Instance& in, const char* method,
                                            const QString& path, const QByteArray& body) const
{
    Reply reply;
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
    {
        reply.error = QStringLiteral("curl_easy_init failed");
        return reply;
    }
    const std::string url =
        QStringLiteral("http://127.0.0.1:%1%2").arg(in.guiPort).arg(path).toStdString();
    const std::string key = "X-API-Key: " + in.apiKey.toStdString();
    curl_slist* headers = curl_slist_append(nullptr, key.c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    if (std::string_view(method) != "GET")
    {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    // A scan of the folder answers when it is done.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK)
        reply.error = QString::fromUtf8(curl_easy_strerror(rc));
    else
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

QJsonDocument SyncthingPair::GetJson(const Instance& in, const QString& path) const
{
    const Reply reply = Request(in, "GET", path);
    if (!reply.error.isEmpty() || reply.status != 200)
        return {};
    return QJsonDocument::fromJson(reply.body);
}

void SyncthingPair::Post(Side side, const QString& path, const QByteArray& body, const char* method)
{
    const Reply reply = Request(At(side), method, path, body);
    EXPECT_TRUE(reply.error.isEmpty() && reply.status == 200)
        << method << ' ' << path.toStdString() << " on " << At(side).name.toStdString() << ": "
        << reply.status << ' ' << reply.error.toStdString() << reply.body.toStdString();
}

void SyncthingPair::Pause(Side side, Link link)
{
    if (link == Link::Device)
        Post(side, QStringLiteral("/rest/system/pause?device=") + Other(side).deviceId);
    else
        Post(side, QStringLiteral("/rest/config/folders/") + QLatin1String(kFolderId),
             R"({"paused":true})", "PATCH");
}

void SyncthingPair::Resume(Side side, Link link)
{
    if (link == Link::Device)
    {
        Post(side, QStringLiteral("/rest/system/resume?device=") + Other(side).deviceId);
        // A, the side that dials, has been turned away by B and would try again only in up
        // to 5 s; a pause and resume of B there (the link is down anyway) dials at once.
        if (side == Side::B)
        {
            Post(Side::A, QStringLiteral("/rest/system/pause?device=") + At(Side::B).deviceId);
            Post(Side::A, QStringLiteral("/rest/system/resume?device=") + At(Side::B).deviceId);
        }
    }
    else
        Post(side, QStringLiteral("/rest/config/folders/") + QLatin1String(kFolderId),
             R"({"paused":false})", "PATCH");
}

void SyncthingPair::Scan(Side side)
{
    Post(side, QStringLiteral("/rest/db/scan?folder=") + QLatin1String(kFolderId));
}

::testing::AssertionResult SyncthingPair::WaitConnected(bool up, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    QString state;
    for (;;)
    {
        state.clear();
        bool all = true;
        for (const Side side : {Side::A, Side::B})
        {
            const QJsonDocument conns =
                GetJson(At(side), QStringLiteral("/rest/system/connections"));
            const bool connected = conns[QLatin1String("connections")][Other(side).deviceId]
                                        [QLatin1String("connected")]
                                            .toBool();
            state += QStringLiteral("%1 %2; ").arg(
                At(side).name, connected ? QStringLiteral("connected") : QStringLiteral("apart"));
            all = all && connected == up;
        }
        if (all)
            return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline)
            break;
        QThread::msleep(100);
    }
    return ::testing::AssertionFailure() << "the link is not " << (up ? "up" : "down") << " after "
                                         << timeout.count() << " ms: " << state.toStdString();
}

QString SyncthingPair::NotInSync()
{
    const QString folderQuery = QStringLiteral("?folder=") + QLatin1String(kFolderId);
    QJsonObject status[2];
    for (int i = 0; i < 2; ++i)
    {
        const Side side = i == 0 ? Side::A : Side::B;
        const Instance& in = At(side);
        const Instance& other = Other(side);
        const QJsonDocument conns = GetJson(in, QStringLiteral("/rest/system/connections"));
        if (!conns[QLatin1String("connections")][other.deviceId][QLatin1String("connected")]
                 .toBool())
            return in.name + QStringLiteral(" is not connected to ") + other.name;
        status[i] = GetJson(in, QStringLiteral("/rest/db/status") + folderQuery).object();
        const QString state = status[i][QLatin1String("state")].toString();
        if (state != QLatin1String("idle"))
            return in.name + QStringLiteral("'s folder is ") +
                   (state.isEmpty() ? QStringLiteral("not known") : state);
        const int need = status[i][QLatin1String("needTotalItems")].toInt(-1);
        if (need != 0)
            return QStringLiteral("%1 needs %2 items").arg(in.name).arg(need);
        const QJsonObject completion =
            GetJson(in, QStringLiteral("/rest/db/completion") + folderQuery +
                            QStringLiteral("&device=") + other.deviceId)
                .object();
        const double percent = completion[QLatin1String("completion")].toDouble(-1);
        if (percent < 100)
            return QStringLiteral("%1 sees %2 at %3 %").arg(in.name, other.name).arg(percent);
        const QString remoteState = completion[QLatin1String("remoteState")].toString();
        if (!remoteState.isEmpty() && remoteState != QLatin1String("valid"))
            return QStringLiteral("%1 sees %2's folder as %3")
                .arg(in.name, other.name, remoteState);
    }
    for (const char* key : {"globalFiles", "globalDirectories", "globalBytes"})
    {
        const qint64 a = status[0][QLatin1String(key)].toInteger(-1);
        const qint64 b = status[1][QLatin1String(key)].toInteger(-1);
        if (a != b)
            return QStringLiteral("%1 differs: A %2, B %3").arg(QLatin1String(key)).arg(a).arg(b);
    }
    const QString difference = TreeDifference(Tree(FolderA()), Tree(FolderB()));
    if (!difference.isEmpty())
        return QStringLiteral("the folders differ: ") + difference;
    return {};
}

::testing::AssertionResult SyncthingPair::WaitInSync(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    QString why;
    for (;;)
    {
        for (const Instance& in : m_instances)
            if (!in.process || in.process->state() == QProcess::NotRunning)
                return ::testing::AssertionFailure()
                       << "syncthing " << in.name.toStdString() << " is not running";
        why = NotInSync();
        if (why.isEmpty())
            return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline)
            break;
        QThread::msleep(100);
    }
    return ::testing::AssertionFailure()
           << "not in sync after " << timeout.count() << " ms: " << why.toStdString();
}

void SyncthingPair::Stop()
{
    for (const Instance& in : m_instances)
        if (in.process && in.process->state() != QProcess::NotRunning)
            Request(in, "POST", QStringLiteral("/rest/system/shutdown"));
    for (const Instance& in : m_instances)
        if (in.process && in.process->state() != QProcess::NotRunning)
            in.process->waitForFinished(5000);
    KillAll();
}

void SyncthingPair::KillAll()
{
    for (const Instance& in : m_instances)
        if (in.process && in.process->state() != QProcess::NotRunning)
            in.process->kill();
    for (const Instance& in : m_instances)
        if (in.process && in.process->state() != QProcess::NotRunning)
            in.process->waitForFinished(5000);
}

QString SyncthingPair::LogTail(Side side, int lines) const
{
    QFile log(At(side).home + QStringLiteral("/output.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    QStringList all = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return all.join(QLatin1Char('\n'));
}

void ReportTiming(const std::string& step, std::chrono::steady_clock::time_point since)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - since)
                        .count();
    std::cout << "[ timing   ] " << step << ": " << ms << " ms" << std::endl;
    ::testing::Test::RecordProperty(step, static_cast<int>(ms));
}
