#include "Cli.h"
#include "app/Translations.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Messages in the user's language when a catalogue for it is installed. Translators need
    // an application object; without a catalogue none is made, which keeps the start short.
    std::optional<QCoreApplication> app;
    auto translators = LoadTranslations();
    if (!translators.empty())
    {
        app.emplace(argc, argv);
        InstallTranslations(std::move(translators));
    }
    return RunCli(args, stdout, stderr);
}
