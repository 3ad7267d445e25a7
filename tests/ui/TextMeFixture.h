#pragma once

// What the tests of Text Me through the window share.

#include "store/ItemStore.h"

#include <QString>

inline void SetTextMe(ItemStore& store, qint32 nMode, const QString& phone, const QString& suffix,
                      const QString& email)
{
    store.m_nTextMeMode = nMode;
    store.m_strPhoneNumber = phone;
    store.m_strCarrierSuffix = suffix;
    store.m_strEmail = email;
}

// The question before a send.
inline QString Confirmation(const QString& strRecipient)
{
    return "You are about to send your memo to:\n\n\"" + strRecipient + "\"\n\nContinue?";
}
