#pragma once

#include <QString>

// Whether a field's label names a secret: "Password", "PIN", "Security Code", "CVV" and the
// like, in any case, alone or within a longer label ("Wi-Fi password", "Card PIN"). Such a
// value is masked in the item editor and goes to the clipboard marked as a secret.
bool IsSecretLabel(const QString& strLabel);
