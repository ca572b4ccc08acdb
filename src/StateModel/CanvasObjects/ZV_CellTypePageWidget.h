#pragma once
// The widget of one cell type's page: what the main window's cell-type tabs hold (directly or in
// their dock holder) and what the page's splitter is laid out on.  The page layer makes it when
// it builds the page and the cell type's page parts own it, so it dies with the cell type.
//
// It takes the mouse events of the page that no child takes: the context menu runs the cell
// type's menu at the event's global position, a double click opens the cell type's common
// properties.  A double click on its own tab of the cell-type tabs reaches the cell type as the
// tab widget's double-click message.  Once its cell type is gone it does nothing.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CTabWidget;
class CZV_CellType;
class QContextMenuEvent;
class QMouseEvent;

class CZV_CellTypePageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CZV_CellTypePageWidget(CZV_CellType& cellType);
    ~CZV_CellTypePageWidget() override;

    // The cell type the page stands for; null once it is gone.
    CZV_CellType* GetCellType() const;
    // Hands the double clicks on the page's tab of the tab widget to the cell type (once per tab
    // widget, however often it is asked).
    void FollowTabDoubleClicks(CTabWidget* tabs);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnTabDoubleClicked(int index);

    QPointer<QObject> m_cellType;
};
