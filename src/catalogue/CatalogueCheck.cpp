// Catalogue check and translation word list: a catalogue of another layout is reported and left
// alone; otherwise the word list beside the language files is reloaded into Translations.
#include "catalogue/CatalogueCheck.h"

#include <QFile>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "formats/Utf8.h"
#include "platform/Cp1252.h"
#include "platform/UiServices.h"

namespace {
// Only spaces are blanks here: a tab is part of the word.
QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
} // namespace

TranslationListState& TranslationList()
{
    static TranslationListState state;
    return state;
}

QString DecodeTranslationFile(const QByteArray& bytes)
{
    if (!IsValidUtf8(bytes))
        return Cp1252ToText(bytes);
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    return QString::fromUtf8(bytes.startsWith(byteOrderMark) ? bytes.mid(3) : bytes);
}

ParsedTranslationList ParseTranslationList(const QString& text)
{
    ParsedTranslationList list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = trimSpaces(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString first = trimSpaces(line.left(slash));
        const QString second = trimSpaces(line.mid(slash + 1));
        if (!list.hasHeader) {
            list.hasHeader = true;
            list.languages[0] = first;
            list.languages[1] = second;
        } else {
            list.pairs.append({first, second});
        }
    }
    return list;
}

TranslationCheckBox CheckCatalogueAndLoadTranslations(sqlite3* db, const QString& cataloguePath)
{
    SqlResult& result = MainSqlResult();
    if (!ExecuteReporting(db, QStringLiteral("pragma table_info(Images);"), result,
                          QStringLiteral("Cannot check table info from Images")))
        return TranslationCheckBox::Unchanged;
    if (result.ResultRowCount != ImagesColumnCount) {
        ShowMessage(TxtWithLineBreaks(QStringLiteral("Messages/VersionError")), MsgIcon::Error);
        return TranslationCheckBox::Unchanged;
    }
    TranslationListState& state = TranslationList();
    state.TranslationsLoaded = false;
    state.TranslationCount = 0;
    if (!ExecuteReporting(db, QStringLiteral("delete from Translations;"), result,
                          QStringLiteral("Cannot delete from Translations table")))
        return TranslationCheckBox::Unchanged;

    // A word list that exists but cannot be read counts as missing.
    QFile file(ProgramPaths::translationsFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return TranslationCheckBox::Hide;
    const QByteArray bytes = file.readAll();
    file.close();
    const ParsedTranslationList list = ParseTranslationList(DecodeTranslationFile(bytes));

    const QString quotedPath = QLatin1Char('\'') + cataloguePath + QLatin1Char('\'');
    ExecuteReporting(db, QStringLiteral("begin transaction LOADTRANSLATIONS;"), result,
                     QLatin1String("Cannot begin transaction LOADTRANSLATIONS ") + quotedPath);
    auto endTransaction = [&] {
        ExecuteReporting(db, QStringLiteral("end transaction LOADTRANSLATIONS;"), result,
                         QLatin1String("Cannot end transaction LOADTRANSLATIONS ") + quotedPath);
    };
    state.TranslationLanguages[0] = list.languages[0];
    state.TranslationLanguages[1] = list.languages[1];
    // The count runs with the lines read, so a failed insert leaves the lines up to it counted.
    state.TranslationCount = list.hasHeader ? 1 : 0;
    for (const TranslationPair& pair : list.pairs) {
        ++state.TranslationCount;
        const QString sql = QLatin1String("insert into Translations values(") + SqlQuoted(pair.word1) +
                            QLatin1Char(',') + SqlQuoted(pair.word2) + QLatin1String(");");
        if (!ExecuteReporting(db, sql, result, QStringLiteral("Cannot add data to Translations"))) {
            endTransaction();
            return TranslationCheckBox::Show;
        }
    }
    endTransaction();
    state.TranslationsLoaded = true;
    return TranslationCheckBox::Show;
}
