#include "StateModel/Methods/ArchiveCatalogueModel.h"

#include "Utilities/CPromptService.h"

#include <QtSql/QSqlDatabase>

CArchiveCatalogueModel::CArchiveCatalogueModel(const QString& connection, QObject* parent)
    : QAbstractTableModel(parent), m_connection(connection)
{
}

bool CArchiveCatalogueModel::Select(const archivecatalogue::Search& search, QString* error)
{
    beginResetModel();
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    const bool read = archivecatalogue::ReadRows(database, search, m_rows, error);
    endResetModel();
    return read;
}

QString CArchiveCatalogueModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

int CArchiveCatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CArchiveCatalogueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(archivecatalogue::Columns().size());
}

QVariant CArchiveCatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return CellText(index.row(), index.column());
}

bool CArchiveCatalogueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    QStringList& row = m_rows[index.row()];
    const QString text = value.toString();
    if (text == row[index.column()])
        return true;
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QString error;
    const QString id = row[0];
    if (archivecatalogue::WriteCell(database, index.column(), id, text, &error)) {
        row[index.column()] = text;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    CPromptService::Critical(nullptr, tr("Archive Database Error"),
                             tr("Sorry, the change could not be saved:\n\n%1").arg(error));
    // The cell shows what the catalogue holds.
    QString stored;
    if (archivecatalogue::ReadCell(database, index.column(), id, stored))
        row[index.column()] = stored;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return false;
}

Qt::ItemFlags CArchiveCatalogueModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant CArchiveCatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{QStringLiteral("ID"),
                                    QStringLiteral("%1Name").arg(QStringLiteral("Project")),
                                    QStringLiteral("ArchiveName"),
                                    QStringLiteral("ArchiveLocation"),
                                    QStringLiteral("Date"),
                                    QStringLiteral("Tags")};
    return section >= 0 && section < titles.size() ? QVariant(titles[section]) : QVariant();
}
