#include "StateModel/CellTypes/FidelityTable.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace zv::fidelity {

QString MarkersText(const QStringList& abbreviations, quint32 combination, qint32* count)
{
    QString text;
    qint32 on = 0;
    for (qsizetype k = 0; k < abbreviations.size() && k < 32; ++k) {
        if (combination & (quint32(1) << k)) {
            text += abbreviations[k] + QLatin1Char(' ');
            ++on;
        }
    }
    if (count)
        *count = on;
    return text;
}

QStringList CellTexts(const Row& row)
{
    return {QString::number(row.markers), row.names, QString::number(row.fidelity, 'g', 6),
            QString::number(row.rcs, 'g', 6)};
}

void SortByFidelity(QList<Row>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.fidelity < b.fidelity; });
}

QByteArray FileText(const QList<Row>& rows)
{
    const QByteArray tab("\t");
    const QByteArray end("\r\n");
    QByteArray text = QByteArray("Num Markers") + tab + "Markers" + tab + "%Fidelity Index" + tab + "RCS" + tab + end;
    for (const Row& row : rows)
        text += CellTexts(row).join(QLatin1Char('\t')).toUtf8() + end;
    return text;
}

QString NearestExistingFolder(const QString& path, const QString& fallback)
{
    QString folder;
    if (!path.trimmed().isEmpty()) {
        QString current = QFileInfo(path).absoluteFilePath();
        // Walk up until a folder exists; the root ends the walk.
        for (;;) {
            if (QFileInfo(current).isDir()) {
                folder = current;
                break;
            }
            const QString parent = QFileInfo(current).absolutePath();
            if (parent == current)
                break;
            current = parent;
        }
    }
    if (folder.isEmpty())
        folder = fallback;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace zv::fidelity
