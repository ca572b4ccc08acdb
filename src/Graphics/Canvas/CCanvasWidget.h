#pragma once
// The multi-page layout surface: a scrollable multiple-document area that is also a persisted,
// scriptable tree object.
//
// Three collections are its children: "AllCanvasPages" (one CCanvasPage per page; the position is
// the page index), "AllCanvasDragWidgets" (every drag object of every page in one list whose order
// is the stacking order, last on top) and "AllCanvasTemplates" (prototypes, never saved).  Drag
// objects are widgets on the area's viewport and carry PageNumber: 0 shows them on every page, -1
// on none, 1 and up on that page of a multi-page canvas (whose page 0 is the "Master Page").
// "BackgroundDrawing" is the optional page background, which sizes the canvas through its
// messages.
//
// The canvas keeps the selection (guarded pointers in collection order, mirroring each object's
// Selected) and applies moves, resizes, turns and keys to it.  Its messages, request 3 ("Canvas
// Widget": its live address) and notifications are numbered from its command base.  Paints: the
// background from a cached picture that the background's messages drop, then the overlay hook of
// every object; the objects paint themselves.  GUI thread only.

#include "SmartSystem/CSmartObject.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/FreePlaceSearch.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include "WidgetComponents/IClipboardTarget.h"

#include <QtGui/QPolygon>
#include <QtGui/QRegion>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <memory>

class CAllCanvasDragWidgets;
class CCanvasFrame;
class QAction;
class CTabEditProperties;
class CCanvasActionMode;
class CArchive;
class CPageData;
class CSelectedDragWidgets;
class QActionGroup;
class QBoxLayout;
class QToolButton;
class CAllCanvasPages;
class CAllCanvasTemplates;
class CDataTransfer;
class CDragWidget;
class CDrawPageBackground;
class CHotSpotGroup;
class CLinkageSystem;
class QIODevice;
class QKeyEvent;
class QMimeData;

class CCanvasWidget : public QMdiArea, public CSmartObject, public IClipboardTarget
{
    Q_OBJECT
    ZV_CLASS(CCanvasWidget)

public:
    static constexpr qint32 kAllowReorderPagesKey = zv::KeyIdOf("AllowReorderPages");
    static constexpr qint32 kAngleSnapOnKey = zv::KeyIdOf("AngleSnapOn");
    static constexpr qint32 kAngleSnapSizeKey = zv::KeyIdOf("AngleSnapSize");
    static constexpr qint32 kCanvasActionButtonSizeKey = zv::KeyIdOf("CanvasActionButtonSize");
    static constexpr qint32 kCanvasBackgroundColorKey = zv::KeyIdOf("CanvasBackgroundColor");
    static constexpr qint32 kCanvasConformModeKey = zv::KeyIdOf("CanvasConformMode");
    static constexpr qint32 kCanvasCopyDPIKey = zv::KeyIdOf("CanvasCopyDPI");
    static constexpr qint32 kCanvasCopyXSizeKey = zv::KeyIdOf("CanvasCopyXSize");
    static constexpr qint32 kCanvasCopyYSizeKey = zv::KeyIdOf("CanvasCopyYSize");
    static constexpr qint32 kCanvasModeKey = zv::KeyIdOf("CanvasMode");
    static constexpr qint32 kCanvasResizeContentsKey = zv::KeyIdOf("CanvasResizeContents");
    static constexpr qint32 kCanvasSaveFormatKey = zv::KeyIdOf("CanvasSaveFormat");
    static constexpr qint32 kCanvasSaveImagePathKey = zv::KeyIdOf("CanvasSaveImagePath");
    static constexpr qint32 kCanvasSaveImageSubFolderKey = zv::KeyIdOf("CanvasSaveImageSubFolder");
    static constexpr qint32 kCanvasZoomPercentKey = zv::KeyIdOf("CanvasZoomPercent");
    static constexpr qint32 kCurrentPageKey = zv::KeyIdOf("CurrentPage");
    static constexpr qint32 kFlagForPrintingCanvasKey = zv::KeyIdOf("FlagForPrintingCanvas");
    static constexpr qint32 kFlagForSavingImageKey = zv::KeyIdOf("FlagForSavingImage");
    static constexpr qint32 kGridSizeKey = zv::KeyIdOf("GridSize");
    static constexpr qint32 kGridSnapOnKey = zv::KeyIdOf("GridSnapOn");
    static constexpr qint32 kOldVisibleRectKey = zv::KeyIdOf("OldVisibleRect");
    static constexpr qint32 kSavedMultiPageKey = zv::KeyIdOf("SavedMultiPage");
    static constexpr qint32 kShowPageNumberKey = zv::KeyIdOf("ShowPageNumber");

    // Messages (up the tree), the request that finds the canvas, and notifications (to partners).
    static constexpr qint64 ZOOMED = s_commandBase + 0;
    static constexpr qint64 ZOOM_RESET = s_commandBase + 1;
    static constexpr qint64 PAGE_EVENT = s_commandBase + 2;
    static constexpr qint64 CANVAS_REQUEST = s_commandBase + 3;
    static constexpr qint64 MOUSE_PRESSED = s_commandBase + 4;
    static constexpr qint64 PREVIOUS_PAGE = s_commandBase + 5;
    static constexpr qint64 NEXT_PAGE = s_commandBase + 6;
    static constexpr qint64 CONTEXT_MENU = s_commandBase + 7;
    static constexpr qint64 OUTPUT_BEGINS = s_commandBase + 8;
    static constexpr qint64 OUTPUT_ENDS = s_commandBase + 9;
    static constexpr qint64 ANIMATION = s_commandBase + 10;
    static constexpr qint64 MODE_CHANGED = s_commandBase + 11;

    // Codes of PAGE_EVENT.
    enum PageEvent : qint32 { kPageAppended = 0, kPageInserted = 1, kPageDeleted = 2, kPageRenamed = 3,
                              kPagesRebuilt = 4 };
    // Codes of ANIMATION.
    enum AnimationCode : qint32 { kAnimateEven = 0, kAnimateOdd = 1, kAnimationRemoved = 2, kAnimationsStopped = 3,
                                  kAnimationTick = 4 };
    // ApplyPageOperation's operations.
    enum PageOperation : qint32 { kShowPage = 0, kDeletePage = 1, kCountPage = 2, kRenumberAfter = 3,
                                  kCopyPageTo = 4, kMovePageTo = 5, kForwardNotify = 6, kGeometryFromInches = 7 };

    static constexpr int kAnimationPeriodMs = 500;

    CCanvasWidget();
    CCanvasWidget(QWidget* parent, const QString& name, const QString& description);
    ~CCanvasWidget() override;

    // --- Children ---------------------------------------------------------------------------------
    CAllCanvasPages* GetAllCanvasPages() const;
    CAllCanvasDragWidgets* GetDragWidgetCollection() const;
    CAllCanvasTemplates* GetAllCanvasTemplates() const;
    CDrawPageBackground* GetBackgroundDrawing() const;
    // Replaces any "BackgroundDrawing" child by this one (renamed so).
    void SetBackgroundDrawing(CDrawPageBackground* background);
    bool IsMultiPage() const { return m_multiPage; }

    // --- Hot-spot groups --------------------------------------------------------------------------
    CHotSpotGroup* GetOrCreateHotSpotGroup(const QString& name, CLinkageSystem* owner, const QCursor& cursor);
    CHotSpotGroup* GetHotSpotGroup(const QString& name) const;
    bool DeleteHotSpotGroup(const QString& name);
    // The item gets the polygon, first mapped from the second scale of the transforms when map is
    // set; false for an unknown group or an index outside its items.
    bool SetHotSpotItem(const QString& name, int item, const QPolygon& points, bool map);

    // --- Animations -------------------------------------------------------------------------------
    // Stores ("Animate On" true) or removes the packet under "Animate Name"; the 500 ms timer runs
    // while any is stored.
    void SetAnimation(CDataTransfer* packet);
    int GetAnimationTimerId() const { return m_animationTimer; }
    qsizetype GetAnimationCount() const { return m_animations ? m_animations->size() : 0; }
    // The stored packets by "Animate Name"; null before the first is stored.
    const QMap<QString, std::shared_ptr<CDataTransfer>>* GetAnimations() const { return m_animations.get(); }

    // --- Pages ------------------------------------------------------------------------------------
    virtual QString MakePageName(int index);
    virtual void AddPage(const QString& name, int insertIndex);
    virtual void DeletePage();
    void RenamePage(int index, const QString& label);
    virtual void ShowCurrentPage();
    virtual bool RequestNextPage();
    virtual bool RequestPreviousPage();
    // Walks the objects last first; argument is the notification forwarded by kForwardNotify.
    int ApplyPageOperation(int operation, int page, CCommonInterface* sender, qint64 argument,
                           CDataTransfer* packet);
    bool IsOnCurrentPage(const CDragWidget* object) const;
    // Shows or hides a drag object as its page asks.  While the canvas is shown, a hidden object
    // to be shown whose place lies outside the visible part of the canvas waits instead (it is
    // neither shown nor laid out) until a paint of the canvas reaches its place, or its place
    // comes into the visible part.
    void ShowDragWidget(CDragWidget* object, bool show);
    // The part of the page (viewport pixels) that the canvas's ancestors leave in view; other
    // windows over it are not looked at.
    QRect VisiblePartOfPage() const;
    // The objects waiting to be shown, live ones only.
    QList<CDragWidget*> GetWidgetsWaitingToShow() const;
    int GetPageCount() const;
    int IndexOfPage(const QString& name) const;
    QStringList GetPageUserNames() const;
    void DeletePageObjects(int page);
    void DeleteCanvasFrames();
    void SetMultiPage(bool on);
    void SetUpPages();
    void ResetPages() { SetUpPages(); }

    // --- Drag objects -----------------------------------------------------------------------------
    // Puts the object on the canvas: the viewport becomes its parent widget, the collection (or
    // its own parent object) its parent; with setPage it takes the current page.
    CDragWidget* AddDragWidget(CDragWidget* object, bool setPage, bool noCreateChildren = false);
    CDragWidget* FindDragWidgetByName(const QString& name) const;
    QList<CDragWidget*> GetDragWidgetsOfClass(const QString& className) const;
    void DeleteDragWidget(CDragWidget* object);
    void DeleteDragWidget(const QString& name);
    void DeleteDragWidgetsOfClass(const QString& className, bool all);
    // onlyDeletable true takes only user-deletable, unfrozen objects; false every object.
    void DeleteAllDragWidgets(bool onlyDeletable);
    void FindFreePosition(QPoint* position, const QSize& size, bool* found, bool rowWise);
    void FindFreePositionInRange(QPoint* position, const QSize& size, bool* found, int* startX, int* startY,
                                 int lastX, int lastY, bool rowWise);
    // The free-position search over the objects now in the way (those of the current page and those
    // on every page), for a caller that places a run of objects and tells the search of each; one
    // that finds nothing when the canvas has no page background.
    zv::FreePlaceSearch FreePlaceSearchOf(const QSize& size, bool rowWise, QPoint start, int lastX, int lastY) const;

    // --- Selection --------------------------------------------------------------------------------
    void SelectDragWidget(CDragWidget* object, bool add);
    void DeselectAll();
    void RebuildSelection();
    void SelectInRect(const QRect& rect);
    // The live selected objects, in selection order.
    QList<CDragWidget*> GetSelection() const;
    void MoveSelection(CDragWidget* dragged, QPointF offset, bool keyboard);
    void ResizeSelection(int handle, const QPointF& point);
    void RotateSelection(double change);
    virtual bool ForwardKeyToSelection(QKeyEvent* event);

    // --- Action modes -----------------------------------------------------------------------------
    // The canvas owns the mode (and becomes its parent when it has none); with a button, a tool
    // button for it joins the mode-button layout before one closing stretch.
    CCanvasActionMode* AddActionMode(CCanvasActionMode* mode, bool makeButton);
    void DeleteActionModes();
    CCanvasActionMode* FindActionMode(const QString& name) const;
    QToolButton* FindModeButton(const CCanvasActionMode* mode) const;
    const QList<CCanvasActionMode*>& GetActionModes() const { return m_actionModes; }
    CCanvasActionMode* GetCurrentMode() const;
    int GetDefaultModeIndex() const { return m_defaultModeIndex; }
    void SetDefaultModeIndex(int index) { m_defaultModeIndex = index; }
    // The host's box layout in its tool area; its parent widget holds the mode buttons.
    void SetModeButtonLayout(QBoxLayout* layout);
    QBoxLayout* GetModeButtonLayout() const;
    // An optional mode that takes double clicks on the empty canvas.
    void SetDoubleClickMode(CCanvasActionMode* mode);
    CCanvasActionMode* GetDoubleClickMode() const;

    // --- Geometry and painting --------------------------------------------------------------------
    virtual void ResizeCanvasWidget(const QRectF& oldRect, const QRectF& newRect);
    virtual bool IsOnPageArea(CDragWidget* object);
    virtual void PaintCanvas(QPainter* painter, const QRect& area);
    // The page background over the painter's clip, then the grid.
    void PaintBackground(QPainter* painter);
    // Grid spacing in pixels: screen dots per inch x GridSize / 100 x zoom / 100.
    virtual void UpdateGridSpacing();
    double GetGridSpacing() const { return m_gridSpacing; }
    // Rounds to the grid (half down, negatives towards zero) while the grid is on and at least
    // 5 pixels wide; the point otherwise.
    QPointF SnapToGrid(const QPointF& point) const;
    double SnapAngle(double degrees) const;
    // The conform region: the outlines of the other visible restrictive objects, built when a
    // conforming object starts to move on a conforming canvas; empty means no constraint.
    void BuildConformRegion(CDragWidget* moving);
    bool FitsConformRegion(const QPolygonF& outline) const;
    bool OverlapsConformRegion(const QRectF& rect) const;
    const QRegion& GetConformRegion() const { return m_conformRegion; }
    void SetXTransform(CSmartTransform* transform);
    void SetYTransform(CSmartTransform* transform);
    // Zooms the transforms to a pixel area (inclusive corners) and accumulates the zoom mapping.
    void ZoomToArea(const QRect& area);
    void ResetZoom();
    // Zoom mapping: a coordinate u of the unzoomed canvas shows at scale x u + offset.
    double GetZoomScaleX() const { return m_zoomScaleX; }
    double GetZoomOffsetX() const { return m_zoomOffsetX; }
    double GetZoomScaleY() const { return m_zoomScaleY; }
    double GetZoomOffsetY() const { return m_zoomOffsetY; }
    // Every drag object takes the zoom as its ZoomFactor, the page background as its percentage.
    void ApplyZoomToObjects();
    CSmartTransform& GetXTransform() { return m_xTransform; }
    CSmartTransform& GetYTransform() { return m_yTransform; }
    bool IsSizeKnown() const { return m_sizeKnown; }
    // The screen resolution seen when the canvas was built.
    int GetScreenDpiX() const { return m_screenDpiX; }
    int GetScreenDpiY() const { return m_screenDpiY; }
    bool IsInteractionEnabled() const { return m_interactionEnabled; }
    // Data the canvas takes when dropped: plain text that is no list of addresses, or an image.
    virtual bool CanAcceptDrop(const QMimeData* data);
    // The page-number footer "DragPageNumber": made once and laid along the bottom margin; shown
    // on every page in multi-page use with ShowPageNumber on, else on none.
    void EnsurePageNumberLabel();
    void UpdatePageNumberLabel();
    CDragWidget* GetPageNumberLabel() const;
    // Labels and pictures made from dropped or pasted data (classes made by name).
    CDragWidget* DropImage(const QImage& image, const QPoint& at);
    CDragWidget* DropText(const QString& text, const QPoint& at);
    CDragWidget* PasteTextLabel(const QString& text);
    CDragWidget* PastePicture(const QImage& image);
    // Announce, up the tree, that output of the canvas begins and ends.
    virtual void OnBeginOutput();
    virtual void OnEndOutput();
    // Drops the cached background picture (the next paint draws it afresh).
    void DropBackgroundPicture() { m_backgroundPicture = QImage(); }

    // --- Output: SVG, page pictures, print and PDF, image files ----------------------------------
    // The current page for output: the page background (unless printing), then the overlay hook
    // and the output painting of every object of the page and of page 0 lying on the page area.
    virtual void PaintPageForOutput(QPainter* painter);
    // The current page as SVG; the SVG painter's end result.
    virtual bool SaveCanvasAsSvg(QIODevice* device);
    // The current page at dpi, through its SVG; false (pixmap untouched) without a page background.
    bool CurrentPageToPixmap(QPixmap& pixmap, int dpi);
    // The canvas as on screen, limited to the page rectangle, objects without handles.
    QPixmap GrabWidgetPixmap();
    // Prints the pages (mode 0 paper, 1 PDF) each straight onto the device, scaled into its page
    // rectangle at the top left; false when nothing printed or any page failed.
    virtual bool PrintCanvas(bool showDialog, int mode, const QString& fileName);
    // True while PrintCanvas paints.
    bool IsPrinting() const { return m_printing; }
    // The copy and save resolution: the registered default of CanvasCopyDPI.
    static int GetCopyResolution();

    // Saves a picture as an image file (or the page or the object as SVG) through the "Save
    // Image" dialog or straight into CanvasSaveImagePath; whether a file was written.  The write
    // goes through a temporary file, so a failure keeps the old file.
    bool SaveWidgetImage(const QString& name, const QPixmap& picture, bool showDialog, bool replace,
                         CDragWidget* object);
    bool SaveWidgetImage(const QString& name, const QImage& picture, bool showDialog, bool replace,
                         CDragWidget* object);
    // Saves the images of flagged pages and objects into the folder (when it exists).
    void SaveFlaggedImagesToFolder(const QString& folder, const QString& baseName, bool showDialog, bool replace);

public slots:
    void PrintCanvasSlot();
    void ExportPDF();
    void SavePageToDisk(const QString& imageName = QString(), bool showDialog = true, bool replace = true);
    void SaveSelectedObjectInStandardFormat(bool showDialog = true);
    bool HasFlaggedImages();
    void SaveFlaggedObjectsInStandardFormat(const QString& baseName, bool noDialog = false, bool replace = true);

public:
    // --- Clipboard, page files, reading and writing ------------------------------------------------
    // Pages and selections travel as CPageData and CSelectedDragWidgets, plain tree objects in the
    // object model's archive; pasted and imported objects get fresh unique names.  Reading adapts a
    // canvas to this screen's resolution and to its page mode (pages-need-reset makes every drag
    // object read meanwhile convert its PageNumber).

    // Whether clipboard data of the class may be pasted: drag objects, page data, selection data.
    virtual bool CanPasteClass(qint32 classId);
    // The object data of the current page's page data, and its picture at the copy resolution.
    void CreateMimeData(QMimeData* mimeData) override;
    void UpdateProperties(CArchive& archive) override;
    void PrepareSerialize(CArchive& archive) override;
    void SerializeExtraData(CArchive& archive) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void DoOpenSavedDragObjects(CDataTransfer* packet);
    // A copy of one drag object put on the canvas under a fresh unique name (its name without
    // trailing digits, numbered from 1), user-deletable; the caller places and processes it.
    CDragWidget* PlaceCopyOf(CDragWidget* source);

public slots:
    // New transfer objects owned by the caller.
    CPageData* CreatePageData();
    CSelectedDragWidgets* CreateSelectedWidgetData();
    void CopyPageToClipboard();
    // The window's Copy, Cut and Paste on the canvas that holds the focus: the selection when there
    // is one, else the page (copied only in multi-page use and where CanCopyPageToClipboard says);
    // paste always.  False lets the window's walk go on to the parent.
    bool ClipboardCopy() override;
    bool ClipboardCut() override;
    bool ClipboardPaste() override;
    // Whether Copy with nothing selected copies the current page; a graph's plots canvas does not.
    virtual bool CanCopyPageToClipboard() const;
    // The copy, then the page goes as DeletePage removes it: its objects deleted, later pages
    // renumbered.
    void CutPageToClipboard();
    void CopySelectedObjectsToClipboard();
    void CutSelectedObjectsToClipboard();
    void PasteFromClipboard();
    void ExportPage();
    void ImportPage();
    void SaveSelectedObjects();
    // Places the objects of a saved-objects file on their own pages; a name taken on the canvas
    // is made unique.  Whether the file was read.
    bool OpenSavedObjects(const QString& filePath = QString());
    void SaveAllDragObjects();
    void OpenAllDragObjects();

private:
    // Pastes a copy of the object on the page, a quarter inch off when offset is set.
    CDragWidget* PasteObject(CDragWidget* source, int page, bool offset);
    void MoveByQuarterInch(CDragWidget* object);
    // The page data's page as a new last page named after it with the suffix (multi-page only),
    // and copies of its objects on it (on page 0 in single-page use).  Pasting takes only the
    // classes CanPasteClass accepts and, on a single page, moves them a quarter inch; an import
    // takes every object unmoved and unselected.
    void AppendPageFrom(CPageData* data, const QString& suffix, bool pasting);
    // DeletePage without its question: the current page (never the master page) with its objects,
    // later pages renumbered.
    void RemoveCurrentPage();
    // The transforms span the visible rectangle (0 to its width and height); the size is known.
    void SpanTransformsOver(const QRect& visible);
    bool m_keepMultiPage = false;

private:
    // The picture of one object at the copy resolution: its grab at the screen's, else through SVG.
    QImage ObjectImage(CDragWidget* object);
    bool WriteImageFile(const QString& name, const QImage& image, bool showDialog, bool replace,
                        CDragWidget* object);
    QList<CDragWidget*> FlaggedObjects();

public:

    // --- Frames, context menu, descriptors, property list, preferences -----------------------------
    // Canvas frames among the children, in child order; each shows as a sub-window on its page.
    QList<CCanvasFrame*> GetCanvasFrames() const;
    QMdiSubWindow* FindFrameSubWindow(const CCanvasFrame* frame) const;
    // A rectangle mapped corner by corner from one rectangle (x, y, width, height) onto another,
    // rounded to whole pixels.
    static QRect MapRectLinear(const QRect& rect, const QRectF& from, const QRectF& to);
    // While set, frames and drag objects read from an archive convert their page numbers.
    bool ArePagesNeedingReset() const { return m_pagesNeedReset; }
    void SetPagesNeedReset(bool on) { m_pagesNeedReset = on; }
    // The context menu's entries, rebuilt; the visible ones follow the page mode and the flags.
    virtual void CreateContextMenu();
    virtual void UpdateActionStates();
    void ClearContextMenuItems();
    // Appends an entry after the canvas's own; the canvas deletes it with the others when cleared.
    void AppendContextMenuItem(QAction* action) { m_menuActions.append(action); }
    const QList<QAction*>& GetContextMenuActions() const { return m_menuActions; }
    // The screen point at which the context menu was last opened.
    QPoint GetLastContextMenuPosition() const { return m_lastContextMenuPosition; }
    // The image formats offered for saving: those of the canvas's list that can be written, and
    // "svg".
    static QStringList SaveImageFormats();
    // The canvas's own rows of its property sheet.
    void BuildPropertyList();
    void SetupTabEditor(CTabEditProperties* editor) override;

public slots:
    void EditCanvasProperties();
    void EditBackgroundPageProperties();
    void UpdateFlagForSavingImage();
    void UpdateFlagForPrintingCanvas();
    void OnActivateWindow(QMdiSubWindow* window);

private:
    static void SetUpKeyDescriptors(int screenDpi);
    void RegisterPreferences();
    void AddFrameSubWindow(CCanvasFrame* frame);
    void RenumberFrames(qint32 from, qint32 step);
    int ApplyPageOperationToFrames(int operation, int page, CCommonInterface* sender, qint64 argument,
                                   CDataTransfer* packet);
    void ResizeFrames(const QRectF& oldRect, const QRectF& newRect);

    QList<QAction*> m_menuActions;
    QPointer<QAction> m_exportAction;
    QPointer<QAction> m_importAction;
    QPointer<QAction> m_flagSaveAction;
    QPointer<QAction> m_flagPrintAction;
    bool m_pagesNeedReset = false;

public:

    // --- Object model -----------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ResetPropertiesToDefaults() override;
    void OnChildrenLoaded() override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    QWidget* GetAssociatedWidget() const override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void StopCanvasAnimations();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The viewport's resize and paint events reach the handlers above; the area's own resize is
    // handled once, through the viewport's.
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // True while a viewport event is dispatched: the paint and resize handlers act only then.
    bool IsInViewportEvent() const { return m_inViewportEvent; }
    // The subclasses' hook before the context menu shows; empty here.
    virtual void AddCustomMenuActions(Qt::KeyboardModifiers modifiers);

private:
    void SetUp();
    void SetVisibleRect(const QSize& size);
    QList<CDragWidget*> DragWidgets() const;
    void SendPageEvent(qint32 code, const QString& label, int index);
    CDumbObject* FindNamedChild(const QString& name) const;
    CDragWidget* MakeDragObject(const char* className) const;
    // A picture on the current page, and a named label not yet on the canvas.
    CDragWidget* MakePicture(const QImage& image);
    CDragWidget* MakeTextLabel(const QString& name, const QString& text);
    void PlaceNewObject(CDragWidget* object);

    QList<QPointer<CDragWidget>> m_selection;
    // Objects waiting to be shown until the canvas paints their place (see ShowDragWidget).
    QList<QPointer<CDragWidget>> m_waitingToShow;
    // Shows the waiting objects whose places meet the area painted.
    void ShowWaitingIn(const QRegion& area);
    QMap<QString, CHotSpotGroup*> m_hotSpotGroups;
    void PaintGrid(QPainter* painter) const;
    // Logs UserName followed by the text.
    void LogCanvasAction(const QString& text, int level) const;
    void LogCanvasValue(const QString& text, const QVariant& value, int level) const;
    void DeleteSelectedObjects();
    // The current mode after a change of CanvasMode: check its action, run a mode that acts at
    // once and announce the change up the tree.
    void OnCanvasModeChanged();
    void EnableModeActions(bool enabled);

    QList<CCanvasActionMode*> m_actionModes;
    QActionGroup* m_actionGroup = nullptr;
    QPointer<QBoxLayout> m_modeButtonLayout;
    QPointer<QObject> m_doubleClickMode;
    QPoint m_lastContextMenuPosition;
    bool m_modeChangeGuard = false;

    QRegion m_conformRegion;
    double m_gridSpacing = 5.0;
    double m_zoomScaleX = 1.0;
    double m_zoomOffsetX = 0.0;
    double m_zoomScaleY = 1.0;
    double m_zoomOffsetY = 0.0;
    CSmartTransform m_xTransform;
    CSmartTransform m_yTransform;
    bool m_printing = false;
    int m_defaultModeIndex = 0;
    bool m_interactionEnabled = true;
    bool m_savedInteractionEnabled = true;
    int m_screenDpiX = 96;
    int m_screenDpiY = 96;
    bool m_resizing = false;
    bool m_restoreResizeContents = false;
    bool m_resizeContentsToRestore = false;
    bool m_sizeKnown = false;
    std::unique_ptr<QMap<QString, std::shared_ptr<CDataTransfer>>> m_animations;
    int m_animationTimer = -1;
    int m_animationTicks = 0;
    bool m_multiPage = false;
    QImage m_backgroundPicture;
    bool m_inViewportEvent = false;
};
