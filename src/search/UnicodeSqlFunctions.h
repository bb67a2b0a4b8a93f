// Letter case for every catalogue connection: SQLite's own lower() and LIKE fold only the
// letters A to Z, so "église" would never find "ÉGLISE". These replacements fold every letter
// that has a lower-case form, one code point to one code point, the same way the program
// lower-cases a search term, so both sides of a comparison agree. GLOB stays case-sensitive.
#pragma once

#include <QString>
#include <string>

struct sqlite3;

// Registers lower(X), like(P,X) and like(P,X,E) on one connection; returns an SQLite code.
int RegisterUnicodeSqlFunctions(sqlite3* db);

// Makes every catalogue connection opened from now on register them (the per-connection setup
// of the SQLite access layer).
void InstallUnicodeSqlFunctions();

// n bytes of UTF-8 lower-cased exactly as the SQL lower() does it, into out.
void LowerUtf8(const unsigned char* text, int n, std::string& out);

// The text lower-cased exactly as the SQL lower() does it.
QString UnicodeLower(const QString& text);
