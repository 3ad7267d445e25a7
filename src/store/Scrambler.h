#pragma once

#include <QString>

// The data file's keyless obfuscation of summaries, field values, descriptions and the
// security answer. Each 16-bit unit maps to one unit; the result is raw units, not valid
// UTF-16, and must never be converted to another encoding.
QString ScrambleText(const QString& text);
QString UnscrambleText(const char16_t* units, qint64 n);
inline QString UnscrambleText(const QString& scrambled)
{
    return UnscrambleText(reinterpret_cast<const char16_t*>(scrambled.utf16()), scrambled.size());
}

// The file reader's and writer's forms: scramble n units into little-endian bytes, and
// unscramble n little-endian units into memory, in one pass each.
void ScrambleToBytes(const char16_t* in, qsizetype n, char* outLittleEndian);
void UnscrambleFromBytes(const char* inLittleEndian, qsizetype n, char16_t* out);

// Several texts scrambled at once, each as ScrambleToBytes would: a text's scramble is one
// chain through its units, so the chains of different texts are run side by side.
struct ScrambleJob
{
    const char16_t* in;
    qsizetype n;
    char* out;
};
void ScrambleManyToBytes(const ScrambleJob* jobs, qsizetype nJobs);
