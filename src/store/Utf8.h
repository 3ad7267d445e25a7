#pragma once

#include <QByteArray>
#include <QStringView>

// The UTF-8 form of a text for a page, an export or a message. A surrogate without its
// partner (an old data file can hold one) becomes U+FFFD, where Qt's own conversion would
// write "?".
QByteArray EncodeUtf8(QStringView text);
