#pragma once
// The property sheet of one object: one row per shown property item, with a name column, a value
// column and, when asked for, a description column.
//
// Rows come from the object's ordered list of property items (or, in show-all mode, from one
// unlocked item per stored value, in ascending signed key order): hidden (lock state 2) and
// invisible items get no row, heading items a heading row whose cells paint the band, every other
// item a row of a name cell (lock or unlock icon), a value cell (CSmartTableItem) and the
// description.  Values are edited in place through the item delegate, dialog properties (colour,
// font, path, web address) by a click; every change is logged and none is submitted as script or
// recorded for undo.  The sheet follows the object's notifications: a value change refreshes one
// cell (one repaint, no rebuild), a state change enables or disables it, and visibility changes
// rebuild the sheet once, 250 ms after the first.  The prompt of the current property goes to the
// application's status bar.  GUI thread only.

#include "SmartSystem/CDumbObject.h"
#include "Utilities/CClock.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <optional>

class CEditPropertyItem;
class CSmartItemDelegate;
class CSmartTableItem;

class CSmartPropertyListTable : public QTableWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CSmartPropertyListTable)

public:
    // Message to the owner: the current cell changed; "RowCol" = row + column * 65536.
    static constexpr qint64 CURRENT_CELL_CHANGED = s_commandBase + 0;
    static constexpr int kRebuildDelayMs = 250;
    static constexpr int kColumnFactor = 65536;

    explicit CSmartPropertyListTable(CDumbObject* object = nullptr, QWidget* parent = nullptr,
                                     bool showDescription = false, bool commitBeforeMarking = false);
    ~CSmartPropertyListTable() override;

    // Shows another object (null clears the sheet); the same object again rebuilds.  A link is
    // shown as the object it stands for.
    void SetObject(CDumbObject* object);
    CDumbObject* GetObject() const { return m_object; }
    // Set before the object: list every stored value instead of the object's items.
    void SetShowAllMode(bool on) { m_showAll = on; }
    bool IsShowAllMode() const { return m_showAll; }
    void UpdateProperty(qint32 propertyId);
    // Column 0, 1 or 2; other columns are ignored.
    void SetColumnTitle(const QString& title, int column);
    QString GetColumnTitle(int column) const;
    // Copies each value cell's edited flag into its item's marked flag.
    void MarkEditedProperties();
    void ResizeToContents();
    void Clear();
    QSize sizeHint() const override;

    CSmartItemDelegate* GetDelegate() const { return m_delegate; }
    CSmartTableItem* FindValueCell(qint32 propertyId) const { return m_cells.value(propertyId, nullptr); }
    int GetMinimumRowHeight() const { return m_minimumRowHeight; }
    // How often the rows were built (a test counts rebuilds).
    int RebuildCount() const { return m_rebuilds; }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    QString GetName() const override;
    // "SmartPropertyListTable".
    QString GetSourceFileName() override;

public slots:
    void ItemClicked(QTableWidgetItem* item);
    void SelectionChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void resizeColumnToContents(int column);
    void resizeRowToContents(int row);
    void CloseEditor(QWidget* editor);
    void OnUpdateTimer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A sheet that goes out of sight takes its prompt off the status bar, unless something else
    // has been said there since (a wizard page left behind no longer explains its rows).
    void hideEvent(QHideEvent* event) override;

private:
    // Whether an item gets a row at all.
    static bool HasRow(const CEditPropertyItem* item);
    bool IsEditableItem(const CEditPropertyItem* item) const;
    void RegisterAt(CDumbObject* object);
    void UnregisterFrom(CDumbObject* object);
    void BuildShowAllList();
    void BuildHeadingRow(int row, const CEditPropertyItem* item);
    void BuildPropertyRow(int row, const CEditPropertyItem* item);
    QString DescriptionOf(const CEditPropertyItem* item) const;
    CEditPropertyItem* ItemOfCell(const CSmartTableItem* cell) const;
    int ColumnContentWidth(int column);
    int ValueCellWidth(CSmartTableItem* cell);
    // What the item view's option for a cell is made of: the option stands while they stand.
    struct ItemOptionInputs
    {
        const QStyle* style = nullptr;
        QFont font;
        qint64 palette = 0;
        QLocale locale;
        QRect rect;
        QSize iconSize;
        Qt::TextElideMode elide = Qt::ElideNone;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool enabled = false;
        bool focus = false;
        bool activeWindow = false;
        bool window = false;
        bool keyboardFocusChange = false;
        bool wrap = false;
        bool operator==(const ItemOptionInputs&) const = default;
    };
    ItemOptionInputs CurrentItemOptionInputs() const;
    // The option cells are measured with, kept while its inputs stand.
    const QStyleOptionViewItem& MeasureOption();
    // Widens the value column when a value no longer fits it; only the changed cell is measured
    // while the widest of the others is known.
    void FitValueColumnAfterChangeOf(CSmartTableItem* cell);
    int RowContentHeight(int row);
    CSmartTableItem* CurrentValueCell() const;
    bool IsValueCellEditable(int row) const;

    CDumbObject* m_object = nullptr;
    const QList<CEditPropertyItem*>* m_rowSource = nullptr;
    bool m_showAll = false;
    QList<CEditPropertyItem*> m_showAllList;
    bool m_showDescription = false;
    bool m_commitBeforeMarking = false;
    QString m_titles[3];
    CSmartItemDelegate* m_delegate = nullptr;
    QHash<qint32, CSmartTableItem*> m_cells;
    std::unique_ptr<CClock::Timer> m_updateTimer;
    int m_minimumRowHeight = 0;
    QSize m_sizeHint{-1, -1};
    QTableWidgetItem* m_pressed = nullptr;
    int m_rebuilds = 0;
    // At least the widest value cell's content width (as ColumnContentWidth measures it), or -1
    // when unknown: after a refresh or a state change, or with cells that hear their own objects.
    int m_valueWidthBound = -1;
    bool m_foreignCells = false;
    std::optional<QStyleOptionViewItem> m_measureOption;
    ItemOptionInputs m_measureInputs;
    QString m_shownPrompt;  // the prompt this sheet last put on the status bar
};
