/*
 * Loads the program's catalogue and Qt's own for a locale and installs them. The caller of
 * LoadTranslations owns the translators until InstallTranslations passes them to the application
 * object.
 */
#include "Translations.h"

#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

QStringList TranslationFolders()
{
    const QString strFolder = QFileInfo(ProgramPath()).absolutePath();
    // QK_TRANSLATIONS_FROM_BIN: the install's catalogue folder, relative to its program folder.
    return {strFolder + QStringLiteral("/translations"),
            QDir::cleanPath(QDir(strFolder).filePath(QStringLiteral(QK_TRANSLATIONS_FROM_BIN)))};
}

std::vector<std::unique_ptr<QTranslator>> LoadTranslations(const QLocale& locale)
{
    std::vector<std::unique_ptr<QTranslator>> translators;
    for (const QString& strFolder : TranslationFolders())
    {
        auto own = std::make_unique<QTranslator>();
        if (!own->load(locale, QStringLiteral("quillkeeper"), QStringLiteral("_"), strFolder))
            continue;
        translators.push_back(std::move(own));
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translators.push_back(std::move(qt));
        // The first folder with a catalogue ends the search, whether or not Qt's part was found.
        break;
    }
    return translators;
}

void InstallTranslations(std::vector<std::unique_ptr<QTranslator>> translators)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    // Without an application the vector still owns the translators and destroys them on return.
    if (!pApp)
        return;
    for (std::unique_ptr<QTranslator>& t : translators)
    {
        // The parent is set before the release, so the translator is at no moment without an
        // owner.
        t->setParent(pApp);
        QCoreApplication::installTranslator(t.release());
    }
}
