#pragma once
// The byte format of a TEXT or ANALYSIS segment, and the rules for keyword names.
//
// A segment is its delimiter byte D, then per keyword the name, D, the value, D.  A D inside a
// value is written as two D bytes.  The parser follows what real writers produce:
// - the first byte is always skipped (it is the delimiter);
// - a name ends at its first D: names never hold the delimiter, so the doubled D that FCS 2.0
//   writers (and some 3.0 writers) put after a name for a blank value is an empty value, and
//   "/$P3S//$P4S//$P6N/FL1-A/" gives $P3S and $P4S blank and $P6N "FL1-A";
// - in a value, a doubled D is one D character ("a//b" is "a/b"), also at its start ("/A///x/"
//   gives "/x", a value the writer never produces);
// - a name at the end without a value is dropped (pad bytes after the last delimiter);
// - values lose white space at both ends, and an empty value becomes one blank;
// - names are upper-cased; a later keyword of a name already read overwrites the value in place.
// Names are read as ISO 8859-1.  Values are read as ISO 8859-1 unless UTF-8 decoding is asked for
// (FCS 3.1 and later) and the value is valid UTF-8; each value remembers which, so that writing it
// back gives the bytes it was read from instead of encoding the text a second time.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>

class CFCSKeywordTable;

// One keyword as read from a segment.
struct CFCSKeywordText
{
    QString name;   // upper case
    QString value;  // trimmed; one blank for an empty value
    // The value was taken byte for byte (ISO 8859-1) rather than decoded from UTF-8.
    bool latin1Value = true;
};

class CFCSKeywordsText
{
public:
    // The keywords of a segment (the whole block, its first byte included), in the order in which
    // their names first appear.
    static QList<CFCSKeywordText> Parse(QByteArrayView block, char delimiter, bool decodeUtf8);
    // Parse into a table of keywords, which takes the segment's bytes over (the values that need
    // no decoding stay in them, unescaped and trimmed in place): a name already in the table takes
    // the segment's value in its place, a new one gets the flags given.
    static void ParseInto(QByteArray block, char delimiter, bool decodeUtf8, CFCSKeywordTable& table,
                          quint8 flagsOfNew);

    // Appends one keyword in written form: leading delimiters removed from name and value, an
    // empty value as one blank, every delimiter doubled; the name in ISO 8859-1 and the value in
    // ISO 8859-1 when latin1Value is set, else in UTF-8 (text that ISO 8859-1 cannot hold is
    // written in UTF-8 either way).  A name that is empty after the leading delimiters are
    // removed cannot be written and is left out.  Returns the number of bytes appended.
    static qsizetype AppendPair(QByteArray& out, const QString& name, const QString& value, char delimiter,
                                bool latin1Value);

    // Upper-cases a keyword name (full Unicode case mapping); names already in upper-case ASCII
    // come back as they are, without a copy.  With a delimiter byte given, a name whose capitals
    // would hold the delimiter (a letter used as delimiter) keeps its own letters: such a name
    // could not be written otherwise.
    static QString UpperName(const QString& name, char delimiter = 0);
    // The delimiter byte of a delimiter text: the first character when its code is 1 to 126,
    // else 0 (not usable).
    static char DelimiterByte(const QString& delimiterText);
};

// Whether the name, in any case, is one of the FCS keywords that the reader and the writer derive
// from the data set itself: the offset keywords, $BYTEORD, $DATATYPE, $PAR, $TOT, $PnB, $PnE, $PnN
// and $PnR (n from 1, no leading zero), and $MODE before FCS 4.0 (version index below 4, -1
// included).
bool IsRequiredKeyword(const QString& name, int versionIndex);
// True for SPILL, $SPILLOVER and names beginning with $DFC, in any case.
bool IsCompensationKeyword(const QString& name);
