#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

// The folders a catalogue "quillkeeper_<language>.qm" is looked for in, relative to the running
// program: "translations" beside it (a build) and the share folder an install puts them in.
QStringList TranslationFolders();

// The catalogue for the locale's languages from the first folder that has one, followed by
// Qt's own for the same language (its standard buttons and file dialog) when that is there.
// Empty when there is no catalogue of ours for the language: the program stays English
// throughout rather than show Qt's part in another language.
std::vector<std::unique_ptr<QTranslator>> LoadTranslations(const QLocale& locale = QLocale());

// Hands the translators to the running application, which keeps them for its life.
void InstallTranslations(std::vector<std::unique_ptr<QTranslator>> translators);
