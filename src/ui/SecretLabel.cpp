#include "SecretLabel.h"

#include <QRegularExpression>

bool IsSecretLabel(const QString& strLabel)
{
    // Whole words only, so that "Spinner" or "Pinboard" is no PIN.
    static const QRegularExpression kSecret(
        QStringLiteral("\\b(pass(word|wort|phrase|code)s?|pins?|pin ?codes?|security ?codes?|"
                       "cvv2?|cvc2?|secrets?)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return kSecret.match(strLabel).hasMatch();
}
