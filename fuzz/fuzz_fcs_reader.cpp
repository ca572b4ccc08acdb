// Fuzz target: the bytes as an FCS file, decoded below the file manager: every data set of the
// $NEXTDATA chain has its HEADER read and checked (CFCSConfigHeader), its TEXT segment parsed
// into a keyword table (CFCSKeywordsText), its list-mode layout made from $DATATYPE, $PAR, $PnB,
// $PnR and $BYTEORD (FcsListCodec), and its DATA decoded block after block, both into integers
// and into floats, without the file manager, the data set objects, the dictionaries and the
// parameters that fuzz_fcs_file builds for each input.  The keywords are read here as plainly as
// the standard has them; how each instrument's dictionary repairs them stays fuzz_fcs_file's.
// A reader failure must be a numbered error (thrown as its code) or a refusal; anything else the
// sanitizers or libFuzzer see is a finding.  The seeds are the files fuzz_fcs_file writes.
#include "FuzzSupport.h"

#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSKeywordTable.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsListCodec.h"
#include "support/FcsFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <algorithm>
#include <new>
#include <vector>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

// Bounds of this driver, not of the reader: a chain longer than this is not followed, a data set
// of more parameters is not decoded, and DATA is decoded in blocks of this many events.
constexpr int kMaxDataSets = 8;
constexpr qint32 kMaxDecodedParameters = 256;
constexpr qint32 kBlockEvents = 256;

FcsDataSetPlan ListPlan(const QByteArray& version, const QByteArray& type, const QList<int>& bits, qint64 events,
                        const QByteArray& byteOrder)
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(int(bits.size()), events, type, bits);
    plan.keywords.emplaceBack("$CYT", "FACSCalibur");
    if (!byteOrder.isEmpty()) {
        for (auto& [name, value] : plan.keywords)
            if (name == "$BYTEORD")
                value = byteOrder;
    }
    if (type == "I") {
        QList<QList<quint64>> rows;
        for (qint64 e = 0; e < events; ++e) {
            QList<quint64> row;
            for (int p = 0; p < bits.size(); ++p)
                row.append(quint64((e * 7 + p * 3) % 1000));
            rows.append(row);
        }
        QList<int> order;
        for (int i = 1; i <= 4; ++i)
            order.append(byteOrder == "4,3,2,1" ? 5 - i : i);
        plan.data = FcsFixture::IntegerData(rows, bits, order);
    } else {
        QList<QList<float>> rows;
        for (qint64 e = 0; e < events; ++e) {
            QList<float> row;
            for (int p = 0; p < bits.size(); ++p)
                row.append(float(e) * 1.5f + float(p));
            rows.append(row);
        }
        plan.data = FcsFixture::FloatData(rows, byteOrder != "4,3,2,1");
    }
    return plan;
}

QByteArray FileBytes(const QList<FcsDataSetPlan>& plans)
{
    const QString path = zvfuzz::TempFolder() + QStringLiteral("seed.fcs");
    if (!FcsFixture::WriteFile(path, plans))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    const FcsDataSetPlan integers = ListPlan("FCS3.0", "I", {16, 16, 10}, 20, {});
    const FcsDataSetPlan bigEndian = ListPlan("FCS3.1", "I", {16, 32}, 11, "4,3,2,1");
    const FcsDataSetPlan floats = ListPlan("FCS3.1", "F", {32, 32}, 12, {});
    const FcsDataSetPlan old = ListPlan("FCS2.0", "I", {8, 16}, 9, {});
    const FcsDataSetPlan latest = ListPlan("FCS4.0", "F", {32, 32}, 6, {});
    zvfuzz::WriteSeed(folder, "list-integers.fcs", FileBytes({integers}));
    zvfuzz::WriteSeed(folder, "list-big-endian.fcs", FileBytes({bigEndian}));
    zvfuzz::WriteSeed(folder, "list-floats.fcs", FileBytes({floats}));
    zvfuzz::WriteSeed(folder, "fcs2.fcs", FileBytes({old}));
    zvfuzz::WriteSeed(folder, "fcs4.fcs", FileBytes({latest}));
    zvfuzz::WriteSeed(folder, "chain.fcs", FileBytes({integers, floats, bigEndian}));
}

QString Value(const CFCSKeywordTable& table, const QString& name)
{
    const qsizetype row = table.Find(name);
    return row < 0 ? QString() : table.Value(row).trimmed();
}

qint64 Number(const CFCSKeywordTable& table, const QString& name, qint64 otherwise = -1)
{
    bool ok = false;
    const qint64 value = Value(table, name).toLongLong(&ok);
    return ok ? value : otherwise;
}

// The per-width byte-order lists of a $BYTEORD, as the standard dictionary picks them; any other
// text goes to the list parser as it is.
QString ByteOrderLists(QString order)
{
    if (order == QLatin1String("1,2"))
        order = QStringLiteral("1,2,3,4");
    else if (order == QLatin1String("2,1"))
        order = QStringLiteral("4,3,2,1");
    if (order == QLatin1String("1,2,3,4"))
        return CCytometerDictionary::LittleEndianList();
    if (order == QLatin1String("4,3,2,1"))
        return CCytometerDictionary::BigEndianList();
    if (order == QLatin1String("2,1,4,3"))
        return CCytometerDictionary::WordSwappedList();
    return order;
}

// Decodes the list-mode DATA of the bytes between first and last (file offsets, inclusive).
void DecodeData(const QByteArray& file, const CFCSKeywordTable& table, qint64 first, qint64 last)
{
    if (first <= 0 || last < first || last >= file.size())
        return;
    const QString type = Value(table, QStringLiteral("$DATATYPE")).toUpper();
    const qint32 dataType = type == QLatin1String("I")   ? zv::fcs::kTypeInteger
                            : type == QLatin1String("F") ? zv::fcs::kTypeFloat
                            : type == QLatin1String("D") ? zv::fcs::kTypeDouble
                                                         : 0;
    const qint64 parameters = Number(table, QStringLiteral("$PAR"));
    if (dataType == 0 || parameters < 1 || parameters > kMaxDecodedParameters)
        return;
    std::vector<qint32> widths;
    std::vector<double> ranges;
    for (qint64 p = 1; p <= parameters; ++p) {
        const qint64 bits = Number(table, QStringLiteral("$P%1B").arg(p), 0);
        widths.push_back(qint32((std::clamp<qint64>(bits, 0, 64) + 7) / 8));
        ranges.push_back(Value(table, QStringLiteral("$P%1R").arg(p)).toDouble());
    }
    std::array<std::array<quint8, 4>, 4> orders{};
    bool swap = false;
    zv::fcs::ParseByteOrders(ByteOrderLists(Value(table, QStringLiteral("$BYTEORD"))), &orders, &swap);
    const zv::fcs::ListLayout layout = zv::fcs::MakeListLayout(dataType, widths, ranges, orders, swap);
    if (layout.bytesPerEvent <= 0)
        return;
    CUIntBuffer uints(kBlockEvents, qint32(parameters));
    CFloatBuffer floats(kBlockEvents, qint32(parameters));
    const auto* bytes = reinterpret_cast<const quint8*>(file.constData());
    const qint64 blockBytes = qint64(kBlockEvents) * layout.bytesPerEvent;
    for (qint64 at = first; at <= last; at += blockBytes) {
        const qint64 filled = std::min(blockBytes, last - at + 1);
        zv::fcs::DecodeListBlock(bytes + at, filled, layout, uints, floats, true);
        // The two pieces of a block decoded one after the other.
        const qint64 half = zv::fcs::WholeEvents(filled, layout) / 2 * layout.bytesPerEvent;
        zv::fcs::DecodeListRows(bytes + at, half, layout, uints, floats, 0, false);
        zv::fcs::DecodeListRows(bytes + at + half, filled - half, layout, uints, floats, uints.GetUsedEvents(), false);
    }
}

// Reads the data set at the offset; the offset of the next one, or 0.
qint64 ReadDataSet(QBuffer& device, const QByteArray& file, qint64 offset)
{
    CFCSConfigHeader header;
    if (!header.Read(&device, offset))
        return 0;
    const CFCSSectionOffsets text = header.sections.value(CFCSConfigHeader::Text);
    const qint64 textFirst = offset + text.start;
    const qint64 textLast = offset + text.end;
    if (text.IsEmpty() || textFirst <= offset || textLast < textFirst || textLast >= file.size())
        return 0;
    const int version = FCSVersionIndex(header.version);
    const QByteArray block = file.mid(textFirst, textLast - textFirst + 1);
    CFCSKeywordTable table;
    CFCSKeywordsText::ParseInto(block, block.at(0), version >= kFcsVersion31, table,
                                CFCSKeywordTable::kNative | CFCSKeywordTable::kExport);
    // A HEADER without DATA offsets (beyond its fields, or set aside) leaves them to the TEXT.
    CFCSSectionOffsets data = header.sections.value(CFCSConfigHeader::Data);
    if (data.IsEmpty()) {
        data.start = Number(table, QStringLiteral("$BEGINDATA"), 0);
        data.end = Number(table, QStringLiteral("$ENDDATA"), 0);
    }
    if (Value(table, QStringLiteral("$MODE")).toUpper() != QLatin1String("C"))
        DecodeData(file, table, offset + data.start, offset + data.end);
    const qint64 next = Number(table, QStringLiteral("$NEXTDATA"), 0);
    return next > 0 ? offset + next : 0;
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    QByteArray file = zvfuzz::InputBytes(data, size);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    qint64 offset = 0;
    for (int set = 0; set < kMaxDataSets; ++set) {
        qint64 next = 0;
        try {
            next = ReadDataSet(device, file, offset);
        } catch (int) {
            return 0;
        } catch (const std::bad_alloc&) {
            // The keyword table refuses a segment it cannot index as memory it cannot have.
            return 0;
        }
        // Only a chain that moves on is followed.
        if (next <= offset || next >= file.size())
            return 0;
        offset = next;
    }
    return 0;
}
