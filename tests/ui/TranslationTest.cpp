// A catalogue for the user's language, put where the program looks for one, changes the texts
// of a dialog built from its template.
#include "app/AppInfo.h"
#include "app/Translations.h"
#include "res/Resource.h"
#include "ui/FindDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Translation, ACatalogueBesideTheProgramTranslatesTheDialogTemplates)
{
#ifndef QK_TEST_TRANSLATIONS_DIR
    GTEST_SKIP() << "built without Qt's LinguistTools: no catalogue to load";
#else
    // Stands for the program's folder; no program file is needed in it, only the path set below.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("translations")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QK_TEST_TRANSLATIONS_DIR "/quillkeeper_de.qm"),
                            folder.filePath(QStringLiteral("translations/quillkeeper_de.qm"))));
    CScopedProgramPath program(folder.filePath(QStringLiteral("Quillkeeper")));

    // Only a German catalogue is there, so French gets nothing rather than another language.
    EXPECT_TRUE(LoadTranslations(QLocale(QLocale::French, QLocale::France)).empty());
    // The file is named for the language alone, and de_AT has to find it as well.
    auto translators = LoadTranslations(QLocale(QLocale::German, QLocale::Austria));
    ASSERT_FALSE(translators.empty());
    // Qt does not take ownership, so the list has to outlive their use.
    for (auto& t : translators)
        QCoreApplication::installTranslator(t.get());

    // Created after the translators are installed, since the template's texts are translated while
    // the dialog is built.
    CFindDlg dlg;
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Suchen");
    EXPECT_EQ(dlg.Item<QPushButton>(IDCANCEL)->text(), "Abbrechen");
    EXPECT_EQ(dlg.Item<QPushButton>(IDOK)->text(), "OK"); // not in the catalogue
    EXPECT_EQ(dlg.Item<QPushButton>(IDOK)->objectName(), QString::number(IDOK));

    // Later tests in the same process expect the English texts.
    for (auto& t : translators)
        QCoreApplication::removeTranslator(t.get());
#endif
}
