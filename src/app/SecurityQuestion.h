#pragma once

#include <QString>

#include <optional>

class ItemStore;

// True when the two texts have the same length and agree unit by unit, A-Z taken as a-z;
// every other character, accented letters included, must match exactly.
bool EqualsIgnoringAsciiCase(const QString& a, const QString& b);

// Where the answer comes from: the question dialog in the program, a script in tests.
class CSecurityAnswerPrompt
{
public:
    virtual ~CSecurityAnswerPrompt() = default;
    // Shows the question with an empty answer box; the typed answer, or nothing when the
    // user gave up ("I don't know the password", Escape, the close box).
    virtual std::optional<QString> AskAnswer(const QString& strQuestion) = 0;
};

// True when the store's data may be shown: the protection is off, or the right answer was
// given. A wrong answer asks again, without a message and without limit; giving up gives
// false. The store is not changed.
bool AskSecurityQuestion(const ItemStore& store, CSecurityAnswerPrompt& prompt);
