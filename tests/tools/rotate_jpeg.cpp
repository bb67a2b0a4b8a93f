// rotate_jpeg: turns a JPEG file a quarter turn as the main window's Rotate command does (the
// file without loss, then its thumbnail). Used by the interoperability tests and the rotation
// benchmark; described in README.md.
//
//   rotate_jpeg FILE (+90|-90)
//
// Prints the new width and height ("48 64"). Exit code 0 when turned, 1 when refused or failed
// (the box on standard error), 2 for a usage error.
#include <QCoreApplication>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/ImageOperations.h"
#include "tools/ConsoleUi.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || (args.at(1) != QLatin1String("+90") && args.at(1) != QLatin1String("-90"))) {
        std::fprintf(stderr, "usage: rotate_jpeg FILE (+90|-90)\n");
        return 2;
    }
    // The boxes in English, from the language file of the program folder the build lays out.
    ProgramPaths::setProgramFolder(QStringLiteral(MARBOTANE_PROGRAM_DIR));
    CurrentLanguage = QStringLiteral("English");
    LoadLanguageFile();
    ConsoleUi ui;
    UiServices::install(&ui);
    const std::optional<QSize> turned
        = TurnImageFile(args.at(0), args.at(1) == QLatin1String("+90") ? QuarterTurn::Clockwise : QuarterTurn::Anticlockwise);
    UiServices::install(nullptr);
    if (!turned)
        return 1;
    std::printf("%d %d\n", turned->width(), turned->height());
    return 0;
}
