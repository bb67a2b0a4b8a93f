// Unicode-aware lower() and LIKE for the catalogue (see UnicodeSqlFunctions.h).
//
// Both work on the UTF-8 bytes that SQLite hands over, with a table for ASCII and Qt's
// per-code-point case mapping for the rest, so a row costs no allocation in LIKE and one in
// lower(). The LIKE pattern is decoded and lower-cased once per statement and kept as
// auxiliary data of the constant pattern argument.
#include "search/UnicodeSqlFunctions.h"

#include "catalogue/SqliteAccess.h"

#include <QChar>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::array<unsigned char, 128> MakeAsciiLower()
{
    std::array<unsigned char, 128> t{};
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}
constexpr std::array<unsigned char, 128> AsciiLower = MakeAsciiLower();

// A malformed byte stands for itself, marked so that it never equals a real code point.
constexpr char32_t MalformedMark = 0x80000000u;

// Reads one code point and advances p; never reads past end.
inline char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        ++p;
        return MalformedMark | b;
    }
    if (end - p <= extra) {
        ++p;
        return MalformedMark | b;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return MalformedMark | b;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return cp;
}

inline char32_t LowerCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return AsciiLower[cp];
    if (cp & MalformedMark)
        return cp;
    return QChar::toLower(cp);
}

// Writes one code point as UTF-8 (a malformed byte as the byte itself); returns the bytes written.
inline int PutCodePoint(char32_t cp, unsigned char* out)
{
    if (cp & MalformedMark) {
        out[0] = static_cast<unsigned char>(cp & 0xFF);
        return 1;
    }
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

void SqlLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text)
        return; // NULL gives NULL
    const int n = sqlite3_value_bytes(argv[0]);
    // A lower-case form is at most one byte longer per code point than its capital
    // (two bytes become three), so twice the length always suffices.
    auto* out = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n) * 2 + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const unsigned char* p = text;
    const unsigned char* end = text + n;
    unsigned char* w = out;
    while (p < end) {
        if (*p < 0x80) {
            *w++ = AsciiLower[*p++];
            continue;
        }
        w += PutCodePoint(LowerCodePoint(NextCodePoint(p, end)), w);
    }
    sqlite3_result_text64(ctx, reinterpret_cast<const char*>(out), static_cast<sqlite3_uint64>(w - out),
                          sqlite3_free, SQLITE_UTF8);
}

// A LIKE pattern decoded once: each token is a lower-cased code point or one of the wildcards.
// NoMatch stands for a trailing escape character, which matches nothing.
constexpr char32_t NoMatch = 0xFFFFFFFDu, AnyOne = 0xFFFFFFFEu, AnyRun = 0xFFFFFFFFu;

struct CompiledPattern {
    char32_t escape = 0;
    std::vector<char32_t> tokens;
};

void DeletePattern(void* p) { delete static_cast<CompiledPattern*>(p); }

CompiledPattern* Compile(const unsigned char* pattern, int n, char32_t escape, bool hasEscape)
{
    auto* c = new CompiledPattern;
    c->escape = hasEscape ? escape : 0;
    const unsigned char* p = pattern;
    const unsigned char* end = pattern + n;
    while (p < end) {
        const char32_t cp = NextCodePoint(p, end);
        if (hasEscape && cp == escape) {
            // The escaped character is literal; a trailing escape matches nothing.
            c->tokens.push_back(p < end ? LowerCodePoint(NextCodePoint(p, end)) : char32_t{NoMatch});
        } else if (cp == '%') {
            if (c->tokens.empty() || c->tokens.back() != AnyRun)
                c->tokens.push_back(AnyRun);
        } else if (cp == '_') {
            c->tokens.push_back(AnyOne);
        } else {
            c->tokens.push_back(LowerCodePoint(cp));
        }
    }
    return c;
}

// Classic wildcard matching with one back-tracking point: linear for the usual "%word%".
bool Match(const std::vector<char32_t>& tok, const unsigned char* v, const unsigned char* end)
{
    size_t ti = 0;
    const size_t n = tok.size();
    size_t starTi = SIZE_MAX;
    const unsigned char* starV = nullptr;
    while (v < end) {
        if (ti < n && tok[ti] == AnyRun) {
            starTi = ti++;
            starV = v;
            if (ti == n)
                return true;
            continue;
        }
        if (ti < n) {
            const unsigned char* next = v;
            const char32_t cp = NextCodePoint(next, end);
            if (tok[ti] == AnyOne || tok[ti] == LowerCodePoint(cp)) {
                v = next;
                ++ti;
                continue;
            }
        }
        if (starTi == SIZE_MAX)
            return false;
        ti = starTi + 1;
        NextCodePoint(starV, end);
        v = starV;
    }
    while (ti < n && tok[ti] == AnyRun)
        ++ti;
    return ti == n;
}

void SqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const unsigned char* value = sqlite3_value_text(argv[1]);
    const int valueBytes = sqlite3_value_bytes(argv[1]);
    if (!pattern || !value)
        return; // NULL gives NULL

    char32_t escape = 0;
    const bool hasEscape = argc == 3;
    if (hasEscape) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        const int eBytes = sqlite3_value_bytes(argv[2]);
        const unsigned char* ep = e;
        if (!e || eBytes == 0 || (NextCodePoint(ep, e + eBytes), ep != e + eBytes)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        ep = e;
        escape = NextCodePoint(ep, e + eBytes);
    }

    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    // SQLite returns the compiled pattern only while the pattern argument is unchanged.
    if (!compiled || compiled->escape != (hasEscape ? escape : 0)) {
        compiled = Compile(pattern, patternBytes, escape, hasEscape);
        sqlite3_set_auxdata(ctx, 0, compiled, DeletePattern);
        // SQLite may have dropped it at once (pattern not constant); read it back.
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            std::unique_ptr<CompiledPattern> local(Compile(pattern, patternBytes, escape, hasEscape));
            sqlite3_result_int(ctx, Match(local->tokens, value, value + valueBytes) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, Match(compiled->tokens, value, value + valueBytes) ? 1 : 0);
}

} // namespace

int RegisterUnicodeSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, SqlLower, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, SqlLike, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, SqlLike, nullptr, nullptr, nullptr);
    return rc;
}

void InstallUnicodeSqlFunctions()
{
    SetConnectionSetup([](sqlite3* db) { RegisterUnicodeSqlFunctions(db); });
}

QString UnicodeLower(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        const char32_t lower = cp < 0x80 ? AsciiLower[cp] : QChar::toLower(cp);
        if (QChar::requiresSurrogates(lower)) {
            out += QChar(QChar::highSurrogate(lower));
            out += QChar(QChar::lowSurrogate(lower));
        } else {
            out += QChar(static_cast<char16_t>(lower));
        }
        i += len;
    }
    return out;
}
