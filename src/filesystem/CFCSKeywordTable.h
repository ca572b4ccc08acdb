#pragma once
// The keywords of one segment as plain values, kept in a few blocks of memory.
//
// A row per keyword holds where its name and its value lie, the hash of its name and its flags;
// an index of open addressing maps names to rows; the rows keep the order in which the names first
// appeared.  A text lies either in the segment's own bytes, which the table takes over from the
// reader (ISO 8859-1, one byte a character), or in a buffer of UTF-16 characters for everything
// else (values decoded from UTF-8, names changed by upper-casing, values set later).  Reading a
// segment of n keywords therefore makes no allocation per keyword: the rows and the index are
// sized once from the segment's length, and freeing the table is a few releases.
//
// Names are kept as given (callers upper-case them); two names are the same when their characters
// are.  A value set again is written at the end of the character buffer; the room of the old one
// is taken back once more than half of the buffer is such dead room, so that setting one value
// over and over does not grow the table without bound.
//
// Positions are 32-bit: a segment, or a character buffer, beyond 4 GiB units is refused with
// std::bad_alloc, as memory that cannot be had.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>
#include <vector>

class CFCSKeywordTable
{
public:
    // The flags of a row.  kFlagsSet says that native and export were set for the keyword (a
    // keyword read from a segment has both, without kFlagsSet); kLatin1Value that the value is
    // written back byte for byte in ISO 8859-1 rather than in UTF-8.
    enum Flag : quint8 { kNative = 1, kExport = 2, kFlagsSet = 4, kLatin1Value = 8 };

    CFCSKeywordTable() = default;
    CFCSKeywordTable(const CFCSKeywordTable& other);
    CFCSKeywordTable& operator=(const CFCSKeywordTable& other);
    // A table moved from is empty.
    CFCSKeywordTable(CFCSKeywordTable&& other) noexcept;
    CFCSKeywordTable& operator=(CFCSKeywordTable&& other) noexcept;
    ~CFCSKeywordTable() = default;

    qsizetype Size() const { return qsizetype(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }

    // The row of the name, or -1.
    qsizetype Find(QStringView name) const;
    QString Name(qsizetype row) const;
    QString Value(qsizetype row) const;
    // The flags above.
    quint8 Flags(qsizetype row) const { return m_rows[std::size_t(row)].flags & kPublicFlags; }
    bool IsLatin1Value(qsizetype row) const { return m_rows[std::size_t(row)].flags & kLatin1Value; }
    // Sets the flags above.
    void SetFlags(qsizetype row, quint8 flags);

    // Sets the value of the row and whether it is written back in ISO 8859-1; the other flags stay.
    void SetValue(qsizetype row, QStringView value, bool latin1);
    // Sets the value of the named keyword, or adds the keyword at the end with the flags given
    // (the latin1 choice added to them).  Returns the row.
    qsizetype Put(QStringView name, QStringView value, bool latin1, quint8 flagsOfNew);
    // Removes the row; the rows after it move up by one.
    void RemoveAt(qsizetype row);
    // Frees everything.
    void Clear();

    // --- Reading a segment (for the parser) --------------------------------------------------------

    // Takes the segment's bytes over and makes room for the rows given; answers the bytes, which
    // the parser may change in place before it hands their pieces on.  Texts of a segment taken
    // over before move to the character buffer.  The keywords the parser then adds are indexed
    // together by IndexAdded, which must follow before the table is used otherwise.
    char* TakeSegment(QByteArray bytes, qsizetype rows);
    // Adds a keyword whose name and value lie in the segment's bytes as ISO 8859-1 (the value
    // taken byte for byte).
    void AddSegmentKeyword(qsizetype nameAt, qsizetype nameLength, qsizetype valueAt, qsizetype valueLength,
                           quint8 flags);
    // Adds a keyword given as text.
    void AddTextKeyword(QStringView name, QStringView value, bool latin1, quint8 flags);
    // Indexes the keywords added since TakeSegment, in order: one whose name is there already
    // gives that keyword its value (and latin1 choice) and goes.  The index is sized once, and
    // its slots are fetched ahead, since for large segments nearly every one is a cache miss.
    void IndexAdded();

private:
    // Where a row's texts lie: set for the character buffer, clear for the segment.
    static constexpr quint8 kWideName = 16;
    static constexpr quint8 kWideValue = 32;
    // A row added whose name was there already; it goes at the end of IndexAdded.
    static constexpr quint8 kGone = 64;
    static constexpr quint8 kPublicFlags = quint8(kNative) | kExport | kFlagsSet | kLatin1Value;

    struct Row
    {
        quint32 nameAt;
        quint32 nameLength;
        quint32 valueAt;
        quint32 valueLength;
        quint32 hash;
        quint8 flags;
    };

    QString Text(qsizetype at, qsizetype length, bool wide) const;
    bool SameName(const Row& row, QStringView name) const;
    bool SameNames(const Row& a, const Row& b) const;
    // Room for count more characters at the end of the buffer; the position they go to.
    qsizetype Grow(qsizetype count);
    qsizetype AppendChars(QStringView text);
    // The row of a name of the hash given whose characters the test accepts, or -1; slot is set
    // to the index slot where the name is or would go.
    template <typename Same>
    qsizetype Lookup(quint32 hash, Same&& same, std::size_t* slot) const;
    // Adds the row, whose texts are stored already, to the rows and the index.
    qsizetype AddRow(const Row& row, std::size_t slot);
    // Indexes the first rows afresh in an index of the slots given.
    void Rehash(std::size_t slots, std::size_t rows);
    // A slot's entry: row + 1 in the low m_rowBits bits, the top bits of the name's hash above.
    quint32 SlotOf(quint32 hash, std::size_t row) const
    {
        return quint32((quint64(hash) >> m_rowBits << m_rowBits) | quint64(row + 1));
    }
    void NoteDead(qsizetype characters);
    void Compact();
    // Moves every text that lies in the segment to the character buffer.
    void WidenSegmentTexts();

    QByteArray m_segment;
    std::unique_ptr<char16_t[]> m_chars;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    qsizetype m_dead = 0;
    std::vector<Row> m_rows;
    // The first row added since TakeSegment, while IndexAdded has not followed.
    std::size_t m_firstAdded = 0;
    bool m_adding = false;
    // Per slot an entry (SlotOf), 0 for an empty one; the count of slots is a power of two, at
    // least twice the rows.  The hash bits let a probe pass over other names without reading
    // their rows, which for a large segment would be a cache miss each.
    std::vector<quint32> m_slots;
    // The bits of an entry that hold the row: enough for the count of slots.
    unsigned m_rowBits = 0;
};
