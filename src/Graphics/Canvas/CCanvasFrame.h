#pragma once
// The frame around one canvas: the canvas at the top of a column, under it (multi-page use only) a
// row of page tabs with an add-page button, beside the column a shaded tool area of mode buttons,
// a status bar at the bottom.
//
// The frame is also a persisted drag object whose one child is the canvas "CanvasWidget".  It turns
// tab actions (select, add, insert, delete, rename, reorder) into the canvas's page operations and
// follows the canvas's pages through its page events (canvas message 2, from its own canvas only)
// and the refresh notification of the page collection.  A frame may sit on a page of another
// canvas, which shows it as a sub-window with its title, flags, geometry and page number; Geometry
// then follows the sub-window (ParentGeometry) or the frame itself, unannounced.
//
// The tabs are rebuilt from the pages' UserNames; every change of the tab bar's index sets the
// canvas's CurrentPage, so a page event reads CurrentPage first and sets the tab back to it last.
// GUI thread only.

#include "Graphics/Canvas/CDragObject.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CCanvasWidget;
class CToolArea;
class QBoxLayout;
class QLineEdit;
class QMouseEvent;
class QStatusBar;
class QTabBar;
class QToolButton;
class QVBoxLayout;

class CCanvasFrame : public QWidget, public CDragObject
{
    Q_OBJECT
    ZV_CLASS(CCanvasFrame)

public:
    static constexpr qint32 kCanvasFrameFlagsKey = zv::KeyIdOf("CanvasFrameFlags");
    static constexpr qint32 kCanvasFrameTypeKey = zv::KeyIdOf("CanvasFrameType");
    static constexpr qint32 kCanvasTitleKey = zv::KeyIdOf("CanvasTitle");
    static constexpr qint32 kGeometryKey = zv::KeyIdOf("Geometry");
    static constexpr qint32 kPageNumberKey = zv::KeyIdOf("PageNumber");
    static constexpr qint32 kParentGeometryKey = zv::KeyIdOf("ParentGeometry");
    static constexpr qint32 kShowStatusBarKey = zv::KeyIdOf("ShowStatusBar");
    static constexpr qint32 kShowToolAreaKey = zv::KeyIdOf("ShowToolArea");

    // The smallest frame a band may draw, in pixels.
    static constexpr int kMinimumBandSize = 10;

    CCanvasFrame();
    CCanvasFrame(QWidget* parent, const QString& name, bool toolAreaOnRight, const QString& description);
    ~CCanvasFrame() override;

    // The child "CanvasWidget", or null before it is made.
    CCanvasWidget* GetCanvasWidget() const;
    static CCanvasWidget* GetCanvasWidget(const CCanvasFrame* frame) { return frame ? frame->GetCanvasWidget() : nullptr; }

    CToolArea* GetToolArea() const { return m_toolArea; }
    QTabBar* GetTabBar() const { return m_tabBar; }
    QWidget* GetTabRow() const { return m_tabRow; }
    QToolButton* GetAddPageButton() const { return m_addPageButton; }
    QLineEdit* GetRenameEditor() const;
    QStatusBar* GetStatusBar() const { return m_statusBar; }
    QWidget* GetCentralWidget() const { return m_centralWidget; }
    bool IsToolAreaOnRight() const { return m_toolAreaOnRight; }

    // Lets the user draw the frame on its parent widget with a band of at least 10 x 10 pixels;
    // false (nothing changed) when the band is cancelled or too small.
    virtual bool CreateByMouse(QMouseEvent* event);
    // Canvas zoom messages; nothing here, the scrollable frame zooms.
    virtual void ZoomToArea(const QRect& area);
    virtual void ResetZoom();
    // Keeps the tabs in step with a page event of the frame's canvas.
    virtual void OnPageEvent(int type, CDataTransfer* packet);
    // The tabs become the pages' UserNames, the current tab the canvas's CurrentPage; true when a
    // tab was added, removed or renamed.
    bool RebuildTabs();

    // A page number read in one page mode, converted for the other: -1 stays, else +1 when the
    // reading canvas is multi-page and 0 when it is not.
    static qint32 ConvertReadPageNumber(qint32 page, bool multiPage);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CopyFrom(CDumbObject* source) override;
    void OnFinishAdd() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;

public slots:
    void TabChanged(int index);
    void OnAddPage();
    void OnDeletePage();
    void OnRenamePage();
    void FinishRenamePage();
    void OnInsertPage();
    void OnReorderPages();
    void OnTabContextMenu(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Puts the widget at the top of the canvas column and makes it the central widget.
    void SetCentralWidget(QWidget* widget);
    // Shows the tab row in multi-page use; its layout is made anew when it is shown or hidden, or
    // when tabsChanged.
    void UpdateTabRow(bool tabsChanged = true);
    // Emits the open rename editor's editing-finished signal.
    void FinishPendingRename();
    // Geometry from the sub-window or the frame, unannounced.
    void StoreGeometry();

private:
    void BuildWidgets();

    QPointer<QWidget> m_centralWidget;
    CToolArea* m_toolArea = nullptr;
    QWidget* m_tabRow = nullptr;
    QTabBar* m_tabBar = nullptr;
    QToolButton* m_addPageButton = nullptr;
    QPointer<QLineEdit> m_renameEditor;
    QStatusBar* m_statusBar = nullptr;
    QVBoxLayout* m_canvasColumn = nullptr;
    QBoxLayout* m_modeButtonLayout = nullptr;
    bool m_toolAreaOnRight = true;
    QPointer<QWidget> m_watchedParent;
};
