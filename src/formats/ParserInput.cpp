// The text of a packet as every XML reader is given it (see ParserInput.h).
#include "formats/ParserInput.h"
#include "formats/Utf8.h"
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

} // namespace

ParserInput::ParserInput(const QList<QByteArrayView>& pieces) : pieces_(pieces)
{
    advance(0);
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF)
        advance(3);
}

int ParserInput::peek(qsizetype ahead) const
{
    qsizetype at = at_ + ahead;
    for (qsizetype p = piece_; p < pieces_.size(); ++p) {
        if (at < pieces_[p].size())
            return uchar(pieces_[p][at]);
        at -= pieces_[p].size();
    }
    return -1;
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

qsizetype ParserInput::read(char* out, qsizetype capacity)
{
    qsizetype done = 0;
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
    // the first after the cursor's own that `stop` holds for.
    const auto run = [&](auto stop) {
        const QByteArrayView piece = pieces_[piece_];
        qsizetype i = at_;
        do {
            const uchar b = uchar(piece[i]);
            if (i > at_ && stop(b))
                break;
            if (capacity - done < (b < 0x80 ? 1 : 2))
                break;
            done += PutUtf8(b, out + done); // the byte, one ISO-8859-1 character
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
            char utf8[4];
            qsizetype length = 0;
            if (c == '&') {
                if (const int n = reference(utf8, length)) {
                    if (capacity - done < 2 * n)
                        return done;
                    for (int i = 0; i < n; ++i)
                        done += PutUtf8(uchar(utf8[i]), out + done); // each byte, one ISO-8859-1 character
                    advance(length);
                    continue;
                }
            } else if (state_ == State::Text && c == '<') {
                if ((went = raw(1)))
                    state_ = State::Open;
                break;
            } else if (state_ == State::Value && c == quote_) {
                if ((went = raw(1)))
                    state_ = State::Tag;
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
                    state_ = State::Comment;
            } else if (startsWith("![CDATA[")) {
                if ((went = raw(8)))
                    state_ = State::CData;
            } else if (c == '?' || c == '!') {
                if ((went = raw(1)))
                    state_ = c == '?' ? State::Instruction : State::Declaration;
            } else {
                state_ = State::Tag;
            }
            break;
        case State::Tag:
            if (c == '\'' || c == '"') {
                if ((went = raw(1))) {
                    quote_ = char(c);
                    state_ = State::Value;
                }
            } else if (c == '>') {
                if ((went = raw(1)))
                    state_ = State::Text;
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
            if (startsWith(end)) {
                if ((went = raw(qsizetype(std::strlen(end)))))
                    state_ = State::Text;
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
    // No byte is given as more than its character's UTF-8: a reference is longer than the bytes
    // it stands for, a name's letter is given in fewer.
    qsizetype bound = 0;
    for (const QByteArrayView piece : pieces) {
        bound += piece.size();
        for (const char c : piece)
            bound += uchar(c) >= 0x80;
    }
    QByteArray text = LargeBytes(bound);
    ParserInput input(pieces);
    qsizetype done = 0;
    for (qsizetype n; (n = input.read(text.data() + done, bound - done)) > 0;)
        done += n;
    text.resize(done);
    return text;
}
