// The whole-word SQL function (see WholeWordFunction.h).
#include "search/WholeWordFunction.h"

#include "search/UnicodeSqlFunctions.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

inline bool IsSeparator(char32_t c, WholeWordKind kind)
{
    return c < 0x80 && WholeWordSeparators(kind).find(char(c)) != std::string_view::npos;
}

// One code point read as the engine reads text for GLOB: a lead byte takes every continuation
// byte that follows it; overlong forms, surrogates and the two non-characters U+FFFE and U+FFFF
// read as U+FFFD; a stray continuation byte stands for itself.
char32_t EngineCodePoint(const unsigned char*& p, const unsigned char* end)
{
    static constexpr unsigned char LeadBits[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    char32_t c = *p++;
    if (c >= 0xc0) {
        c = LeadBits[c - 0xc0];
        while (p < end && (*p & 0xc0) == 0x80)
            c = (c << 6) + (0x3f & *p++);
        if (c < 0x80 || (c & 0xFFFFF800u) == 0xD800 || (c & 0xFFFFFFFEu) == 0xFFFE)
            c = 0xFFFD;
    }
    return c;
}

void DecodeInto(const unsigned char* p, const unsigned char* end, std::u32string& out)
{
    out.clear();
    while (p < end)
        out.push_back(EngineCodePoint(p, end));
}

// True when the term stands in the text as a whole word by the four forms (the first three for
// paths). at(i) is the i-th character of the text, already lower-cased.
template <typename Text>
bool HoldsWholeWord(const Text& text, size_t n, const std::u32string& term, WholeWordKind kind)
{
    const size_t m = term.size();
    if (m > n)
        return false;
    for (size_t i = 0; i + m <= n; ++i) {
        if (i > 0 && !IsSeparator(text(i - 1), kind))
            continue;
        const bool atEnd = i + m == n;
        if (!atEnd && !IsSeparator(text(i + m), kind))
            continue;
        // A path equal to the term is not found: folder and file names have no fourth form.
        if (kind == WholeWordKind::Path && i == 0 && atEnd)
            continue;
        size_t k = 0;
        while (k < m && text(i + k) == term[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

// A term as the function meets it: decoded once, or the four GLOB patterns when it holds a
// wildcard.
struct CompiledTerm {
    std::string bytes;
    bool wildcard = false;
    bool ascii = true;
    std::u32string points;
    std::array<std::string, 4> patterns[2];
};

CompiledTerm Compile(const unsigned char* term, int n)
{
    CompiledTerm t;
    t.bytes.assign(reinterpret_cast<const char*>(term), size_t(n));
    for (unsigned char b : t.bytes) {
        if (b == '*' || b == '?' || b == '[')
            t.wildcard = true;
        if (b >= 0x80)
            t.ascii = false;
    }
    DecodeInto(term, term + n, t.points);
    for (const WholeWordKind kind : {WholeWordKind::Metadata, WholeWordKind::Path}) {
        std::string s = "[";
        s.append(WholeWordSeparators(kind)).push_back(']');
        t.patterns[int(kind)] = {"*" + s + t.bytes + s + "*", t.bytes + s + "*", "*" + s + t.bytes, t.bytes};
    }
    return t;
}

// The terms of one connection: a search has one or two, so the last few are kept and compared
// byte for byte.
class TermCache {
public:
    const CompiledTerm& get(const unsigned char* term, int n)
    {
        const std::string_view key(reinterpret_cast<const char*>(term), size_t(n));
        for (const auto& t : terms_)
            if (t && t->bytes == key)
                return *t;
        auto& slot = terms_[next_++ % terms_.size()];
        slot = std::make_unique<CompiledTerm>(Compile(term, n));
        return *slot;
    }
    static void destroy(void* cache) { delete static_cast<TermCache*>(cache); }

private:
    std::array<std::unique_ptr<CompiledTerm>, 4> terms_;
    size_t next_ = 0;
};

void SqlWholeWord(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* value = sqlite3_value_text(argv[0]);
    const unsigned char* term = sqlite3_value_text(argv[1]);
    if (!value || !term)
        return; // lower(NULL) and a NULL pattern give NULL, as the GLOB tests do
    const WholeWordKind kind = sqlite3_value_int(argv[2]) == 1 ? WholeWordKind::Path : WholeWordKind::Metadata;
    const int valueBytes = sqlite3_value_bytes(argv[0]);
    const CompiledTerm& t =
        static_cast<TermCache*>(sqlite3_user_data(ctx))->get(term, sqlite3_value_bytes(argv[1]));

    // The engine's GLOB reads the lower-cased value as a C string: it ends at a NUL byte.
    const auto* nul = static_cast<const unsigned char*>(std::memchr(value, 0, size_t(valueBytes)));
    const size_t n = nul ? size_t(nul - value) : size_t(valueBytes);

    if (!t.wildcard && t.ascii) {
        bool ascii = true;
        for (size_t i = 0; i < n && ascii; ++i)
            ascii = value[i] < 0x80;
        if (ascii) {
            const auto at = [value](size_t i) -> char32_t {
                const unsigned char b = value[i];
                return b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b);
            };
            sqlite3_result_int(ctx, HoldsWholeWord(at, n, t.points, kind) ? 1 : 0);
            return;
        }
    }

    thread_local std::string lowered;
    LowerUtf8(value, int(n), lowered);
    // Lower-casing never makes a NUL byte of another, but the value may hold none past here.
    if (const size_t cut = lowered.find('\0'); cut != std::string::npos)
        lowered.resize(cut);
    if (t.wildcard) {
        const int forms = kind == WholeWordKind::Path ? 3 : 4;
        for (int form = 0; form < forms; ++form) {
            if (sqlite3_strglob(t.patterns[int(kind)][size_t(form)].c_str(), lowered.c_str()) == 0) {
                sqlite3_result_int(ctx, 1);
                return;
            }
        }
        sqlite3_result_int(ctx, 0);
        return;
    }
    thread_local std::u32string points;
    const auto* begin = reinterpret_cast<const unsigned char*>(lowered.data());
    DecodeInto(begin, begin + lowered.size(), points);
    const auto at = [](size_t i) { return points[i]; };
    sqlite3_result_int(ctx, HoldsWholeWord(at, points.size(), t.points, kind) ? 1 : 0);
}

} // namespace

int RegisterWholeWordFunction(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "whole_word", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      new TermCache, SqlWholeWord, nullptr, nullptr, TermCache::destroy);
}

QString WholeWordCall(const QString& column, const QString& quotedTerm, WholeWordKind kind)
{
    return QStringLiteral("whole_word(") + column + QStringLiteral(",'") + quotedTerm + QStringLiteral("',")
           + QString::number(int(kind)) + u')';
}
