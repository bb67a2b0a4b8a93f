// The text of a packet as every XML reader is given it (see ParserInput.h).
#include "formats/ParserInput.h"
#include "formats/Utf8.h"
#include "platform/Cp1252.h"
#include "platform/LargeBlocks.h"

#include <cstring>

namespace {

// A character XML allows that is not ASCII.
bool IsXmlCharBeyondAscii(char32_t c)
{
    return (c >= 0x80 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(int b, bool hex)
{
    if (b >= '0' && b <= '9')
        return b - '0';
    if (hex && b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (hex && b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return -1;
}

// The byte `at` bytes from the start of piece `piece`, or -1 past the end.
int ByteAt(const QList<QByteArrayView>& pieces, qsizetype piece, qsizetype at)
{
    for (; piece < pieces.size(); ++piece) {
        if (at < pieces[piece].size())
            return uchar(pieces[piece][at]);
        at -= pieces[piece].size();
    }
    return -1;
}

} // namespace

ParserInput::ParserInput(const QList<QByteArrayView>& pieces) : pieces_(pieces)
{
    advance(0);
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF)
        advance(3);
}

int ParserInput::peek(qsizetype ahead) const
{
    return ByteAt(pieces_, piece_, at_ + ahead);
}

bool ParserInput::startsWith(const char* text) const
{
    for (qsizetype i = 0; text[i]; ++i)
        if (peek(i) != uchar(text[i]))
            return false;
    return true;
}

void ParserInput::advance(qsizetype count)
{
    at_ += count;
    while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
        at_ -= pieces_[piece_].size();
        ++piece_;
    }
}

int ParserInput::reference(char (&utf8)[4], qsizetype& length) const
{
    if (peek(0) != '&' || peek(1) != '#')
        return 0;
    const bool hex = peek(2) == 'x';
    qsizetype k = hex ? 3 : 2;
    char32_t code = 0;
    const qsizetype first = k;
    for (int value; (value = DigitValue(peek(k), hex)) >= 0; ++k) {
        code = code * (hex ? 16 : 10) + char32_t(value);
        if (code > 0x10FFFF)
            return 0; // no character: the parser refuses it
    }
    if (k == first || peek(k) != ';' || !IsXmlCharBeyondAscii(code))
        return 0;
    length = k + 1;
    return PutUtf8(code, utf8);
}

int ParserInput::utf8Sequence() const
{
    unsigned char bytes[4];
    int held = 0;
    for (int b; held < 4 && (b = peek(held)) >= 0; ++held)
        bytes[held] = uchar(b);
    char32_t code = 0;
    const int size = Utf8SequenceAt(bytes, held, 0, code);
    return size >= 2 ? size : 0;
}

bool ParserInput::readsAsUtf8(const char* end) const
{
    const uchar first = uchar(end[0]);
    const qsizetype length = qsizetype(std::strlen(end));
    qsizetype piece = piece_, at = at_;
    while (piece < pieces_.size()) {
        const auto* bytes = reinterpret_cast<const uchar*>(pieces_[piece].data());
        const qsizetype size = pieces_[piece].size();
        // Runs of ASCII, the bulk of any value, are passed over here.
        while (at < size && bytes[at] < 0x80 && bytes[at] != first)
            ++at;
        if (at == size) {
            ++piece;
            at = 0;
            continue;
        }
        if (bytes[at] == first) {
            bool closes = true;
            for (qsizetype k = 1; k < length && closes; ++k)
                closes = ByteAt(pieces_, piece, at + k) == uchar(end[k]);
            if (closes)
                return true;
            ++at;
            continue;
        }
        int n = 0;
        if (size - at >= 6) {
            n = Utf8CharacterAt(bytes, size, at);
        } else {
            // A character may run on into the next piece.
            unsigned char held[6];
            int count = 0;
            for (int b; count < 6 && (b = ByteAt(pieces_, piece, at + count)) >= 0; ++count)
                held[count] = uchar(b);
            n = Utf8CharacterAt(held, count, 0);
        }
        if (n == 0)
            return false;
        at += n;
        while (piece < pieces_.size() && at >= pieces_[piece].size()) {
            at -= pieces_[piece].size();
            ++piece;
        }
    }
    return true;
}

void ParserInput::enter(State state)
{
    state_ = state;
    decided_ = false;
    cp1252_ = false;
}

qsizetype ParserInput::read(char* out, qsizetype capacity)
{
    qsizetype done = 0;
    // Puts each of the bytes as its ISO-8859-1 character's UTF-8, when there is room.
    const auto characters = [&](const char* bytes, int count) {
        if (capacity - done < 2 * count)
            return false;
        for (int i = 0; i < count; ++i)
            done += PutUtf8(uchar(bytes[i]), out + done);
        return true;
    };
    // Puts `count` bytes from the cursor as they are, when there is room.
    const auto raw = [&](qsizetype count) {
        if (capacity - done < count)
            return false;
        for (qsizetype i = 0; i < count; ++i)
            out[done++] = char(peek(i));
        advance(count);
        return true;
    };
    // Puts the bytes of the current piece from the cursor, each as its character's UTF-8, up to
    // the first after the cursor's own that `stop` holds for. In a Windows-1252 value, a byte
    // beyond ASCII is its letter's UTF-8, each byte of which is one ISO-8859-1 character.
    const auto run = [&](auto stop) {
        const QByteArrayView piece = pieces_[piece_];
        qsizetype i = at_;
        do {
            const uchar b = uchar(piece[i]);
            if (i > at_ && stop(b))
                break;
            if (b >= 0x80 && cp1252_) {
                char utf8[4];
                if (!characters(utf8, PutUtf8(Cp1252Char(b).unicode(), utf8)))
                    break;
            } else {
                if (capacity - done < (b < 0x80 ? 1 : 2))
                    break;
                done += PutUtf8(b, out + done); // the byte, one ISO-8859-1 character
            }
            ++i;
        } while (i < piece.size());
        if (i == at_)
            return false;
        advance(i - at_);
        return true;
    };
    while (piece_ < pieces_.size()) {
        const int c = peek(0);
        bool went = true;
        switch (state_) {
        case State::Text:
        case State::Value: {
            if (!decided_) {
                const char end[] = {state_ == State::Text ? '<' : quote_, 0};
                cp1252_ = !readsAsUtf8(end);
                decided_ = true;
            }
            char utf8[4];
            qsizetype length = 0;
            if (c == '&') {
                if (const int n = reference(utf8, length)) {
                    if (!characters(utf8, n))
                        return done;
                    advance(length);
                    continue;
                }
            } else if (state_ == State::Text && c == '<') {
                if ((went = raw(1)))
                    enter(State::Open);
                break;
            } else if (state_ == State::Value && c == quote_) {
                if ((went = raw(1)))
                    enter(State::Tag);
                break;
            }
            const bool inText = state_ == State::Text;
            const char quote = quote_;
            went = run([inText, quote](uchar b) { return b == '&' || (inText ? b == '<' : b == uchar(quote)); });
            break;
        }
        case State::Open:
            if (startsWith("!--")) {
                if ((went = raw(3)))
                    enter(State::Comment);
            } else if (startsWith("![CDATA[")) {
                if ((went = raw(8)))
                    enter(State::CData);
            } else if (c == '?' || c == '!') {
                if ((went = raw(1)))
                    enter(c == '?' ? State::Instruction : State::Declaration);
            } else {
                enter(State::Tag);
            }
            break;
        case State::Tag:
            if (c == '\'' || c == '"') {
                if ((went = raw(1))) {
                    quote_ = char(c);
                    enter(State::Value);
                }
            } else if (c == '>') {
                if ((went = raw(1)))
                    enter(State::Text);
            } else if (const int n = c >= 0x80 ? utf8Sequence() : 0) {
                went = raw(n); // a name's letter, as UTF-8
            } else {
                went = run([](uchar b) { return b >= 0x80 || b == '\'' || b == '"' || b == '>'; });
            }
            break;
        case State::Comment:
        case State::CData:
        case State::Instruction:
        case State::Declaration: {
            static const char* const ends[] = {"-->", "]]>", "?>", ">"};
            const char* end = ends[int(state_) - int(State::Comment)];
            if (!decided_) {
                // A declaration (a DOCTYPE) makes a packet one that cannot be read.
                cp1252_ = state_ != State::Declaration && !readsAsUtf8(end);
                decided_ = true;
            }
            if (startsWith(end)) {
                if ((went = raw(qsizetype(std::strlen(end)))))
                    enter(State::Text);
            } else {
                went = run([first = uchar(end[0])](uchar b) { return b == first; });
            }
            break;
        }
        }
        if (!went)
            return done;
    }
    return done;
}

QByteArray ParserInput::whole(const QList<QByteArrayView>& pieces)
{
    // No byte is given as more than the UTF-8 of the characters of its letter's UTF-8: two bytes
    // of UTF-8 to a byte of UTF-8 beyond ASCII, four or six to a byte of Windows-1252 (its letter
    // two bytes of UTF-8 from 0xA0 on, up to three below). A reference is longer than the bytes it
    // stands for, a name's letter is given in fewer.
    qsizetype bound = 0;
    for (const QByteArrayView piece : pieces) {
        bound += piece.size();
        for (const char c : piece)
            bound += uchar(c) >= 0xA0 ? 3 : uchar(c) >= 0x80 ? 5 : 0;
    }
    QByteArray text = LargeBytes(bound);
    ParserInput input(pieces);
    qsizetype done = 0;
    for (qsizetype n; (n = input.read(text.data() + done, bound - done)) > 0;)
        done += n;
    text.resize(done);
    return text;
}
