#include "support/FcsCorpus.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace zvtest {

QString FcsCorpusLocation()
{
    return qEnvironmentVariableIsSet("ZORVANE_FCS_CORPUS") ? qEnvironmentVariable("ZORVANE_FCS_CORPUS")
                                                           : QString::fromUtf8(ZORVANE_FCS_CORPUS);
}

QString FcsCorpusDir()
{
    const QString location = FcsCorpusLocation();
    if (location.isEmpty())
        return QString();
    const QFileInfo dir(location);
    return dir.isDir() && QFileInfo(dir.filePath() + QStringLiteral("/MANIFEST.tsv")).isFile() ? dir.absoluteFilePath()
                                                                                                : QString();
}

QList<FcsCorpusRow> FcsCorpusManifest()
{
    QList<FcsCorpusRow> rows;
    const QString dir = FcsCorpusDir();
    if (dir.isEmpty())
        return rows;
    QFile file(dir + QStringLiteral("/MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList columns = in.readLine().split(QLatin1Char('\t'));
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        FcsCorpusRow row;
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.values.insert(columns.at(i), i < cells.size() ? cells.at(i) : QString());
        rows.append(row);
    }
    return rows;
}

QString FcsCorpusPath(const QString& file)
{
    return FcsCorpusDir() + QStringLiteral("/files/") + file;
}

QStringList FcsCorpusFiles()
{
    QStringList files;
    for (const FcsCorpusRow& row : FcsCorpusManifest()) {
        const QString file = row.Value(QStringLiteral("file"));
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

FcsCorpusRow SmallestInstrumentListModeFile()
{
    FcsCorpusRow best;
    qint64 fewest = -1;
    for (const FcsCorpusRow& row : FcsCorpusManifest()) {
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (row.Value(QStringLiteral("$MODE")) != QLatin1String("L") || events < 1000
            || row.Value(QStringLiteral("$CYT")).isEmpty() || row.Value(QStringLiteral("datasets_in_file")).toInt() != 1)
            continue;
        if (fewest < 0 || events < fewest) {
            fewest = events;
            best = row;
        }
    }
    return best;
}

}  // namespace zvtest
