// The text of a packet as every XML reader is given it, so that one packet reads one way
// whichever reader takes it.
//
// A packet travels as bytes, each byte one ISO-8859-1 character in the tree, and the UTF-8 of a
// value is decoded by the reader of the value (see XmlDocument.h). Three things of a packet do
// not survive that as they stand, and are given here as the bytes they stand for:
// - a character reference beyond ASCII (`&#xE9;`, `&#8364;`) names a character, not a byte: it
//   is given as the bytes of that character's UTF-8, as if the packet held them;
// - a name beyond ASCII (`<my:Café>`) is a name only as UTF-8 (its bytes read one to a
//   character are not name characters): inside a tag, a valid UTF-8 sequence is given as it is;
// - a byte order mark that starts the packet is left out, as other readers of packets do;
// - a value whose bytes beyond ASCII are not UTF-8 (older tools wrote Latin-1 or Windows-1252
//   packets, declared so or not) is given as the UTF-8 of its Windows-1252 letters, as if the
//   packet held them: an XMP value is UTF-8, and one that is not is read as Windows-1252, never
//   with bytes dropped. It is decided for each value (an element's text up to the next tag, an
//   attribute's value, a comment, an instruction, a CDATA section), never for the packet, and
//   whatever the packet declares: a value in UTF-8 reads as UTF-8 even in a packet declared
//   ISO-8859-1, as exiftool reads it.
// Comments, instructions and CDATA sections are given as they stand, references and all.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class ParserInput {
public:
    // The pieces are read one after the other and must outlive the input.
    explicit ParserInput(const QList<QByteArrayView>& pieces);

    // Writes up to `capacity` bytes of the text to `out`; 0 once the text is over (or when
    // `capacity` is smaller than the next character's bytes, which is never more than 8).
    qsizetype read(char* out, qsizetype capacity);

    // The whole text in one buffer of its size.
    static QByteArray whole(const QList<QByteArrayView>& pieces);

private:
    enum class State { Text, Open, Tag, Value, Comment, CData, Instruction, Declaration };

    int peek(qsizetype ahead) const; // the byte that far ahead, or -1 past the end
    bool startsWith(const char* text) const;
    void advance(qsizetype count);
    // The UTF-8 bytes of the character a reference at the cursor names, when it is one beyond
    // ASCII that XML allows; `length` is then the reference's length.
    int reference(char (&utf8)[4], qsizetype& length) const;
    // The length of a valid UTF-8 sequence of two or more bytes at the cursor, else 0.
    int utf8Sequence() const;
    // Whether the bytes from the cursor up to `end` (the bytes that close the value, or the end
    // of the text) are UTF-8 as DecodeUtf8 reads them without dropping a byte.
    bool readsAsUtf8(const char* end) const;
    void enter(State state);

    const QList<QByteArrayView>& pieces_;
    qsizetype piece_ = 0;
    qsizetype at_ = 0;
    State state_ = State::Text;
    char quote_ = 0;
    bool decided_ = false; // whether cp1252_ is known for the value at the cursor
    bool cp1252_ = false;  // the value's bytes beyond ASCII are Windows-1252
};
