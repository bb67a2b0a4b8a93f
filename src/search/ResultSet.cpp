// The result set and its rules (see ResultSet.h).
#include "search/ResultSet.h"

#include "catalogue/SqliteAccess.h"
#include "common/TextHelpers.h"

#include <sqlite3.h>

void ResultSet::clear()
{
    ResultFolders.clear();
    ResultFiles.clear();
    ResultCheckMarks.clear();
    ResultTooltips.clear();
    tooltipSource.reset();
    ResultCount = 0;
}

QStringList ResultSet::tooltips(qint32 first, qint32 last) const
{
    first = qMax(first, 1);
    QStringList texts;
    if (!tooltipSource) {
        for (qint32 i = first; i <= last; ++i)
            texts << ResultTooltips.value(i - 1);
        return texts;
    }
    for (qint32 i = first; i <= last; ++i)
        texts << QString();
    // Read-only and without a box: a tooltip that cannot be read is only left empty.
    QString error;
    DbHandle db = SQLITE_OpenDB(tooltipSource->catalogueDbPath, error, DbOpenMode::ReadOnly);
    sqlite3_stmt* raw = nullptr;
    // A value past LongValueLength is shown by its start: one of megabytes is neither converted
    // nor held for its tip.
    static const QByteArray read =
        QStringLiteral("select substr(Headline,1,%1),substr(Caption,1,%1),substr(Keywords,1,%1) "
                       "from Images where Folder=?1 and File=?2 limit 1;")
            .arg(LongValueLength + 1)
            .toUtf8();
    if (!db || sqlite3_prepare_v2(db.get(), read.constData(), int(read.size()), &raw, nullptr) != SQLITE_OK)
        return texts;
    StatementHandle st(raw);
    const auto text = [&st](int column) {
        const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
        return cell ? QString::fromUtf8(cell, sqlite3_column_bytes(st.get(), column)) : QString();
    };
    for (qint32 i = first; i <= last; ++i) {
        const QByteArray folder = ResultFolders.value(i - 1).toUtf8();
        const QByteArray file = ResultFiles.value(i - 1).toUtf8();
        if (folder.isEmpty() && file.isEmpty())
            continue; // deleted since the search
        sqlite3_bind_text(st.get(), 1, folder.constData(), int(folder.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.get(), 2, file.constData(), int(file.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_ROW)
            texts[i - first] = ResultTooltip(text(0), text(1), text(2), tooltipSource->options);
        else if (rc != SQLITE_DONE)
            break; // locked by another workstation past the wait: the next would wait as long
        sqlite3_reset(st.get());
    }
    return texts;
}

QString ResultSet::tooltip(qint32 index) const
{
    return tooltips(index, index).value(0);
}

QString ResultTooltip(const QString& headline, const QString& caption, const QString& keywords,
                      const SearchOptions& options)
{
    QString text;
    const auto add = [&text](const QString& part, bool wanted) {
        if (part.isEmpty() || !wanted)
            return;
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += part;
    };
    add(headline, options.tooltipsHeadline);
    add(caption, options.tooltipsCaption);
    add(keywords, options.tooltipsKeywords);
    return text;
}

qint32 PageCountFor(qint32 resultCount)
{
    return resultCount <= 0 ? 0 : (resultCount + ResultsPerPage - 1) / ResultsPerPage;
}

QStringList UpdatedSearchHistory(const QStringList& history, const QString& text)
{
    if (text.isEmpty())
        return history;
    QStringList updated = history;
    if (updated.removeAll(text) == 0) {
        // A list longer than ten (a hand-edited settings file) is cut back as well.
        while (updated.size() >= SearchHistorySize)
            updated.removeLast();
    }
    updated.prepend(text);
    return updated;
}
