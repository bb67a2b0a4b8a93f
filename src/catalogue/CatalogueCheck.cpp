// Catalogue check and translation word list: a catalogue of another layout is reported and left
// alone; otherwise the word list beside the language files is reloaded into Translations.
#include "catalogue/CatalogueCheck.h"

#include <QFile>
#include <optional>
#include <sqlite3.h>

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

// True when table Translations holds exactly these pairs, in this order, as texts. False when it
// cannot be read: the reload then runs and reports what fails.
bool TableHoldsPairs(sqlite3* db, const QList<TranslationPair>& pairs)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "select word1, word2, typeof(word1), typeof(word2) from Translations order by rowid;",
                           -1, &raw, nullptr) != SQLITE_OK)
        return false;
    StatementHandle st(raw);
    const auto text = [&st](int column) {
        const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
        return QString::fromUtf8(cell, sqlite3_column_bytes(st.get(), column));
    };
    qsizetype i = 0;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (i >= pairs.size() || text(2) != QLatin1String("text") || text(3) != QLatin1String("text")
            || text(0) != pairs.at(i).word1 || text(1) != pairs.at(i).word2)
            return false;
        ++i;
    }
    return rc == SQLITE_DONE && i == pairs.size();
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
        return TranslationCheckBox::Failed;
    if (result.ResultRowCount != ImagesColumnCount) {
        ShowMessage(TxtWithLineBreaks(QStringLiteral("Messages/VersionError")), MsgIcon::Error);
        return TranslationCheckBox::Unchanged;
    }
    // A word list that exists but cannot be read counts as missing.
    QFile file(ProgramPaths::translationsFilePath());
    std::optional<ParsedTranslationList> list;
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        list = ParseTranslationList(DecodeTranslationFile(file.readAll()));
        file.close();
    }
    // The table already holding exactly the list (the usual start) is left as it is: emptying
    // and refilling it would only cost synchronised writes.
    const bool unchanged = TableHoldsPairs(db, list ? list->pairs : QList<TranslationPair>{});
    if (!unchanged && !ExecuteReporting(db, QStringLiteral("delete from Translations;"), result,
                                        QStringLiteral("Cannot delete from Translations table")))
        return TranslationCheckBox::Failed;
    // A check that failed above leaves the list of the catalogue in use as it was.
    TranslationListState& state = TranslationList();
    state.TranslationsLoaded = false;
    state.TranslationCount = 0;
    if (!list)
        return TranslationCheckBox::Hide;

    state.TranslationLanguages[0] = list->languages[0];
    state.TranslationLanguages[1] = list->languages[1];
    if (unchanged) {
        state.TranslationCount = int(list->pairs.size()) + (list->hasHeader ? 1 : 0);
        state.TranslationsLoaded = true;
        return TranslationCheckBox::Show;
    }
    const QString quotedPath = QLatin1Char('\'') + cataloguePath + QLatin1Char('\'');
    ExecuteReporting(db, QStringLiteral("begin transaction LOADTRANSLATIONS;"), result,
                     QLatin1String("Cannot begin transaction LOADTRANSLATIONS ") + quotedPath);
    // The boxes wait until the transaction has ended: its locks must not outlast the load.
    HeldFailureBoxes boxes;
    auto endTransaction = [&] {
        boxes.commit(db, QStringLiteral("end transaction LOADTRANSLATIONS;"), result,
                     QLatin1String("Cannot end transaction LOADTRANSLATIONS ") + quotedPath);
    };
    // The count runs with the lines read, so a failed insert leaves the lines up to it counted.
    state.TranslationCount = list->hasHeader ? 1 : 0;
    for (const TranslationPair& pair : list->pairs) {
        ++state.TranslationCount;
        const QString sql = QLatin1String("insert into Translations values(") + SqlQuoted(pair.word1) +
                            QLatin1Char(',') + SqlQuoted(pair.word2) + QLatin1String(");");
        if (SQLITE_ExecuteDB(db, sql, result) != 0) {
            boxes.hold(QStringLiteral("Cannot add data to Translations"), result.DbErrorText);
            endTransaction();
            return TranslationCheckBox::Show;
        }
    }
    endTransaction();
    state.TranslationsLoaded = true;
    return TranslationCheckBox::Show;
}
