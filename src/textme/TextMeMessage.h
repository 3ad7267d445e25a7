#pragma once

#include <QByteArray>
#include <QString>

class ItemStore;
struct ItemRecord;

// The item as one line for a phone, UTF-8: "summary/", "Next Due: date/" when it has one,
// "label: value /" for each field with a value, then the description. Values are sent as
// stored, passwords included; nothing is escaped.
QByteArray ComposeTextMeMessage(const ItemRecord& item);

// Who Text Me writes to: the phone number followed directly by the carrier's gateway suffix
// in mode 0, the e-mail address in any other mode. Empty when nothing is set up.
QString GetTextMeRecipient(const ItemStore& store);
// The same rule over the settings themselves, as the option dialog holds them before OK.
QString GetTextMeRecipient(int nMode, const QString& strPhone, const QString& strSuffix,
                           const QString& strEmail);
