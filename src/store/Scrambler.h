#pragma once

#include <QString>

// The data file's keyless obfuscation of summaries, field values, descriptions and the
// security answer. Each 16-bit unit maps to one unit; the result is raw units, not valid
// UTF-16, and must never be converted to another encoding.
QString ScrambleText(const QString& text);
QString UnscrambleText(const char16_t* units, qint64 n);
inline QString UnscrambleText(const QString& scrambled)
{
    return UnscrambleText(reinterpret_cast<const char16_t*>(scrambled.utf16()),
                          scrambled.size());
}

// In-place forms used by the file reader and writer.
void ScrambleUnits(char16_t* units, qsizetype n);
void UnscrambleUnits(char16_t* units, qsizetype n);
