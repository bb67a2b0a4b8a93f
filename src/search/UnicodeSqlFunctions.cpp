// Unicode-aware lower() and LIKE for the catalogue (see UnicodeSqlFunctions.h).
//
// Both work on the UTF-8 bytes that SQLite hands over, with a table for ASCII and Qt's
// per-code-point case mapping for the rest, so a row costs no allocation in LIKE and one in
// lower(). Each LIKE pattern is decoded and lower-cased once and kept in a cache of its
// connection: a search over all fields holds a hundred patterns or more, and SQLite's own
// per-argument auxiliary data is found by a walk through all of them at every call.
#include "search/UnicodeSqlFunctions.h"

#include "catalogue/SqliteAccess.h"

#include <QChar>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Lower-cases n bytes of UTF-8 into out (room for 2 * n bytes); returns the bytes written.
int LowerInto(const unsigned char* text, int n, unsigned char* out)
{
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
    return int(w - out);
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
    const int written = LowerInto(text, n, out);
    sqlite3_result_text64(ctx, reinterpret_cast<const char*>(out), static_cast<sqlite3_uint64>(written),
                          sqlite3_free, SQLITE_UTF8);
}

// A LIKE pattern decoded once: each token is a lower-cased code point or one of the wildcards.
// NoMatch stands for a trailing escape character, which matches nothing.
constexpr char32_t NoMatch = 0xFFFFFFFDu, AnyOne = 0xFFFFFFFEu, AnyRun = 0xFFFFFFFFu;

using Tokens = std::vector<char32_t>;

Tokens Compile(const unsigned char* pattern, int n, char32_t escape, bool hasEscape)
{
    Tokens tokens;
    const unsigned char* p = pattern;
    const unsigned char* end = pattern + n;
    while (p < end) {
        const char32_t cp = NextCodePoint(p, end);
        if (hasEscape && cp == escape) {
            // The escaped character is literal; a trailing escape matches nothing.
            tokens.push_back(p < end ? LowerCodePoint(NextCodePoint(p, end)) : char32_t{NoMatch});
        } else if (cp == '%') {
            if (tokens.empty() || tokens.back() != AnyRun)
                tokens.push_back(AnyRun);
        } else if (cp == '_') {
            tokens.push_back(AnyOne);
        } else {
            tokens.push_back(LowerCodePoint(cp));
        }
    }
    return tokens;
}

// The compiled patterns of one connection, by pattern text (prefixed by the escape character
// and a NUL byte when there is one). Dropped whole when it grows large, so that statements
// with patterns taken from rows cannot fill the memory.
class PatternCache {
public:
    const Tokens& get(std::string_view key, const unsigned char* pattern, int n, char32_t escape, bool hasEscape)
    {
        // A constant pattern comes at every row from the same address: look there first.
        Recent& slot = recent_[(reinterpret_cast<uintptr_t>(key.data()) >> 4) % recent_.size()];
        if (slot.key && slot.at == key.data() && *slot.key == key)
            return *slot.tokens;
        auto it = patterns_.find(key);
        if (it == patterns_.end()) {
            if (patterns_.size() >= MaxPatterns) {
                patterns_.clear();
                recent_.fill(Recent{});
            }
            it = patterns_.emplace(std::string(key), Compile(pattern, n, escape, hasEscape)).first;
        }
        slot = Recent{key.data(), &it->first, &it->second};
        return it->second;
    }
    static void destroy(void* cache) { delete static_cast<PatternCache*>(cache); }

private:
    static constexpr size_t MaxPatterns = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Recent {
        const char* at = nullptr;
        const std::string* key = nullptr; // the map's own key, checked in full at each use
        const Tokens* tokens = nullptr;
    };
    std::unordered_map<std::string, Tokens, Hash, std::equal_to<>> patterns_;
    std::array<Recent, 256> recent_{};
};

// The ASCII characters that some other character lower-cases to (the Kelvin sign to "k", the
// dotted capital I to "i"), found once from the case tables themselves.
const std::array<bool, 128>& AsciiWithForeignCapitals()
{
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            const char32_t lower = QChar::toLower(cp);
            if (lower < 0x80)
                t[lower] = true;
        }
        return t;
    }();
    return table;
}

// The first place from v on where a character can stand for token t; end when there is none.
const unsigned char* SkipTo(char32_t t, const unsigned char* v, const unsigned char* end)
{
    if (t == AnyOne)
        return v;
    if (t < 0x80 && !AsciiWithForeignCapitals()[t]) {
        // Only the byte itself or its capital can stand for it, and an ASCII byte always starts
        // a character: the library's byte search finds it.
        const unsigned char lower = static_cast<unsigned char>(t);
        const unsigned char upper = lower >= 'a' && lower <= 'z' ? lower - 32 : lower;
        const auto* a = static_cast<const unsigned char*>(std::memchr(v, lower, size_t(end - v)));
        if (upper == lower)
            return a ? a : end;
        const auto* b = static_cast<const unsigned char*>(std::memchr(v, upper, size_t((a ? a : end) - v)));
        return b ? b : (a ? a : end);
    }
    if (t < 0x80) {
        // Plain bytes compare at once; other characters are decoded, as a few of them
        // (the Kelvin sign, the dotted capital I) lower-case to ASCII letters.
        const unsigned char lower = static_cast<unsigned char>(t);
        const unsigned char upper = lower >= 'a' && lower <= 'z' ? lower - 32 : lower;
        while (v < end) {
            const unsigned char b = *v;
            if (b == lower || b == upper)
                return v;
            if (b < 0x80) {
                ++v;
                continue;
            }
            const unsigned char* next = v;
            if (LowerCodePoint(NextCodePoint(next, end)) == t)
                return v;
            v = next;
        }
        return end;
    }
    while (v < end) {
        const unsigned char* next = v;
        if (LowerCodePoint(NextCodePoint(next, end)) == t)
            return v;
        v = next;
    }
    return end;
}

// Wildcard matching with one back-tracking point, as for the usual "%word%" a later star
// never needs an earlier one to move: after a star the value is skipped to the next place where
// the following token can match.
bool Match(const Tokens& tok, const unsigned char* v, const unsigned char* end)
{
    const size_t n = tok.size();
    size_t ti = 0;
    size_t starTi = SIZE_MAX;
    const unsigned char* starV = nullptr;
    for (;;) {
        if (ti < n && tok[ti] == AnyRun) {
            starTi = ti++;
            if (ti == n)
                return true;
            // The token after a star is never a star: runs of them are compiled into one.
            starV = v = SkipTo(tok[ti], v, end);
            if (v == end)
                return false;
            continue;
        }
        if (v == end)
            break;
        if (ti < n) {
            const unsigned char* next = v;
            const char32_t c = *v < 0x80 ? AsciiLower[*next++] : LowerCodePoint(NextCodePoint(next, end));
            if (tok[ti] == AnyOne || tok[ti] == c) {
                v = next;
                ++ti;
                continue;
            }
        }
        if (starTi == SIZE_MAX)
            return false;
        // Let the star take one more character and look for the next candidate.
        NextCodePoint(starV, end);
        ti = starTi + 1;
        starV = v = SkipTo(tok[ti], starV, end);
        if (v == end)
            return false;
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

    auto* cache = static_cast<PatternCache*>(sqlite3_user_data(ctx));
    const std::string_view text(reinterpret_cast<const char*>(pattern), static_cast<size_t>(patternBytes));
    if (!hasEscape) {
        // Most columns of a row are empty, and only a pattern of "%" alone matches an empty
        // value: answered without looking the pattern up.
        if (valueBytes == 0) {
            sqlite3_result_int(ctx, text.find_first_not_of('%') == std::string_view::npos ? 1 : 0);
            return;
        }
        const Tokens& tokens = cache->get(text, pattern, patternBytes, 0, false);
        sqlite3_result_int(ctx, Match(tokens, value, value + valueBytes) ? 1 : 0);
        return;
    }
    const std::string key = std::string(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])),
                                        static_cast<size_t>(sqlite3_value_bytes(argv[2])))
                            + '\0' + std::string(text);
    const Tokens& tokens = cache->get(key, pattern, patternBytes, escape, true);
    sqlite3_result_int(ctx, Match(tokens, value, value + valueBytes) ? 1 : 0);
}

} // namespace

int RegisterUnicodeSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, SqlLower, nullptr, nullptr, nullptr);
    // Each form of like() owns its cache; SQLite destroys it with the function, also when the
    // registration fails.
    for (int args : {2, 3}) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "like", args, flags, new PatternCache, SqlLike, nullptr, nullptr,
                                            PatternCache::destroy);
    }
    return rc;
}

void InstallUnicodeSqlFunctions()
{
    SetConnectionSetup([](sqlite3* db) { RegisterUnicodeSqlFunctions(db); });
}

void LowerUtf8(const unsigned char* text, int n, std::string& out)
{
    out.resize(static_cast<size_t>(n) * 2);
    out.resize(static_cast<size_t>(LowerInto(text, n, reinterpret_cast<unsigned char*>(out.data()))));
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
