#pragma once

#include "store/Timestamp.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// What the desktop reminder has already shown today, so that no item is shown twice on one
// day: <state home>/Tarnwick Software/Quillkeeper/reminded, where the state home is
// $XDG_STATE_HOME, else ~/.local/state. The file holds the day, a key drawn at random for
// that day, and one mark per item shown: a 128-bit keyed BLAKE2b hash (libsodium's
// crypto_generichash) under that key of the data file's path, the item's summary and its due
// date. No text of an item is kept;
// whoever reads the file can only test guesses against it, and the marks of one day cannot be
// matched with another's.
class CReminderState
{
public:
    // The file's place, from the environment now.
    static QString DefaultFilePath();

    explicit CReminderState(QString strFilePath) : m_strFilePath(std::move(strFilePath)) {}

    // Reads the file. A file of another day, a missing one, or one that cannot be read as the
    // state starts the day afresh with a new key: everything due is shown again.
    void Load(const QString& strToday);

    // The mark of an item of the data file at strDataFile (its absolute path), and the mark of
    // the notice shown for a data file whose items cannot be read without the user.
    QByteArray ItemMark(const QString& strDataFile, const QString& strSummary,
                        Timestamp tDue) const;
    QByteArray ClosedFileMark(const QString& strDataFile) const;

    bool IsShown(const QByteArray& mark) const { return m_marks.contains(mark); }
    void AddShown(const QByteArray& mark) { m_marks.insert(mark); }

    // Writes the state as the data file is written: a temporary file beside it (mode 0600),
    // synced and renamed over the old one, the folder made when missing. False with the
    // reason when it could not be written.
    bool Save(QString* pstrError = nullptr) const;

    const QString& GetFilePath() const { return m_strFilePath; }

private:
    QByteArray Mark(char kind, const QByteArray& text) const;

    QString m_strFilePath;
    QString m_strDay;
    QByteArray m_key;
    QSet<QByteArray> m_marks; // hexadecimal
};
