// The SELECT statement of a catalogue search, built as text from the request, the options and
// the prepared terms. Pure functions: they read no control, no settings and no database, so
// the whole statement can be checked character by character.
//
// Every term reaches SQL inside single quotes with its apostrophes already doubled; nothing else
// is escaped, so the LIKE wildcards (% _) and the GLOB wildcards (* ? [) that a user types keep
// their meaning.
#pragma once

#include "search/SearchRequest.h"

#include <QString>
#include <QStringList>
#include <optional>

// The six columns that the result set takes, in the order it reads them.
inline constexpr const char* SearchSelectList =
    "select Folder,File,CheckMark,Headline,Caption,Keywords from Images";

// The search text with its apostrophes doubled, as every statement quotes it.
QString DoubleApostrophes(const QString& text);

// The terms of a search text: the words (split at every single blank, case kept) and the
// lower-cased term; no alternative term yet.
SearchTerms PrepareSearchTerms(const QString& text);

// How a whole-word condition is written: the GLOB tests on lower-cased values, or the calls of
// the whole-word function (WholeWordFunction.h) that select exactly the same rows faster. The
// function must be registered on the connection that runs the statement.
enum class WholeWordTest { Glob, Function };

// The whole statement, ";" included. Nothing when a one-field search has no valid field
// chosen: the caller tells the user to choose one and runs nothing.
// fieldNames: the 52 metadata columns in their index order.
std::optional<QString> BuildSearchStatement(const SearchRequest& request, const SearchOptions& options,
                                            const SearchTerms& terms, const QStringList& fieldNames,
                                            WholeWordTest test = WholeWordTest::Glob);

// " where (...)": any metadata column filled (withMetadata) or all of them empty.
QString BuildMetadataPresenceCondition(bool withMetadata, const QStringList& fieldNames);

// The one-field condition without its enclosing parentheses; nothing when no valid field.
std::optional<QString> BuildOneFieldCondition(const SearchRequest& request, const SearchOptions& options,
                                              const SearchTerms& terms, const QStringList& fieldNames,
                                              WholeWordTest test = WholeWordTest::Glob);

// Head and condition of the whole-word search, up to its closing parenthesis.
QString BuildWholeWordStatement(const SearchOptions& options, const SearchTerms& terms,
                                const QStringList& fieldNames, WholeWordTest test = WholeWordTest::Glob);

// Head and condition of the exact-expression, all-words and any-word searches, up to the
// closing parenthesis of the condition.
QString BuildExpressionStatement(const SearchOptions& options, SearchOperator op, const SearchTerms& terms,
                                 const QStringList& fieldNames);

// Revision filter and sort order; hasCondition tells whether the statement already has a WHERE.
QString BuildSearchSuffix(const SearchOptions& options, bool hasCondition, const QStringList& fieldNames);
