// The result set and its rules (see ResultSet.h).
#include "search/ResultSet.h"

void ResultSet::clear()
{
    ResultFolders.clear();
    ResultFiles.clear();
    ResultCheckMarks.clear();
    ResultTooltips.clear();
    ResultCount = 0;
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
