#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (a log-out, a closed terminal, Ctrl+C) into the Qt signal
// Received on the thread that made the object, so that the program can end in order instead
// of being cut off. One object at a time; while it lives, those signals no longer end the
// process by themselves.
class CTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit CTerminationSignals(QObject* pParent = nullptr);
    ~CTerminationSignals() override;

signals:
    void Received(int nSignal);

private:
    void OnReadable();

    QSocketNotifier* m_pNotifier = nullptr;
};
