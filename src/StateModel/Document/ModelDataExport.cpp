#include "StateModel/Document/ModelDataExport.h"

#include "Graphics/CTransformation.h"
#include "Utilities/CFileUtils.h"

#include <cstring>

namespace zv::modelexport {

std::vector<qint32> SelectRows(CRowColumn::RowTable rows, qint32 used, qint32 group, qint32 column, qint32 filter)
{
    std::vector<qint32> selected;
    if (!rows || used <= 0)
        return selected;
    selected.reserve(size_t(used));
    const bool filtered = filter != -1 && group >= 0 && column >= 0;
    for (qint32 r = 0; r < used; ++r) {
        if (filtered && qint32(reinterpret_cast<const float*>(rows[r][group])[column]) != filter)
            continue;
        selected.push_back(r);
    }
    return selected;
}

void CopyEvents(CRowColumn::RowTable rows, const std::vector<qint32>& selected, qint64 first, qint32 count,
                const Column* columns, qint32 columnCount, float* out)
{
    if (!rows || !out || first < 0 || count <= 0)
        return;
    const qint64 end = std::min<qint64>(first + count, qint64(selected.size()));
    // Column by column, so the choice of source is made once per column and block.
    for (qint32 c = 0; c < columnCount; ++c) {
        const Column& column = columns[c];
        float* target = out + c;
        for (qint64 e = first; e < end; ++e, target += columnCount) {
            const quint8* cells = rows[selected[size_t(e)]][column.group];
            switch (column.source) {
            case Source::Compensated:
            case Source::Transformed:
                *target = reinterpret_cast<const float*>(cells)[column.column];
                break;
            case Source::ClusterId: {
                quint64 id = 0;
                std::memcpy(&id, cells + qsizetype(column.column) * qsizetype(sizeof id), sizeof id);
                *target = float(id);
                break;
            }
            case Source::LinearOfTransformed:
                *target = column.transform
                              ? float(column.transform->InverseTransform(reinterpret_cast<const float*>(cells)[column.column]))
                              : reinterpret_cast<const float*>(cells)[column.column];
                break;
            }
        }
    }
}

QString KeywordValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

QString ResolveTargetPath(const QString& target, const QString& exportFolder)
{
    if (target.isEmpty())
        return exportFolder;
    if (target.contains(QLatin1Char('/')))
        return target;
    QString folder = exportFolder;
    CFileUtils::NormalizeFolderPath(folder, true);
    return folder + target;
}

QString MapColumnExportName(const QString& columnName)
{
    QString name = columnName;
    return name.replace(QStringLiteral("t-SNE"), QStringLiteral("Ostrel"), Qt::CaseSensitive);
}

}  // namespace zv::modelexport
