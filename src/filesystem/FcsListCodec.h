#pragma once
// Decoding and encoding of list-mode DATA blocks.
//
// An event is bytesPerEvent bytes; the parameters' fields follow one another in parameter order.
// Inside a field of width w, order[k] is the position of the byte of significance k.  Integer
// fields are 1 to 4 bytes, float fields 4 and double fields 8.  The routines take whole blocks:
// the layout is resolved once (widths, offsets, byte orders, masks and clamps) and every field is
// then decoded in one tight loop over the events, reading the bytes one by one or through memcpy,
// so DATA at any alignment is read correctly.  Nothing is allocated and nothing is looked up per
// event.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <array>
#include <vector>

class CFloatBuffer;
class CUIntBuffer;

namespace zv::fcs {

enum ListDataType : qint32 { kTypeInteger = 1, kTypeFloat = 2, kTypeDouble = 3 };

struct ListField
{
    qint32 offset = 0;                   // first byte of the field inside an event
    qint32 width = 2;                    // bytes
    std::array<quint8, 8> order{};       // order[k]: position of the byte of significance k
    quint32 mask = 0xFFFFFFFFu;          // integers: value AND mask ...
    quint32 max = 0xFFFFFFFFu;           // ... then at most max
};

struct ListLayout
{
    qint32 dataType = kTypeInteger;
    qint32 bytesPerEvent = 0;
    std::vector<ListField> fields;
};

// The mask and clamp of an integer parameter of range R ($PnR): for R above 2^32 - 1 none;
// otherwise mask = (smallest power of two not below trunc(R)) - 1 and max = trunc(R) - 1.
// A range below 1 (or not a number) passes values unchanged.
void RangeMask(double range, quint32* mask, quint32* max);

// The byte-order lists of the widths 2, 3 and 4 from a text of three 1-based lists separated by
// ";" ("2,1;3,2,1;4,3,2,1").  orders[w - 1] gets w zero-based entries; width 1 is left as it is.
// A field that is missing or not a position inside its width leaves that width's identity list.
// *swap4 tells whether the width-4 text is other than "1,2,3,4".
void ParseByteOrders(const QString& text, std::array<std::array<quint8, 4>, 4>* orders, bool* swap4);

// One field per parameter of the given widths, ranges and byte-order lists (orders[w - 1] is the
// list for width w; double fields take their 8 bytes in file order, or reversed when swapDouble).
// Throws PnBUnimplementedValue for a width the data type cannot have.
ListLayout MakeListLayout(qint32 dataType, const std::vector<qint32>& widths, const std::vector<double>& ranges,
                          const std::array<std::array<quint8, 4>, 4>& orders, bool swapDouble);

// Events in filled bytes (whole events only).
inline qint64 WholeEvents(qint64 filled, const ListLayout& layout)
{
    return layout.bytesPerEvent > 0 && filled > 0 ? filled / layout.bytesPerEvent : 0;
}

// Decodes the whole events of the bytes (at most as many events as the buffers hold; they must
// have one column per field) and sets the used-event counts of the buffers it fills.
//   integers: v AND mask, at most max, into the integers; the floats get the nearest float of each.
//   float:    the bit pattern; not finite gives 0; the integers get 0 below 0, 2^32 - 1 above it,
//             else the value rounded half up.
//   double:   not finite gives 0; finite values the nearest float (beyond the float range the
//             largest float of that sign); the integers as for float.
// With both false only the buffer of the data's own kind is filled (the integers for integer
// data, the floats for float and double data) and the other is left as it is.
// Returns the events decoded; an unknown data type decodes nothing and returns -1.
qint64 DecodeListBlock(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                       CFloatBuffer& floats, bool both = true);
// As DecodeListBlock, but into the rows from firstRow on (at most the rows the buffers hold after
// it), so a block can be decoded piece after piece; the used-event counts become firstRow plus the
// events decoded.
qint64 DecodeListRows(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                      CFloatBuffer& floats, qint32 firstRow, bool both = true);
// As DecodeListRows, but the used-event counts stay as they are, so that the pieces of one block
// can be decoded side by side on several threads, each into rows of its own; SetDecodedCounts
// then gives the buffers the rows of all of them.
qint64 DecodeListRowsLeavingCounts(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                                   CFloatBuffer& floats, qint32 firstRow, bool both = true);
// The used-event counts DecodeListRows leaves after decoding `rows` rows in all: rows (at most
// the rows the filled buffers hold) in the buffers it fills; nothing for an unknown data type.
void SetDecodedCounts(const ListLayout& layout, CUIntBuffer& uints, CFloatBuffer& floats, qint32 rows,
                      bool both = true);

// The used events of one buffer into the other (same columns, as many rows as it holds), with the
// conversions of DecodeListBlock; the target's used count becomes the events converted.
void ConvertToFloats(const CUIntBuffer& uints, CFloatBuffer& floats);
void ConvertToUInts(const CFloatBuffer& floats, CUIntBuffer& uints);

// Encodes the used events of a buffer into out (room for used x bytesPerEvent bytes) through the
// layout's (write) orders and returns the bytes written.  Fields of 1 to 4 bytes get the low w
// bytes of each 32-bit value: the integer as it is (no mask, no clamp) or the float's bit
// pattern.  Fields of 8 bytes (double data) get the value as a double.
// Whether EncodeListBlock of a buffer of the given columns gives its values' bytes as they lie in
// memory: one 4-byte field per column, back to back, all of the host's (little-endian) order.
// The buffer's values can then be written as they are.
bool EncodesAsIs(const ListLayout& layout, qint32 columns);
qint64 EncodeListBlock(const CUIntBuffer& uints, const ListLayout& layout, quint8* out);
qint64 EncodeListBlock(const CFloatBuffer& floats, const ListLayout& layout, quint8* out);

}  // namespace zv::fcs
