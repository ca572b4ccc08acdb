#include "BenchFcsFile.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cstring>

namespace zvbench {

QByteArray BigEndianFloats(const float* values, qsizetype count)
{
    QByteArray bytes(count * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        quint32 bits;
        std::memcpy(&bits, values + i, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(bytes.data() + i * 4, &bits, 4);
    }
    return bytes;
}

qint64 FcsDataBytes(const FcsListFile& layout)
{
    return layout.events * layout.bytesPerValue * qint64(layout.shortNames.size());
}

bool WriteFcsListFile(const QString& path, const FcsListFile& layout, const QByteArray& block)
{
    const qint32 parameters = qint32(layout.shortNames.size());
    const qint64 bytesPerEvent = layout.bytesPerValue * qint64(parameters);
    const qint64 dataBytes = FcsDataBytes(layout);
    if (parameters == 0 || block.isEmpty() || block.size() % bytesPerEvent != 0)
        return false;
    QByteArray keywords = "/$MODE/L/$DATATYPE/" + layout.dataType + "/$BYTEORD/4,3,2,1/$PAR/" +
                          QByteArray::number(parameters) + "/$TOT/" +
                          QByteArray::number(layout.events) + "/$NEXTDATA/0/";
    if (!layout.spillNames.isEmpty()) {
        QByteArray spillText = QByteArray::number(layout.spillNames.size());
        for (const QString& name : layout.spillNames)
            spillText += "," + name.toLatin1();
        for (int i = 0; i < layout.spill.GetRows(); ++i)
            for (int j = 0; j < layout.spill.GetCols(); ++j)
                spillText += "," + QByteArray::number(layout.spill[i][j], 'g', 17);
        keywords += "$SPILLOVER/" + spillText + "/";
    }
    const QByteArray range = QByteArray::number(layout.range, 'g', 17);
    const QByteArray bits = QByteArray::number(8 * layout.bytesPerValue);
    for (qint32 p = 1; p <= parameters; ++p) {
        const QByteArray n = QByteArray::number(p);
        keywords += "$P" + n + "N/" + layout.shortNames[p - 1].toLatin1() + "/$P" + n + "B/" + bits + "/$P" + n + "R/" +
                    range + "/$P" + n + "E/0,0/";
    }
    const qint64 textStart = 58;
    const qint64 offsetsLength =
        QByteArray("$BEGINDATA/" + QByteArray(20, '0') + "/$ENDDATA/" + QByteArray(20, '0') + "/").size();
    const qint64 dataStart = textStart + keywords.size() + offsetsLength + 1;
    keywords += "$BEGINDATA/" + QByteArray::number(dataStart).rightJustified(20, '0') + "/$ENDDATA/" +
                QByteArray::number(dataStart + dataBytes - 1).rightJustified(20, '0') + "/";
    QByteArray header = layout.version.leftJustified(10, ' ');
    for (const qint64 field : {textStart, textStart + qint64(keywords.size()) - 1, qint64(0), qint64(0), qint64(0),
                               qint64(0)})
        header += QByteArray::number(field).rightJustified(8, ' ');
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(header);
    out.write(keywords);
    out.write(QByteArray(dataStart - textStart - keywords.size(), ' '));
    const qint64 blockEvents = block.size() / bytesPerEvent;
    for (qint64 events = 0; events < layout.events; events += blockEvents)
        out.write(block.constData(), std::min(blockEvents, layout.events - events) * bytesPerEvent);
    out.write("00000000");
    return out.error() == QFileDevice::NoError;
}

}  // namespace zvbench
