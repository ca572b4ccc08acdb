#include "StateModel/Methods/ArchiveCatalogueModel.h"

#include "Utilities/CPromptService.h"

#include <QtSql/QSqlDatabase>

CArchiveCatalogueModel::CArchiveCatalogueModel(const QString& connection, QObject* parent)
    : QAbstractTableModel(parent), m_connection(connection), m_columns(int(archivecatalogue::Columns().size()))
{
}

bool CArchiveCatalogueModel::Select(const archivecatalogue::Search& search, QString* error)
{
    beginResetModel();
    // Cleared, not released: the next search writes into the same memory.
    m_bytes.clear();
    m_cells.clear();
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    const bool read = archivecatalogue::ReadCells(
        database, search, [this](const char* text, qint32 bytes) { AppendCell(text, bytes); }, error);
    if (!read) {
        m_bytes.clear();
        m_cells.clear();
    }
    m_rows = int(m_cells.size() / std::size_t(m_columns));
    endResetModel();
    return read;
}

void CArchiveCatalogueModel::AppendCell(const char* text, qint32 bytes)
{
    Cell cell;
    if (text) {
        cell.start = qsizetype(m_bytes.size());
        cell.size = bytes;
        m_bytes.insert(m_bytes.end(), text, text + bytes);
    }
    m_cells.push_back(cell);
}

void CArchiveCatalogueModel::ReplaceCell(int row, int column, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Cell& cell = m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    cell.start = qsizetype(m_bytes.size());
    cell.size = qint32(bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.constData(), bytes.constData() + bytes.size());
}

QString CArchiveCatalogueModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QString();
    const Cell& cell = m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    return cell.size < 0 ? QString() : QString::fromUtf8(m_bytes.data() + cell.start, cell.size);
}

QModelIndex CArchiveCatalogueModel::index(int row, int column, const QModelIndex& parent) const
{
    // What the table model's own does, without its calls of the two counts.
    if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QModelIndex();
    return createIndex(row, column);
}

int CArchiveCatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CArchiveCatalogueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CArchiveCatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return CellText(index.row(), index.column());
}

bool CArchiveCatalogueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows || index.column() >= m_columns)
        return false;
    const QString text = value.toString();
    if (text == CellText(index.row(), index.column()))
        return true;
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QString error;
    const QString id = CellText(index.row(), 0);
    if (archivecatalogue::WriteCell(database, index.column(), id, text, &error)) {
        ReplaceCell(index.row(), index.column(), text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    CPromptService::Critical(nullptr, tr("Archive Database Error"),
                             tr("Sorry, the change could not be saved:\n\n%1").arg(error));
    // The cell shows what the catalogue holds.
    QString stored;
    if (archivecatalogue::ReadCell(database, index.column(), id, stored))
        ReplaceCell(index.row(), index.column(), stored);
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
