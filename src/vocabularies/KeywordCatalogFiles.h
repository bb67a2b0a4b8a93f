// Keyword catalogue files: the folder that holds them, the current catalogue shared by the
// keyword catalogue window and the word analysis, and the rules of the files themselves (which
// names are catalogues, a catalogue's title, the names a new one may take, the table Terms and
// its synonyms value). A catalogue is a SQLite file with the one table
// Terms(Path, Term, Synonyms); a term at the top level has the Path ".", one under the term T of
// path P has the Path P + "/" + T.
#pragma once

#include <QString>
#include <QStringList>

#include "catalogue/SqliteAccess.h"

// The catalogue folder ("<program folder>Controlled Vocabularies/Keyword Catalog"), set when
// the window loads. KCDatabaseFile (the current file name with ".db") is a settings variable.
extern QString KCFolderPath;
// KCDatabaseFile up to its last ".".
extern QString KCDatabaseTitle;
// The open current catalogue, or none. At most one keyword catalogue is open at a time.
extern DbHandle KCDatabaseHandle;

inline constexpr char DefaultKeywordCatalogFile[] = "English (sample).db";

// The folder of the catalogues below a program folder (ending with "/"), without a final "/".
QString KeywordCatalogFolder(const QString& programFolder);
// A catalogue's title: its file name up to the last "." (the whole name without one).
QString KeywordCatalogTitle(const QString& fileName);
// The catalogue files of a folder (names ending exactly in ".db"), in the folder's listing order.
QStringList KeywordCatalogFiles(const QString& folder);

enum class CatalogNameCheck { Empty, ForbiddenChars, AlreadyInList, Ok };
// Checks a new catalogue's name (already trimmed) against the titles listed, letter case ignored.
CatalogNameCheck CheckNewCatalogName(const QString& name, const QStringList& listedTitles);

// The statements that give a new catalogue its table and indexes, each run on its own.
inline constexpr char CreateTermsTable[] = "create table Terms(Path,Term,Synonyms);";
inline constexpr char CreateIndexPath[] = "create index IndexPath on Terms(Path ASC);";
inline constexpr char CreateIndexTerm[] = "create index IndexTerm on Terms(Term ASC);";

// The synonyms of a Synonyms value: split at every ";", each piece trimmed; a piece after the
// last ";" only when it is not empty ("a;;b" gives a, "", b; "a; b;" gives a, b).
QStringList SplitSynonyms(const QString& value);
// The path of the children of a node: "." for the root, else the node's path, "/" and its text.
QString ChildPath(const QString& path, const QString& term, bool isRoot);
