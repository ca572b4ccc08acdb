// The canvas information table: key descriptors and children, the grid and its widths, the
// structural edits, and the text that leaves the table (export, formulas, drag data).

#include "Graphics/DragObjects/CDragInformationTable.h"

#include "Graphics/DragObjects/ColumnWidthFit.h"

#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Information/CAllInformation.h"
#include "Information/CAllInformationTableHeaders.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationTableHeader.h"
#include "Information/CInformationTableRow.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CCellObjectLink.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CReplacingFile.h"
#include "Utilities/CUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <cmath>
#include <vector>

ZV_REGISTER_PROPERTY_KEY(CDragInformationTable::kNumTableRowsKey, "NumTableRows", PropertyType::Integer, 4);
ZV_REGISTER_PROPERTY_KEY(CDragInformationTable::kNumTableColumnsKey, "NumTableColumns", PropertyType::Integer, 4);
ZV_REGISTER_FONT_PROPERTY_KEY(CDragInformationTable::kInfoTableFontKey, "InfoTableFont", "QFont(\"Arial\",10)");
ZV_REGISTER_PROPERTY_KEY(CDragInformationTable::kInfoTableNumDecimalsKey, "InfoTableNumDecimals", PropertyType::Integer,
                         2);
ZV_REGISTER_PROPERTY_KEY(CDragInformationTable::kExportTablePathKey, "ExportTablePath", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CDragInformationTable, CDragContainer);

namespace {

const QString& HeadersName()
{
    static const QString name = QStringLiteral("All Information Table Headers");
    return name;
}

const QString& TableName()
{
    static const QString name = QStringLiteral("Information Table");
    return name;
}

// Later than the grid, so that the widths are applied again after the grid laid itself out.
constexpr qint32 kAfterGridPriority = CCommonInterface::kDefaultPriority + 10;

const zv::KeyCaption kKeyTexts[] = {
    {CDragInformationTable::kNumTableRowsKey, QT_TRANSLATE_NOOP("CDragInformationTable", "Rows"),
     QT_TRANSLATE_NOOP("CDragInformationTable", "Choose the number of rows in the table."), true},
    {CDragInformationTable::kNumTableColumnsKey, QT_TRANSLATE_NOOP("CDragInformationTable", "Columns"),
     QT_TRANSLATE_NOOP("CDragInformationTable", "Choose the number of columns in the table."), true},
    {CDragInformationTable::kInfoTableFontKey, QT_TRANSLATE_NOOP("CDragInformationTable", "Font"),
     QT_TRANSLATE_NOOP("CDragInformationTable", "Font to use for the information table"), true},
    {CDragInformationTable::kInfoTableNumDecimalsKey, QT_TRANSLATE_NOOP("CDragInformationTable", "Decimals"),
     QT_TRANSLATE_NOOP("CDragInformationTable", "Number of decimals to show in the information table"), true},
    {CDragInformationTable::kExportTablePathKey, QT_TRANSLATE_NOOP("CDragInformationTable", "Export Table Path"),
     QT_TRANSLATE_NOOP("CDragInformationTable", "Path to use for the table export."), false},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragInformationTable", kKeyTexts);
    for (const qint32 key : {CDragInformationTable::kNumTableRowsKey, CDragInformationTable::kNumTableColumnsKey})
        if (CPropertyRegisterItem* count = CPropertyManager::FindPropertyDescriptor(key))
            count->SetValidator(new CIntValidator(1, 200));
    if (CPropertyRegisterItem* decimals =
            CPropertyManager::FindPropertyDescriptor(CDragInformationTable::kInfoTableNumDecimalsKey))
        decimals->SetValidator(new CIntValidator(0, 6));
    if (CPropertyRegisterItem* path = CPropertyManager::FindPropertyDescriptor(CDragInformationTable::kExportTablePathKey))
        path->defaultValue = CFileUtils::GetUserDocumentsFolder(true);
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QString StyleSheet()
{
    return QStringLiteral("QTableView {background: white; gridline-color: gray; color: black; border: 0; } \n") +
           QStringLiteral("QHeaderView {background-color: white; border: 0; }") +
           QStringLiteral("QHeaderView::section {background-color: white; border: 1px solid gray; }");
}

}  // namespace

CDragInformationTable::CDragInformationTable()
{
    InitTableProperties();
}

CDragInformationTable::CDragInformationTable(const QString& name, const QString& description)
    : CDragContainer(name, description)
{
    InitTableProperties();
}

CDragInformationTable::~CDragInformationTable()
{
    // The grid goes while the table it shows is whole.
    delete m_grid;
}

void CDragInformationTable::InitTableProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    AddNamedProperty(tr("Table"), QColor(), QColor(Qt::gray));
    for (const qint32 key : {kNumTableRowsKey, kNumTableColumnsKey, kInfoTableFontKey, kInfoTableNumDecimalsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* path = AddProperty(kExportTablePathKey, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow))
        path->remembered = true;
    SetStringProperty(kUserNameKey, tr("Information Table"), kNotifyWhenKeyNotifies);
}

// --- Children -------------------------------------------------------------------------------------

CAllInformationTableHeaders* CDragInformationTable::GetHeaders() const
{
    return dynamic_cast<CAllInformationTableHeaders*>(GetChild(HeadersName()));
}

CInformationTable* CDragInformationTable::GetInformationTable() const
{
    return dynamic_cast<CInformationTable*>(GetChild(TableName()));
}

CSmartChildListTable* CDragInformationTable::GetGrid() const
{
    return m_grid.data();
}

bool CDragInformationTable::OnlyGridCellHears(const CInformationTable* table, const CInformationTableColumn* cell,
                                              qint32 row, qint32 column) const
{
    const CSmartTableItem* shown = nullptr;
    for (const CNotifyItem* item : cell->GetNotifyItems()) {
        if (item->removed || item->notifyId != CPropertyManager::PROPERTY_CHANGED)
            continue;
        if (!shown) {
            if (!m_grid || m_grid->GetObject() != table)
                return false;
            shown = CSmartTableItem::FromItem(m_grid->item(row, column));
            if (!shown || shown->GetObject() != cell || shown->GetPropertyId() != CInformationTableColumn::kInfoTextKey)
                return false;
        }
        const auto* link = dynamic_cast<const CCellObjectLink*>(item->partner);
        if (!link || !link->GetHolder() || link->GetHolder() != shown->GetCellLinks())
            return false;
    }
    return true;
}

void CDragInformationTable::RefreshGridCells(const CInformationTable* table, const QRect& cells)
{
    if (!m_grid || m_grid->GetObject() != table)
        return;
    // The edges in 64 bits: a widened range reaches past the int range.
    const qint64 lastRow = std::min<qint64>(qint64(cells.y()) + cells.height(), m_grid->rowCount()) - 1;
    const qint64 lastColumn = std::min<qint64>(qint64(cells.x()) + cells.width(), m_grid->columnCount()) - 1;
    for (qint64 row = cells.y(); row <= lastRow; ++row)
        for (qint64 column = cells.x(); column <= lastColumn; ++column)
            if (CSmartTableItem* shown = CSmartTableItem::FromItem(m_grid->item(int(row), int(column))))
                shown->Refresh();
}

qint32 CDragInformationTable::GetShownRowCount() const
{
    return GetIntProperty(kNumTableRowsKey);
}

qint32 CDragInformationTable::GetCellDecimals() const
{
    return GetIntProperty(kInfoTableNumDecimalsKey);
}

CInformationTableColumn* CDragInformationTable::GetCell(qint32 row, qint32 column) const
{
    const CInformationTable* table = GetInformationTable();
    return table ? table->GetCell(row, column) : nullptr;
}

void CDragInformationTable::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (!GetHeaders())
        AddChild(new CAllInformationTableHeaders(HeadersName()));
    CreateGrid();
    if (!GetInformationTable())
        AddChild(new CInformationTable(TableName()));
}

void CDragInformationTable::CreateGrid()
{
    if (m_grid)
        return;
    m_grid = new CSmartChildListTable(nullptr, this, QAbstractItemView::SingleSelection, false);
    m_grid->setObjectName(QStringLiteral("Show and Edit Information"));
    m_grid->hide();
}

bool CDragInformationTable::IsOnCanvasPage() const
{
    const CDumbObject* parent = GetParentObject();
    return parent && IsKindOfName(parent, QStringLiteral("CAllCanvasDragWidgets")) && !HasFlaggedAncestor() &&
           GetTopOwner();
}

void CDragInformationTable::ShowGrid()
{
    CInformationTable* table = GetInformationTable();
    if (!table || !GetHeaders() || !IsOnCanvasPage())
        return;
    // An object read from a file may come without its grid.
    CreateGrid();
    table->SetRememberColumnWidths(false);
    table->SetBoolProperty(kStretchLastColumnKey, false, kSilent);
    m_grid->SetObject(table);
    m_grid->setFont(GetFontProperty(kInfoTableFontKey));
    m_grid->setStyleSheet(StyleSheet());
    // A thin strip whose section borders can still be dragged.
    m_grid->horizontalHeader()->setFixedHeight(8);
    // A page object shows what its frame holds, as it prints: no scroll bar on the page.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!HasNotify(m_grid, CSmartChildListTable::COLUMN_RESIZED))
        CIRegisterNotify(m_grid, CSmartChildListTable::COLUMN_RESIZED, kAliasSameAsId, kDefaultPriority);
    if (!m_grid->HasNotify(this, CSmartChildListTable::SET_COLUMN_WIDTH))
        m_grid->CIRegisterNotify(this, CSmartChildListTable::SET_COLUMN_WIDTH, kAliasSameAsId, kDefaultPriority);
    if (!HasNotify(table, REFRESH))
        CIRegisterNotify(table, REFRESH, kAliasSameAsId, kAfterGridPriority);
    // The chooser of a cell's editor is a window of its own: the editor stays open while the
    // focus is there, and commits and closes when the focus goes anywhere else.
    if (auto* delegate = dynamic_cast<CSmartItemDelegate*>(m_grid->itemDelegate()))
        delegate->noCommitOnFocusLoss = true;
    ApplyRowCount();
    ApplyColumnCount();
    ApplyColumnWidths();
    if (GetVerticalLayout() && GetVerticalLayout()->indexOf(m_grid) < 0)
        GetVerticalLayout()->addWidget(m_grid, 1);
    m_grid->show();
}

void CDragInformationTable::OnAddedToParent()
{
    if (IsOnCanvasPage() && GetInformationTable()) {
        ShowGrid();
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
        ShowUserNameOnTable();
    }
    CDragContainer::OnAddedToParent();
    CreateTableMenuActions();
}

void CDragInformationTable::CreateTableMenuActions()
{
    if (!m_tableActions.isEmpty())
        return;
    auto* exportAction = new QAction(tr("Export Table..."), this);
    exportAction->setToolTip(tr("Export the table as a tab delimited file."));
    exportAction->setStatusTip(exportAction->toolTip());
    connect(exportAction, &QAction::triggered, this, &CDragInformationTable::ExportTable);
    auto* copyAction = new QAction(tr("Copy Formulas"), this);
    copyAction->setToolTip(tr("Copy the formulas to the clipboard."));
    copyAction->setStatusTip(copyAction->toolTip());
    connect(copyAction, &QAction::triggered, this, &CDragInformationTable::CopyFormulas);
    m_tableActions = {exportAction, copyAction};
    addActions(m_tableActions);
}

// --- Messages, notifications and properties -------------------------------------------------------

bool CDragInformationTable::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == FIND_DRAG_TABLE && packet) {
        packet->SetArg(QStringLiteral("DragInfoTable"), ObjectAddress(this));
        return true;
    }
    return CDragContainer::ProcessRequest(sender, id, packet);
}

bool CDragInformationTable::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == INFO_REFRESHED) {
        // The cells show the new values; the titles of the container are not touched.
        if (m_grid)
            m_grid->RefreshAllCells();
        return true;
    }
    if (id == CSmartChildListTable::COLUMN_RESIZED && m_grid && sender == m_grid) {
        const QVariant* width = packet ? packet->GetArg(QStringLiteral("ColumnWidth")) : nullptr;
        const CAllInformationTableHeaders* headers = GetHeaders();
        if (CInformationTableHeader* header = headers ? headers->GetHeader(code) : nullptr; header && width)
            header->SetDoubleProperty(CInformationTableHeader::kColumnWidthKey, width->toDouble(),
                                      kNotifyWhenKeyNotifies);
        return true;
    }
    if (id == REFRESH && sender && sender == GetInformationTable()) {
        // After new values the grid laid itself out again (it fits its columns to their
        // contents): the stored widths hold.  Structural changes send the widths themselves.
        if (code == CInformationTable::kValuesOnly)
            ApplyColumnWidths();
        return true;
    }
    return CDragContainer::OnNotify(sender, id, code, packet);
}

void CDragInformationTable::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        switch (change->key) {
        case kNumTableRowsKey:
            ApplyRowCount();
            ApplyColumnWidths();
            break;
        case kNumTableColumnsKey:
            ApplyColumnCount();
            ApplyColumnWidths();
            break;
        case kInfoTableFontKey:
            if (m_grid) {
                m_grid->setFont(GetFontProperty(kInfoTableFontKey));
                if (CInformationTable* table = GetInformationTable())
                    table->NotifyChildrenChanged();
                ApplyColumnWidths();
            }
            break;
        case kInfoTableNumDecimalsKey:
            if (m_grid) {
                if (CInformationTable* table = GetInformationTable())
                    table->NotifyChildrenChanged();
                ApplyColumnWidths();
            }
            break;
        case kUserNameKey:
            ShowUserNameOnTable();
            break;
        default:
            break;
        }
    }
    CDragContainer::OnPropertyChanged(packet);
}

void CDragInformationTable::CreateAllCommunications()
{
    CDragContainer::CreateAllCommunications();
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (!CArchive::GetActiveArchive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString section = QStringLiteral("Tables");
            // A new table takes the preferences; a table that brings its cells (a copy, a page
            // read from a file) keeps its own size, font and decimals, or its cells would be
            // cut to the preferred size.
            const bool ownCells = GetInformationTable() != nullptr;
            for (const qint32 key : {kNumTableRowsKey, kNumTableColumnsKey, kInfoTableFontKey, kInfoTableNumDecimalsKey}) {
                const QVariant own = GetPropertyValue(key);
                configuration->AddSimplePreference(key, this, section, 1, false, QString());
                if (ownCells)
                    SetVariantProperty(key, own, kSilent);
            }
        }
    }
    // The container registers for INFO_REFRESHED already; the grid's refresh answers it here.
    if (CAllInformation* information = Information(); information && !information->HasNotify(this, INFO_REFRESHED))
        CIRegisterNotify(information, INFO_REFRESHED, kAliasSameAsId, kDefaultPriority);
}

CAllInformation* CDragInformationTable::Information()
{
    return dynamic_cast<CAllInformation*>(GetAllInformation());
}

void CDragInformationTable::ShowUserNameOnTable()
{
    // The table takes the name from its parent as soon as its own name is set.
    if (CInformationTable* table = GetInformationTable())
        table->SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
}

// --- Size and widths ------------------------------------------------------------------------------

void CDragInformationTable::ApplyRowCount()
{
    if (CInformationTable* table = GetInformationTable())
        table->SetRowCount(GetIntProperty(kNumTableRowsKey));
}

void CDragInformationTable::ApplyColumnCount()
{
    if (CAllInformationTableHeaders* headers = GetHeaders())
        headers->SetColumnCount(GetIntProperty(kNumTableColumnsKey));
    ShowStructureChange();
}

void CDragInformationTable::ShowStructureChange()
{
    if (CInformationTable* table = GetInformationTable()) {
        table->RebuildShownColumns();
        table->NotifyChildrenChanged();
    }
}

void CDragInformationTable::ApplyColumnWidths()
{
    const CAllInformationTableHeaders* headers = GetHeaders();
    if (!headers)
        return;
    for (qint32 i = 0; i < headers->GetChildCount(); ++i) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("ColumnWidth"),
                      headers->GetChildAt(i)->GetDoubleProperty(CInformationTableHeader::kColumnWidthKey));
        Notify(CSmartChildListTable::SET_COLUMN_WIDTH, i, &packet);
    }
}

void CDragInformationTable::FitColumnsToContents()
{
    const CAllInformationTableHeaders* headers = GetHeaders();
    if (!headers)
        return;
    for (qint32 i = 0; i < headers->GetChildCount(); ++i) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("ColumnWidth"), -1);
        Notify(CSmartChildListTable::SET_COLUMN_WIDTH, i, &packet);
    }
}

int CDragInformationTable::GridColumnRoom()
{
    if (!m_grid || !m_grid->isVisibleTo(this))
        return 0;
    // The frame may have been given its size a moment ago: its layout places the grid first.
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    const QHeaderView* rowHeader = m_grid->verticalHeader();
    const int rowHeaderWidth = rowHeader && !rowHeader->isHidden() ? rowHeader->width() : 0;
    return std::max(0, m_grid->width() - 2 * m_grid->frameWidth() - rowHeaderWidth);
}

void CDragInformationTable::ResetColumnWidths()
{
    FitColumnsToContents();
    if (!m_grid)
        return;
    QFont font = GetFontProperty(kInfoTableFontKey);
    // Each pass takes the font at least half a point smaller; the floor ends the passes.
    while (font.pointSizeF() > kSmallestFittedPoints) {
        const int room = GridColumnRoom();
        const int needed = m_grid->horizontalHeader()->length();
        if (room <= 0 || needed <= room)
            return;
        const double points = font.pointSizeF();
        const double scaled = std::floor(2.0 * points * room / needed) / 2.0;
        font.setPointSizeF(std::max(kSmallestFittedPoints, std::min(scaled, points - 0.5)));
        SetVariantProperty(kInfoTableFontKey, QVariant::fromValue(font), kNotifyWhenKeyNotifies);
        FitColumnsToContents();
    }
    NarrowColumnsToRoom();
}

void CDragInformationTable::NarrowColumnsToRoom()
{
    const int room = GridColumnRoom();
    QHeaderView* header = m_grid->horizontalHeader();
    if (room <= 0 || header->length() <= room)
        return;
    // Each column's longest shown word, with the margin the fitting gave its longest shown text.
    QList<QStringList> rows;
    for (const QString& line : GetTableText(false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(QLatin1Char('\t')));
    const QFontMetrics metrics(m_grid->font());
    const int columns = header->count();
    std::vector<int> fitted(size_t(columns), 0);
    std::vector<int> least(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        fitted[size_t(c)] = header->sectionSize(c);
        int longestText = 0;
        int longestWord = 0;
        for (const QStringList& cells : rows) {
            const QString text = cells.value(c);
            longestText = std::max(longestText, metrics.horizontalAdvance(text));
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        }
        least[size_t(c)] = longestWord + std::max(0, fitted[size_t(c)] - longestText);
    }
    const std::vector<int> widths = zv::table::NarrowedColumnWidths(fitted, least, room);
    const double dpi = std::max(1, m_grid->logicalDpiX());
    for (int c = 0; c < columns; ++c) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("ColumnWidth"), widths[size_t(c)] / dpi);
        Notify(CSmartChildListTable::SET_COLUMN_WIDTH, c, &packet);
    }
}

// --- Structural edits -----------------------------------------------------------------------------

void CDragInformationTable::EditRows(void (CInformationTable::*edit)(qint32), qint32 at)
{
    CInformationTable* table = GetInformationTable();
    if (!table)
        return;
    (table->*edit)(at);
    SetIntProperty(kNumTableRowsKey, table->GetChildCount(), kSilent);
    ApplyColumnWidths();
}

void CDragInformationTable::EditColumns(void (CAllInformationTableHeaders::*edit)(qint32), qint32 at)
{
    CAllInformationTableHeaders* headers = GetHeaders();
    if (!headers)
        return;
    (headers->*edit)(at);
    SetIntProperty(kNumTableColumnsKey, headers->GetChildCount(), kSilent);
    ShowStructureChange();
    ApplyColumnWidths();
}

void CDragInformationTable::InsertRow(qint32 at)
{
    EditRows(&CInformationTable::InsertRow, at);
}

void CDragInformationTable::DeleteRow(qint32 at)
{
    EditRows(&CInformationTable::DeleteRow, at);
}

void CDragInformationTable::InsertColumn(qint32 at)
{
    EditColumns(&CAllInformationTableHeaders::InsertColumn, at);
}

void CDragInformationTable::DeleteColumn(qint32 at)
{
    EditColumns(&CAllInformationTableHeaders::DeleteColumn, at);
}

// --- Text out -------------------------------------------------------------------------------------

QString CDragInformationTable::GetTableText(bool raw)
{
    const CAllInformation* information = Information();
    const CInformationTable* table = GetInformationTable();
    if (!information || !table)
        return QString();
    QString text;
    for (const CDumbObject* rowObject : table->GetChildren()) {
        const auto* row = dynamic_cast<const CInformationTableRow*>(rowObject);
        const qint32 cells = row ? row->GetChildCount() : 0;
        for (qint32 c = 0; c < cells; ++c) {
            QString cell = row->GetChildAt(c)->GetStringProperty(CInformationTableColumn::kInfoTextKey);
            if (!raw)
                cell = information->InterpretKeywords(cell, nullptr, -1);
            text += cell.simplified();
            if (c + 1 < cells)
                text += QLatin1Char('\t');
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CDragInformationTable::CopyFormulas()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(GetTableText(true));
}

void CDragInformationTable::CreateMimeData(QMimeData* mimeData)
{
    if (!mimeData)
        return;
    // The object itself and its text; no picture.
    CDumbObject::CreateMimeData(mimeData);
    mimeData->setText(GetTableText(false));
}

void CDragInformationTable::ExportTable()
{
    const QString folder = CFileUtils::FindExistingFolder(GetStringProperty(kExportTablePathKey), true);
    CPromptService::FileRequest request;
    request.mode = CPromptService::FileMode::Save;
    request.caption = tr("Save Table");
    request.folder = folder + GetName() + QStringLiteral(".txt");
    request.filter = tr("Text files (*.txt)");
    request.selectedFilter = request.filter;
    request.parent = CUtils::GetMainWindow();
    const QStringList chosen = CPromptService::Instance().GetFiles(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString fileName = chosen.first();
    SetStringProperty(kExportTablePathKey, QFileInfo(fileName).absolutePath(), kNotifyWhenKeyNotifies);

    // Written whole or not at all: a failed export keeps the file that was there.
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(fileName);
    bool written = file->Open();
    if (written) {
        const QByteArray bytes = GetTableText(false).toUtf8();
        written = file->Device()->write(bytes) == bytes.size();
        written = file->Commit() && written;
    }
    if (written)
        CPromptService::Information(request.parent, tr("Data Saved"),
                                    tr("The tab delimited table data were saved to the file: %1.  ").arg(fileName));
    else
        CPromptService::Warning(request.parent, tr("Save Table"), file->DescribeFailure());
    ExchangeSettings(false, QString());
}

// --- Loading --------------------------------------------------------------------------------------

void CDragInformationTable::OnChildrenLoaded()
{
    // The grid shows the children read (and is made when the object came without it).
    ShowGrid();
    ApplyColumnWidths();
    CDragContainer::OnChildrenLoaded();
}

void CDragInformationTable::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading()) {
        ShowGrid();
        ApplyColumnWidths();
    }
    CDragContainer::OnChildrenSerialized(archive);
}

quint16 CDragInformationTable::GetClassVersion() const
{
    return 0;
}

QPixmap CDragInformationTable::GetClassIcon()
{
    return zv::ClassIcon<CDragInformationTable>();
}

QString CDragInformationTable::GetSourceFileName()
{
    return QStringLiteral("DragInformationTable");
}
