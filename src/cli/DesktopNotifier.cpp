/*
 * Puts up one desktop notification over the session bus and reports what becomes of it. The calls
 * go in order: Connect checks the bus, Show sends the notification and keeps its id, and Wait runs
 * an event loop until an answer or the timeout. The server answers with D-Bus signals, whose slots
 * set flags and quit that loop. Failures leave their text in m_strError.
 */
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

namespace
{
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The name of the installed desktop entry and icon.
const QString kAppId = QStringLiteral("com.tarnwick.Quillkeeper");
// Long enough for the bus to start a server that is activated on demand.
constexpr int kCallMilliseconds = 10000;

// Every call gives a handle to the same shared connection, so signals hooked up in Show stay
// connected after its local handle is gone.
QDBusConnection Bus()
{
    return QDBusConnection::sessionBus();
}

QString CallFailure(const QDBusError& error)
{
    // NameHasNoOwner has no value of its own in QDBusError's enum, so it is matched by name.
    if (error.type() == QDBusError::ServiceUnknown ||
        error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return QCoreApplication::translate(
            "Cli", "no notification server on the session bus: cannot show the reminder");
    return QCoreApplication::translate("Cli", "the notification server did not take the "
                                              "reminder: %1")
        .arg(error.message());
}
} // namespace

bool CDesktopNotifier::Connect()
{
    const QDBusConnection bus = Bus();
    if (!bus.isConnected())
    {
        m_strError = QCoreApplication::translate(
                         "Cli", "no D-Bus session bus: cannot show the reminder (%1)")
                         .arg(bus.lastError().message());
        return false;
    }
    return true;
}

bool CDesktopNotifier::Show(const QString& strSummary, const QStringList& lines,
                            const QString& strAction)
{
    QDBusConnection bus = Bus();
    const QDBusReply<QStringList> caps =
        bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                QStringLiteral("GetCapabilities")),
                 QDBus::Block, kCallMilliseconds);
    // Also invalid when the reply is not a list of strings.
    if (!caps.isValid())
    {
        m_strError = CallFailure(caps.error());
        return false;
    }
    m_bActions = caps.value().contains(QStringLiteral("actions"));

    // Item texts are text: where the server reads markup, "<b>" must stay "<b>".
    QStringList body = lines;
    if (caps.value().contains(QStringLiteral("body-markup")))
    {
        for (QString& line : body)
            line = line.toHtmlEscaped();
    }

    // Listen before asking, so that no answer to this notification is missed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                SLOT(OnActivationToken(uint, QString)));

    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The hint must travel as a D-Bus byte, which a plain int would not; 1 is normal urgency.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kAppId},
                            {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    // Argument types form the call's signature, hence 0U: it replaces no earlier notification.
    // Actions go as key and label pairs, and -1 leaves the expiry to the server.
    notify << QStringLiteral("Quillkeeper") << 0U << kAppId << strSummary
           << body.join(QLatin1Char('\n')) << QStringList{QStringLiteral("default"), strAction}
           << hints << -1;
    const QDBusReply<uint> id = bus.call(notify, QDBus::Block, kCallMilliseconds);
    if (!id.isValid())
    {
        m_strError = CallFailure(id.error());
        return false;
    }
    // Slots run only from the event loop, so the id is set before any of them compares it.
    m_nId = id.value();
    return true;
}

CDesktopNotifier::Outcome CDesktopNotifier::Wait(int nSeconds)
{
    // Without actions no click can come, so a closing is not waited for either.
    if (!m_bActions || nSeconds <= 0)
        return Outcome::TimedOut;
    QEventLoop loop;
    QTimer::singleShot(nSeconds * 1000, &loop, &QEventLoop::quit);
    m_pLoop = &loop;
    // An answer that came in with the reply to Notify is handled as the loop starts.
    if (!m_bClicked && !m_bClosed)
        loop.exec();
    m_pLoop = nullptr;
    // A click is checked first, since servers often close a notification once it is clicked: with
    // both flags set, the outcome is Clicked.
    if (m_bClicked)
        return Outcome::Clicked;
    return m_bClosed ? Outcome::Closed : Outcome::TimedOut;
}

void CDesktopNotifier::OnActionInvoked(uint nId, const QString& strAction)
{
    // The server's signals also tell of other programs' notifications; only the id tells them
    // apart.
    if (nId != m_nId || strAction != u"default")
        return;
    m_bClicked = true;
    if (m_pLoop)
        m_pLoop->quit();
}

void CDesktopNotifier::OnClosed(uint nId, uint /*nReason*/)
{
    if (nId != m_nId)
        return;
    m_bClosed = true;
    if (m_pLoop)
        m_pLoop->quit();
}

void CDesktopNotifier::OnActivationToken(uint nId, const QString& strToken)
{
    // Does not end the wait: the server sends the token ahead of ActionInvoked, which does.
    if (nId == m_nId)
        m_strActivationToken = strToken;
}
