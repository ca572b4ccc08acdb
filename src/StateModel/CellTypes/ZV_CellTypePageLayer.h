#pragma once
// The page layer of the cell types: what the model (the cell type, the cell-type list and the
// model document) asks of the widgets that show a cell type, without knowing them.
//
// A cell type holds no widget.  Its page, the widget that the main window shows in its cell-type
// tabs (the editor panel with the two property sheets, the scrolling canvas with the design box,
// the stage table, the version and title labels, the tool palette and the expert-analysis
// graphics, laid out on one page widget that takes the page's mouse events), and the tabs
// themselves belong to the widget layer, which enters one implementation of this interface from a
// static initialiser in its own source file, as the property editors enter their creators.  A
// program (or a test) without the widget layer has no page layer: Get() answers null, and every
// page step of the model does nothing.
//
// The main window is reached by its object names only: "CTTabWidget" (the cell-type tabs),
// "StartPage" (shown when the model has no cell types), "ReportPage" (the main tab's report page)
// and "MainTabWidget"/"MapsPage" (the second tab widget whose pages UpdateAllPages shows in turn).
// The page objects are made by registered class name; a class that is not registered is left out
// and logged, and the page works without it.  GUI thread only.

#include <QtCore/QString>
#include <QtCore/QStringList>

class CSmartObject;
class CZV_CellType;
class CZV_CellTypeParameter;
class QObject;
class QPoint;
class QWidget;

class CZV_CellTypePageLayer
{
public:
    virtual ~CZV_CellTypePageLayer() = default;

    // The entered layer, or null.  Set replaces it (null removes it) and answers the one before.
    static CZV_CellTypePageLayer* Get();
    static CZV_CellTypePageLayer* Set(CZV_CellTypePageLayer* layer);

    // --- The page of one cell type ---------------------------------------------------------------
    // Builds the page once (nothing when it exists); a cell type read from a document keeps the
    // page objects it brought and gets only the missing ones.
    virtual void BuildPage(CZV_CellType& cellType) = 0;
    virtual bool HasPage(const CZV_CellType& cellType) const = 0;
    // The page's canvas object (the "Cell Type Editor" frame's "CanvasWidget"); null without page.
    virtual CSmartObject* GetCanvas(const CZV_CellType& cellType) const = 0;
    // The profile's property sheet in the lower editor pane (the shown one keeps its sheet).
    virtual void ShowParameterSheet(CZV_CellType& cellType, CZV_CellTypeParameter* profile) = 0;
    // The design box lays out its graphs and rescales its frequency graph unless nothing its
    // layout reads changed since it last ran; the version label
    // takes the application and version text.
    virtual void RefreshPageHeader(CZV_CellType& cellType) = 0;
    // "<ProtocolName> - <UserName>", or the UserName alone without a protocol name.
    virtual void RefreshPageTitle(CZV_CellType& cellType) = 0;
    // The frequency panel's label "Frequency (RCS=x.xx)".
    virtual void UpdateStateFrequencyLabel(CZV_CellType& cellType) = 0;
    // The design box's right title shows CellTypePercent.
    virtual void ShowCellTypePercent(CZV_CellType& cellType) = 0;
    virtual void LayoutDesignGraphs(CZV_CellType& cellType) = 0;
    // The two progression markers ("Low SI" and "High SI") at positions 0 .. 100.
    virtual void SetProgressionMarkers(CZV_CellType& cellType, qint32 low, qint32 high) = 0;
    virtual void SetEditingEnabled(CZV_CellType& cellType, bool enabled) = 0;
    // The page background takes DefaultPageWidth and DefaultPageHeight.
    virtual void ApplyPageSize(CZV_CellType& cellType) = 0;
    // After children were read: the main splitter applies its remembered partitions.
    virtual void OnChildrenLoaded(CZV_CellType& cellType) = 0;
    // Before storing: ShowEditors records whether the editor panel is shown, and the design box
    // lays out its graphs unless its layout is current.
    virtual void PrepareStore(CZV_CellType& cellType) = 0;
    // After the cell type and its children were stored: what the store itself changed on the page
    // (its canvases stored at their size) leaves a current layout current.
    virtual void FinishStore(CZV_CellType& cellType) = 0;
    // After reading: header, editor panel, names; a page of an older cell-type version also gets
    // its version label moved from the place those kept it.
    virtual void RestoreAfterReading(CZV_CellType& cellType, bool olderVersion) = 0;
    // Once the whole document is read (no archive active): the page objects the cell type brought
    // find the parts of the model they show (each profile graph its profile, with one handle per
    // definition point) and the design box lays out its graphs.  Also without a built page.
    virtual void FinishReading(CZV_CellType& cellType) = 0;
    // Gives the canvas the page's tool palette, rebuilt from scratch.
    virtual void BuildCreationPalette(CZV_CellType& cellType, CSmartObject* canvas) = 0;

    // --- Expert-analysis graphics on the page; each null / nothing without room or page -----------
    virtual CSmartObject* CreateProgressionPlot(CZV_CellType& cellType) = 0;
    virtual CSmartObject* CreateHeatMap(CZV_CellType& cellType) = 0;
    virtual void CreateImportantBivariates(CZV_CellType& cellType) = 0;

    // --- The main window's cell-type tabs (mainWindow as the application knows it) -------------
    virtual bool HasCellTypeTabs(QWidget* mainWindow) const = 0;
    virtual qint32 TabCount(QWidget* mainWindow) const = 0;
    // The page a tab holds (the cell type's page widget, also when it sits in a dock holder).
    virtual QWidget* TabPage(QWidget* mainWindow, qint32 index) const = 0;
    // The tab holding the widget, or -1.
    virtual qint32 IndexOfTab(QWidget* mainWindow, QWidget* page) const = 0;
    virtual void RemoveTab(QWidget* mainWindow, qint32 index) = 0;
    // A tab for the cell type's page widget with its UserName (dockable, with its colour icon, when the
    // tab widget's ColorPanes is set).
    virtual void AddTab(QWidget* mainWindow, CZV_CellType& cellType) = 0;
    // The tab's text (and with ColorPanes its icon) from the cell type.
    virtual void RefreshTab(QWidget* mainWindow, qint32 index, CZV_CellType& cellType) = 0;
    virtual QWidget* CurrentTabPage(QWidget* mainWindow) const = 0;
    virtual void SetCurrentTabPage(QWidget* mainWindow, QWidget* page) = 0;
    virtual void SetTabUpdates(QWidget* mainWindow, bool enabled) = 0;
    // The tab widget shown and the start page hidden, or the other way round.
    virtual void ShowTabsOrStartPage(QWidget* mainWindow, bool tabs) = 0;
    // Puts the report into the main window's report page once; true when it placed it now.
    virtual bool PlaceReportPage(QWidget* mainWindow, CSmartObject* report) = 0;
    // Shows every cell-type tab, every page of the second tab widget and every page of the report
    // canvas in turn, then the ones that were current.
    virtual void ShowAllPagesInTurn(QWidget* mainWindow, CSmartObject* reportCanvas) = 0;
    // Floats the cell type's page out of the tabs, or docks it back.
    virtual void DockPage(QWidget* mainWindow, CZV_CellType& cellType, bool undock) = 0;

    // --- The page widget of a cell type ----------------------------------------------------------
    // The widget the tabs hold and the page is laid out on: made by BuildPage, it dies with the
    // cell type.  Null before the page is built.
    virtual QWidget* PageOf(const CZV_CellType& cellType) const = 0;
    // The cell type whose page the widget is; null for any other widget (and for null).
    virtual CZV_CellType* CellTypeOf(const QWidget* page) const = 0;
    // Hides the page (a cell type leaving its list); nothing without a page.
    virtual void HidePage(CZV_CellType& cellType) = 0;
    // Shows the entries as a popup menu at the global position, over the page when there is one,
    // through the prompt service; the text of the entry chosen, empty when none was.
    virtual QString ChooseFromPageMenu(CZV_CellType& cellType, const QStringList& entries, const QPoint& globalPos) = 0;
    // Gives the keyboard focus to a graph of the page (a profile's graph); nothing for null or an
    // object that is no widget.
    virtual void FocusGraph(QObject* graph) = 0;
    // The main window's step-review switch (its property "reviewMode"); false without a window.
    virtual bool IsStepReview(QWidget* mainWindow) const = 0;
};
