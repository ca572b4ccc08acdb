#pragma once
// The canvas information table: a framed canvas object that shows an information table as an
// editable grid on a page.  Each cell of the grid shows the text of its cell object with the
// information keywords replaced by the units' current values; editing shows the raw text.
//
// The object owns the model (its children "All Information Table Headers" and "Information
// Table"), follows NumTableRows and NumTableColumns at every change, keeps the column widths in
// the headers' ColumnWidth (inches; the grid's widths follow them and a width the user drags flows
// back), and redraws the cells after every analysis (INFO_REFRESHED).  Three ways lead out: a
// tab-delimited export file, the raw formulas on the clipboard, and the interpreted text as plain
// text in its drag and clipboard data.
//
// The grid is a children table (CSmartChildListTable) of the information table, placed in the
// container's layout once the object is on a canvas; it remembers no widths in the program
// settings.  Objects that are templates, or outside the live tree, get no children and show
// nothing.

#include "Graphics/DragObjects/CDragContainer.h"
#include "Information/CInformationTableGrid.h"

#include <QtCore/QPointer>

class CAllInformation;
class CAllInformationTableHeaders;
class CInformationTable;
class CInformationTableColumn;
class CSmartChildListTable;
class QAction;

class CDragInformationTable : public CDragContainer, public CInformationTableGrid
{
    Q_OBJECT
    ZV_CLASS(CDragInformationTable)

public:
    static constexpr qint32 kNumTableRowsKey = zv::KeyIdOf("NumTableRows");
    static constexpr qint32 kNumTableColumnsKey = zv::KeyIdOf("NumTableColumns");
    static constexpr qint32 kInfoTableFontKey = zv::KeyIdOf("InfoTableFont");
    static constexpr qint32 kInfoTableNumDecimalsKey = zv::KeyIdOf("InfoTableNumDecimals");
    static constexpr qint32 kExportTablePathKey = zv::KeyIdOf("ExportTablePath");

    // Request: the canvas table that holds the asking object ("DragInfoTable" = its address).
    static constexpr qint64 FIND_DRAG_TABLE = s_commandBase + 0;
    static_assert(FIND_DRAG_TABLE == CInformationTableGrid::FIND_DRAG_TABLE);

    CDragInformationTable();
    CDragInformationTable(const QString& name, const QString& description);
    ~CDragInformationTable() override;

    CAllInformationTableHeaders* GetHeaders() const;
    CInformationTable* GetInformationTable() const;
    // The grid; null until the object was given its children in the live tree.
    CSmartChildListTable* GetGrid() const;
    // What the information table and the cell editors ask (CInformationTableGrid).
    CInformationTableColumn* GetCell(qint32 row, qint32 column) const override;
    bool OnlyGridCellHears(const CInformationTable* table, const CInformationTableColumn* cell, qint32 row,
                           qint32 column) const override;
    void RefreshGridCells(const CInformationTable* table, const QRect& cells) override;
    // NumTableRows, and InfoTableNumDecimals.
    qint32 GetShownRowCount() const override;
    qint32 GetCellDecimals() const override;
    void InsertRow(qint32 at) override;
    void DeleteRow(qint32 at) override;
    void InsertColumn(qint32 at) override;
    void DeleteColumn(qint32 at) override;

    void ApplyRowCount();
    void ApplyColumnCount();
    // Sends every header's width to the grid.
    void ApplyColumnWidths();
    // Fits every column to its contents and stores the fitted widths in the headers.  Columns
    // that together are wider than the frame shows them make the table's font smaller (by half
    // points, down to kSmallestFittedPoints) until they fit; columns still too wide at that size
    // are narrowed to the frame, none below its longest word where the frame has the room, the
    // longer texts losing their ends: a table laid out on a page shows and prints every column
    // inside its frame.
    void ResetColumnWidths();
    static constexpr double kSmallestFittedPoints = 5.0;

    // One line per row, ending "\r\n", the cells' texts separated by tabs, each simplified; with
    // raw false the keywords are replaced (with the collection's decimals).  Empty without the
    // information collection or the table.
    virtual QString GetTableText(bool raw);

    // The object's own entries of its context menu ("Export Table...", "Copy Formulas"), made
    // once and kept in the widget's action list after the entries of the container.
    const QList<QAction*>& GetTableMenuActions() const { return m_tableActions; }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    void CreateMimeData(QMimeData* mimeData) override;
    void OnChildrenLoaded() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Asks for a file and writes the interpreted table to it as tab-delimited UTF-8 text.
    void ExportTable();
    // The raw texts of the cells on the clipboard.
    void CopyFormulas();

private:
    void InitTableProperties();
    void CreateTableMenuActions();
    CAllInformation* Information();
    void ShowStructureChange();
    // A structural edit of the rows or of the columns, with the count written back.
    void EditRows(void (CInformationTable::*edit)(qint32), qint32 at);
    void EditColumns(void (CAllInformationTableHeaders::*edit)(qint32), qint32 at);
    void CreateGrid();
    // On a page of a canvas in the live tree.
    bool IsOnCanvasPage() const;
    // The grid shows the information table, sized and linked (again).
    void ShowGrid();
    void ShowUserNameOnTable();
    // Every column fitted to its contents, the widths stored in the headers.
    void FitColumnsToContents();
    // The width the grid has for its columns; 0 while it is not laid out.
    int GridColumnRoom();
    // ResetColumnWidths' last step: the columns narrowed to the room.
    void NarrowColumnsToRoom();

    QPointer<CSmartChildListTable> m_grid;
    QList<QAction*> m_tableActions;
};
