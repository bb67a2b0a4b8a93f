// Keyword catalogue files: names, titles, listing and the synonyms value.
#include "vocabularies/KeywordCatalogFiles.h"

#include <QDir>

#include "common/TextHelpers.h"

QString KCFolderPath;
QString KCDatabaseTitle;
DbHandle KCDatabaseHandle;

QString KeywordCatalogFolder(const QString& programFolder)
{
    // No separator is inserted, so programFolder must already end with "/": "C:/App/" gives
    // "C:/App/Controlled Vocabularies/Keyword Catalog".
    return programFolder + QStringLiteral("Controlled Vocabularies/Keyword Catalog");
}

QString KeywordCatalogTitle(const QString& fileName)
{
    // The last dot is used, so "a.b.db" gives "a.b", while a name with no dot comes back whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QStringList KeywordCatalogFiles(const QString& folder)
{
    // The name filter of QDir ignores case and would take "x.DB" or "x.dbx" on some systems:
    // only names that end exactly in ".db" are catalogues.
    QStringList files;
    // Hidden files are listed too, and Unsorted keeps the folder's own order instead of sorting by
    // name.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names)
        if (name.endsWith(QLatin1String(".db")) && name.size() > 3)
            files << name;
    return files;
}

CatalogNameCheck CheckNewCatalogName(const QString& name, const QStringList& listedTitles)
{
    // The checks run in a fixed order (empty, forbidden characters, clash with a listed title),
    // and the first one that fails is the result.
    if (name.isEmpty())
        return CatalogNameCheck::Empty;
    // These are the characters Windows refuses in file names.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name)
        if (forbidden.contains(c))
            return CatalogNameCheck::ForbiddenChars;
    for (const QString& title : listedTitles)
        if (title.compare(name, Qt::CaseInsensitive) == 0)
            return CatalogNameCheck::AlreadyInList;
    return CatalogNameCheck::Ok;
}

QStringList SplitSynonyms(const QString& value)
{
    QStringList synonyms;
    // An empty value gives no synonyms at all, because QString::split would otherwise yield one
    // empty piece.
    if (value.isEmpty())
        return synonyms;
    const QStringList pieces = value.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        // Only an empty last piece is dropped: "a;b;" splits into a, b and "", and gives a, b,
        // while an empty piece in the middle is kept.
        if (i == pieces.size() - 1 && piece.isEmpty())
            break;
        synonyms << piece;
    }
    return synonyms;
}

QString ChildPath(const QString& path, const QString& term, bool isRoot)
{
    return isRoot ? QStringLiteral(".") : path + QLatin1Char('/') + term;
}
