// A second reader of packets, for the one shape that libxml2 2.9's parser takes in the square of
// its size: an element with tens of thousands of namespace declarations or attributes. libxml2
// checks each against every earlier one of its element, and looks names up in a dictionary that
// stops growing at a few thousand buckets; expat keeps both in hash tables that grow. Both
// readers are given the same text (ParserInput). The reader builds the very tree libxml2 would,
// node for node, and leaves to libxml2 whatever is less plain than a packet: a DOCTYPE, a CDATA
// section, a prefix that is not declared, a declaration libxml2 would refuse or warn of, a
// version other than 1.0, a name beyond ASCII, an element too deep, or anything not well formed.
// libxml2 then reads the document as it reads any other.
#pragma once

#include <QByteArrayView>
#include <QList>

typedef struct _xmlDoc xmlDoc;

// What one walk over the tags of a document, read as ISO-8859-1 pieces one after the other,
// finds: what decides which reader takes it, and how libxml2 is given it.
struct PacketTags {
    qsizetype longest = 0;         // the most bytes from a '<' to the next '>'
    bool wide = false; // one tag holds more declarations and attributes than libxml2 reads in good time
};
PacketTags SurveyTags(const QList<QByteArrayView>& pieces);

// The document of a packet's text (ParserInput::whole) as libxml2 would build it (without its
// name dictionary, and naming no encoding); nullptr when it is left to libxml2.
xmlDoc* ReadPlainPacketWithExpat(QByteArrayView text);
