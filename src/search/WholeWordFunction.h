// The whole-word test of the catalogue search as one SQL function, whole_word(value, term,
// kind), true exactly where the four GLOB tests on the lower-cased value are:
//   lower(value) glob '*' S term S '*'  or  term S '*'  or  '*' S term  or  term
// (the last one for metadata columns only), S being the separator class of the kind. It lowers
// the value once instead of four times and finds the term in one pass, which makes a whole-word
// search over all fields several times faster. Text is read as the engine reads it for GLOB:
// the lower-cased value ends at its first NUL byte and its bytes are decoded the engine's way,
// so malformed UTF-8 compares as it does there. A term holding a GLOB wildcard (* ? [) is
// matched by the engine's own GLOB on the four patterns.
#pragma once

#include <QString>
#include <string_view>

struct sqlite3;

// The two separator classes of a whole word.
enum class WholeWordKind {
    Metadata = 0, // blank . : ; , ' ! ? " - forms 1 to 4
    Path = 1      // the same and "/" - forms 1 to 3 (folder and file names)
};

// The characters that bound a whole word of the kind (all ASCII), as the GLOB tests' class
// holds them.
constexpr std::string_view WholeWordSeparators(WholeWordKind kind)
{
    return kind == WholeWordKind::Path ? "/ .:;,'!?\"" : " .:;,'!?\"";
}

// Registers whole_word(value, term, kind) on a connection; returns an SQLite code.
int RegisterWholeWordFunction(sqlite3* db);

// The call for one column and one term as statement text; the term as the statement quotes it
// (apostrophes doubled).
QString WholeWordCall(const QString& column, const QString& quotedTerm, WholeWordKind kind);

// Terms longer than this are left to the GLOB tests, so that the engine's own limits on a
// pattern and on a statement's length apply to them unchanged.
inline constexpr int WholeWordTermMaxBytes = 256;
