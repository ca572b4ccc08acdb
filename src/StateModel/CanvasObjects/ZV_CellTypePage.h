#pragma once
// The widget side of the cell types: the page layer entered for the model (see
// ZV_CellTypePageLayer.h).
//
// A cell type's page is a horizontal splitter "<Name>_Main Splitter": on the left the collapsible
// panel "Editors" holding the vertical splitter "<Name>_PropEditors" (the cell type's property
// sheet above the sheet of the profile last clicked), on the right the scrolling frame "Cell Type
// Editor", a child object of the cell type, so that its canvas and everything on it are stored
// with the cell type.  The canvas carries the design box "Drag Cell Type", the stage table "Drag
// All Zones", the "Version Label" and the "Protocol Label" and its tool palette.  The splitter is
// laid out on the page widget (CZV_CellTypePageWidget), which the tabs hold.  The widgets of a
// page are remembered in CZV_CellTypePageParts, a QObject child of the cell type that owns the
// page widget, so they die with the cell type.  Page objects are made by registered class name; a class that is not
// registered leaves its object out (logged).

#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSize>

class CCanvasWidget;
class CGraphWidget;
class CPlot;
class CDragWidget;
class CScrollableFrame;
class CShrinkWidgetTool;
class CSmartPropertyListTable;
class CSplitter;
class CZV_CellTypePageWidget;
class QLabel;
class QHBoxLayout;
class QTabWidget;

class CZV_CellTypePageParts : public QObject
{
    Q_OBJECT

public:
    explicit CZV_CellTypePageParts(QObject* cellType);
    // Deletes the page widget with everything on it.
    ~CZV_CellTypePageParts() override;

    QPointer<CZV_CellTypePageWidget> page;
    QPointer<CSplitter> mainSplitter;
    QPointer<CSplitter> propertySplitter;
    QPointer<CShrinkWidgetTool> editorPanel;
    QPointer<CSmartPropertyListTable> cellTypeSheet;
    QPointer<QWidget> sheetPane;
    QHBoxLayout* sheetArea = nullptr;
    QPointer<CSmartPropertyListTable> profileSheet;
    QPointer<CScrollableFrame> frame;
    QPointer<CCanvasWidget> canvas;
    QPointer<CDragWidget> designBox;
    QPointer<CDragWidget> stageTable;
    QPointer<CDragWidget> versionLabel;
    QPointer<CDragWidget> titleLabel;
};

class CZV_CellTypePage : public CZV_CellTypePageLayer
{
public:
    // The page parts of the cell type, or null before its page is built.
    static CZV_CellTypePageParts* PartsOf(const CZV_CellType& cellType);
    static CCanvasWidget* CanvasOf(const CZV_CellType& cellType);
    // The cell type's page widget, or null before its page is built.
    static CZV_CellTypePageWidget* PageWidgetOf(const CZV_CellType& cellType);
    // Deletes the canvas's modes and adds the 21 tools of the cell-type page (20 with buttons).
    static void BuildCreationPalette(CZV_CellType& cellType, CCanvasWidget* canvas);
    // Two-parameter graphs of the ranked pairs (profile i on X, j on Y by their ParameterIndex),
    // 3 by 3 inches, each at the next free place column by column; a pair whose name is on the
    // page already is passed over, and the first pair without room ends it.  The number made.
    static qint32 PlaceBivariates(CCanvasWidget* canvas, const QVector<zv::ctpage::BivariateCandidate>& candidates,
                                  const QVector<qint32>& parameterIndices);
    // The two steps of placing frames that are already on the canvas (on no page, -1, while they
    // are put together), shared by the bivariates and their benchmark.  PutFrameAt moves the frame
    // to the place and gives it the size with one update of its geometry; JoinCurrentPage puts
    // the frames on the current page (a frame outside the visible part of the page is shown when
    // that part is painted) and processes the pending events once.
    static void PutFrameAt(CDragWidget* frame, const QPoint& place, const QSize& size);
    static void JoinCurrentPage(CCanvasWidget* canvas, const QList<QPointer<CDragWidget>>& frames);
    // The graph's plot named "Dots", or null.
    static CPlot* FindDotsPlot(CGraphWidget* graph);
    // The main window's cell-type tab widget ("CTTabWidget"), or null.
    static QTabWidget* CellTypeTabsOf(QWidget* mainWindow);

    void BuildPage(CZV_CellType& cellType) override;
    bool HasPage(const CZV_CellType& cellType) const override;
    CSmartObject* GetCanvas(const CZV_CellType& cellType) const override;
    void ShowParameterSheet(CZV_CellType& cellType, CZV_CellTypeParameter* profile) override;
    void RefreshPageHeader(CZV_CellType& cellType) override;
    void RefreshPageTitle(CZV_CellType& cellType) override;
    void UpdateStateFrequencyLabel(CZV_CellType& cellType) override;
    void ShowCellTypePercent(CZV_CellType& cellType) override;
    void LayoutDesignGraphs(CZV_CellType& cellType) override;
    void SetProgressionMarkers(CZV_CellType& cellType, qint32 low, qint32 high) override;
    void SetEditingEnabled(CZV_CellType& cellType, bool enabled) override;
    void ApplyPageSize(CZV_CellType& cellType) override;
    void OnChildrenLoaded(CZV_CellType& cellType) override;
    void PrepareStore(CZV_CellType& cellType) override;
    void FinishStore(CZV_CellType& cellType) override;
    void RestoreAfterReading(CZV_CellType& cellType, bool olderVersion) override;
    void FinishReading(CZV_CellType& cellType) override;
    void BuildCreationPalette(CZV_CellType& cellType, CSmartObject* canvas) override;

    CSmartObject* CreateProgressionPlot(CZV_CellType& cellType) override;
    CSmartObject* CreateHeatMap(CZV_CellType& cellType) override;
    void CreateImportantBivariates(CZV_CellType& cellType) override;

    bool HasCellTypeTabs(QWidget* mainWindow) const override;
    qint32 TabCount(QWidget* mainWindow) const override;
    QWidget* TabPage(QWidget* mainWindow, qint32 index) const override;
    qint32 IndexOfTab(QWidget* mainWindow, QWidget* page) const override;
    void RemoveTab(QWidget* mainWindow, qint32 index) override;
    void AddTab(QWidget* mainWindow, CZV_CellType& cellType) override;
    void RefreshTab(QWidget* mainWindow, qint32 index, CZV_CellType& cellType) override;
    QWidget* CurrentTabPage(QWidget* mainWindow) const override;
    void SetCurrentTabPage(QWidget* mainWindow, QWidget* page) override;
    void SetTabUpdates(QWidget* mainWindow, bool enabled) override;
    void ShowTabsOrStartPage(QWidget* mainWindow, bool tabs) override;
    bool PlaceReportPage(QWidget* mainWindow, CSmartObject* report) override;
    void ShowAllPagesInTurn(QWidget* mainWindow, CSmartObject* report) override;
    void DockPage(QWidget* mainWindow, CZV_CellType& cellType, bool undock) override;

    QWidget* PageOf(const CZV_CellType& cellType) const override;
    CZV_CellType* CellTypeOf(const QWidget* page) const override;
    void HidePage(CZV_CellType& cellType) override;
    QString ChooseFromPageMenu(CZV_CellType& cellType, const QStringList& entries, const QPoint& globalPos) override;
    void FocusGraph(QObject* graph) override;
    bool IsStepReview(QWidget* mainWindow) const override;

private:
    // A page object adopted by name from the canvas, or made by class name and put on it.
    static CDragWidget* AdoptOrMake(CCanvasWidget* canvas, const char* className, const QString& name);
};
