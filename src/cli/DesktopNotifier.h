#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;

// One desktop notification, put up by the notification server on the session bus
// (org.freedesktop.Notifications), and what becomes of it.
class CDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Clicked,  // its default action was invoked
        Closed,   // it expired or was dismissed
        TimedOut, // neither within the time waited
    };

    // Connects to the session bus: false, with the reason in LastError(), when there is none.
    // Needs an application object.
    bool Connect();
    // Puts up the notification: the summary, the lines of its body (plain text, escaped
    // where the server reads markup) and a default action that a click invokes. False, with
    // the reason in LastError(), when no server takes it.
    bool Show(const QString& strSummary, const QStringList& lines, const QString& strAction);
    // Waits until the notification is clicked or closed, or nSeconds pass; at once where the
    // server has no actions.
    Outcome Wait(int nSeconds);

    // The token the server gave with a click, for the program it starts (empty without one).
    const QString& GetActivationToken() const { return m_strActivationToken; }
    const QString& LastError() const { return m_strError; }

private slots:
    void OnActionInvoked(uint nId, const QString& strAction);
    void OnClosed(uint nId, uint nReason);
    void OnActivationToken(uint nId, const QString& strToken);

private:
    QEventLoop* m_pLoop = nullptr; // while Wait waits
    uint m_nId = 0;
    bool m_bActions = false;
    bool m_bClicked = false;
    bool m_bClosed = false;
    QString m_strActivationToken;
    QString m_strError;
};
