#pragma once
// The on-screen base of every movable canvas object: a widget that is also a persisted drag object.
//
// The object's shape is a list of points in canvas pixels (y downwards), the object points, as
// drawn without rotation; RotationAngle (degrees, positive turns counter-clockwise on screen)
// turns it about its centre into the displayed outline.  Five derived members follow every change
// through RecomputeGeometry: the object rectangle (bounds of the object points), the displayed
// outline and its bounds (the displayed rectangle, which the inch keys mirror), the frame
// rectangle (bounds of the turned object rectangle) and the centre (mean of the points).  The
// widget is the frame rectangle widened by the handle margin (ControlSize + 1) on every side and
// aligned outwards to whole pixels.
//
// Ten control handles (CControlHandle) live in the object's unrotated frame: the four corners, the
// four edge middles, the rotation centre (hidden by default) and the rotation grip.
//
// Moving, sizing, mapping and turning go through MoveTo, SetSize, ResizeTo, MapPoints, RotateTo and
// ResizeWithHandle; a subclass may refuse a new outline in SetOutlinePoints.  Each is guarded
// against being re-entered from its own notifications.  Without a canvas there is no grid or angle
// snapping, no conform test, no position constraint and no inch keys: the object keeps its point
// lists and answers geometry only.
//
// Two drag widgets can be linked (a region and its label): the partner follows PageNumber and the
// override state.  The object points travel through archives in SerializeObjectPoints, a byte
// array that lives only while the archive is written or read.  GUI thread only.

#include "Graphics/Canvas/CControlHandle.h"
#include "Graphics/Canvas/CDragObject.h"

#include "WidgetComponents/IClipboardTarget.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

#include <deque>
#include <memory>

class CCanvasWidget;
class QAction;
class QContextMenuEvent;
class QIODevice;
class QMimeData;

class CDragWidget : public QWidget, public CDragObject, public IClipboardTarget
{
    Q_OBJECT
    ZV_CLASS(CDragWidget)

public:
    static constexpr qint32 kCanShowControlsKey = zv::KeyIdOf("CanShowControls");
    static constexpr qint32 kCanZoomKey = zv::KeyIdOf("CanZoom");
    static constexpr qint32 kConformModeKey = zv::KeyIdOf("ConformMode");
    static constexpr qint32 kControlSizeKey = zv::KeyIdOf("ControlSize");
    static constexpr qint32 kEnableCopyKey = zv::KeyIdOf("EnableCopy");
    static constexpr qint32 kEnableMovingKey = zv::KeyIdOf("EnableMoving");
    static constexpr qint32 kEnableMultiplySelectingKey = zv::KeyIdOf("EnableMultiplySelecting");
    static constexpr qint32 kEnableRotatingKey = zv::KeyIdOf("EnableRotating");
    static constexpr qint32 kEnableSelectingKey = zv::KeyIdOf("EnableSelecting");
    static constexpr qint32 kEnableSizingKey = zv::KeyIdOf("EnableSizing");
    static constexpr qint32 kFlagForSavingImageKey = zv::KeyIdOf("FlagForSavingImage");
    static constexpr qint32 kFreezeDragWidgetKey = zv::KeyIdOf("FreezeDragWidget");
    static constexpr qint32 kImageFilePathKey = zv::KeyIdOf("ImageFilePath");
    static constexpr qint32 kImageFormatKey = zv::KeyIdOf("ImageFormat");
    static constexpr qint32 kOnlyOneAllowedKey = zv::KeyIdOf("OnlyOneAllowed");
    static constexpr qint32 kOutputHeightKey = zv::KeyIdOf("OutputHeight");
    static constexpr qint32 kOutputResolutionKey = zv::KeyIdOf("OutputResolution");
    static constexpr qint32 kOutputWidthKey = zv::KeyIdOf("OutputWidth");
    static constexpr qint32 kPageNumberKey = zv::KeyIdOf("PageNumber");
    static constexpr qint32 kPcntTransparencyKey = zv::KeyIdOf("PcntTransparency");
    static constexpr qint32 kRestrictiveKey = zv::KeyIdOf("Restrictive");
    static constexpr qint32 kRotationAngleKey = zv::KeyIdOf("RotationAngle");
    static constexpr qint32 kSavedImageSubFolderKey = zv::KeyIdOf("SavedImageSubFolder");
    static constexpr qint32 kSelectedKey = zv::KeyIdOf("Selected");
    static constexpr qint32 kSerializeObjectPointsKey = zv::KeyIdOf("SerializeObjectPoints");
    static constexpr qint32 kShowStatusPositionKey = zv::KeyIdOf("ShowStatusPosition");
    static constexpr qint32 kXDefaultSizeInInchesKey = zv::KeyIdOf("XDefaultSizeInInches");
    static constexpr qint32 kXPositionInInchesKey = zv::KeyIdOf("XPositionInInches");
    static constexpr qint32 kXSizeInInchesKey = zv::KeyIdOf("XSizeInInches");
    static constexpr qint32 kYDefaultSizeInInchesKey = zv::KeyIdOf("YDefaultSizeInInches");
    static constexpr qint32 kYPositionInInchesKey = zv::KeyIdOf("YPositionInInches");
    static constexpr qint32 kYSizeInInchesKey = zv::KeyIdOf("YSizeInInches");

    // Notification identifiers: the link between two drag widgets, a linked widget changed, the
    // override state changed ("OverrideState").  Messages from hosted graphs: copy to the
    // clipboard, save as an image.
    static constexpr qint64 DRAG_WIDGET_LINK = s_commandBase + 0;
    static constexpr qint64 DRAG_WIDGET_CHANGED = s_commandBase + 1;
    static constexpr qint64 OVERRIDE_STATE_CHANGED = s_commandBase + 2;
    static constexpr qint64 COPY_TO_CLIPBOARD = s_commandBase + 3;
    static constexpr qint64 SAVE_AS_IMAGE = s_commandBase + 4;

    // The canvas's notifications that make the object rebuild its geometry (zoom, and the other
    // geometry change).
    static constexpr qint64 kCanvasCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget"));
    static constexpr qint64 CANVAS_ZOOMED = kCanvasCommandBase + 0;
    static constexpr qint64 CANVAS_GEOMETRY_CHANGED = kCanvasCommandBase + 1;

    // Rotation uses this ten-decimal pi, so that turned outlines stay what they always were.
    static QPointF RotatePoint(const QPointF& point, const QPointF& centre, double degrees);
    // Every point turned; the bounds of the result go to bounds when given.
    static QList<QPointF> RotatePoints(const QList<QPointF>& points, const QPointF& centre, double degrees,
                                       QRectF* bounds = nullptr);
    // The direction from one point to another in degrees, counter-clockwise on screen from the
    // positive x axis, in [0, 360).
    static double DirectionDegrees(const QPointF& from, const QPointF& to);

    CDragWidget();
    CDragWidget(const QString& name, const QString& description);
    ~CDragWidget() override;

    // --- Shape and geometry -----------------------------------------------------------------------

    const QList<QPointF>& GetObjectPoints() const { return m_objectPoints; }
    // Replaces the object points and rebuilds the geometry from them.
    void SetObjectPoints(const QList<QPointF>& points);
    const QList<QPointF>& GetDisplayedOutline() const { return m_displayedOutline; }
    // Replaces the displayed outline as it is (no grid, conform test or refusal) and rebuilds the
    // geometry from it: for edits that have already checked the outline themselves.
    void SetDisplayedOutline(const QList<QPointF>& outline);
    QRectF GetObjectRect() const { return m_objectRect; }
    QRectF GetDisplayedRect() const { return m_displayedRect; }
    QRectF GetFrameRect() const { return m_frameRect; }
    QPointF GetCentre() const { return m_centre; }
    // The frozen centre while a rotation grip is dragged, otherwise the centre.
    QPointF GetRotationCenter() const { return m_centreFrozen ? m_frozenCentre : m_centre; }
    // Freezes the rotation centre where it is now (a rotation drag), or lets it follow again.
    void FreezeRotationCenter(bool frozen);

    // Rebuilds every derived member from the object points (false) or from the displayed outline
    // (true), then the inch keys, the widget geometry and the mask.  A call while one runs does
    // nothing; inside a geometry batch the inch keys, widget geometry and mask wait for its end.
    void RecomputeGeometry(bool fromDisplayed);

    // A run of moves and resizes of one object (an add, a move, a size) with one update of the
    // inch keys, widget geometry, handles and mask at the end, instead of one per step.  The
    // point lists and rectangles follow every step as usual.  Batches nest; the outermost one
    // applies what changed.
    class GeometryBatch
    {
    public:
        explicit GeometryBatch(CDragWidget& widget);
        ~GeometryBatch();
        GeometryBatch(const GeometryBatch&) = delete;
        GeometryBatch& operator=(const GeometryBatch&) = delete;

    private:
        CDragWidget& m_widget;
    };
    // The widget-side geometry updates made since the object was built (for tests of batching).
    qint64 GetWidgetGeometryUpdateCount() const { return m_widgetGeometryUpdates; }

    // --- Showing ------------------------------------------------------------------------------------
    // An object on the current page whose place lies outside the visible part of a shown canvas
    // is not shown (nor laid out) until that part of the canvas is painted: the canvas keeps it
    // waiting and shows it then.  setVisible (show, hide) ends the wait.
    bool IsShowPending() const { return m_showPending; }
    // Whether the object counts as shown on its page: shown, or waiting to be.
    bool IsShownOnPage() const { return m_showPending || !isHidden(); }
    void setVisible(bool visible) override;

    // --- Handles ----------------------------------------------------------------------------------

    // The handle of that type, or null.
    CControlHandle* GetControlHandle(int type);
    // The handles in hit-test order: the ten of every drag widget, then those a subclass added.
    const std::deque<CControlHandle>& GetControlHandles() const { return m_handles; }
    // Appends a handle of a subclass's own type (10 and above), visible, of the size given, with
    // the cursor and handle pictures; constructors call it, so handles never move in memory.
    CControlHandle& AddControlHandle(int type, double size, const QPixmap& cursorPicture,
                                     const QPixmap& handlePicture);
    // The first visible handle (in type order) under a point of the widget, in the object's turned
    // frame; null when there is none or CanShowControls is off.
    CControlHandle* FindHandleAtPoint(const QPointF& widgetPoint);

    // --- Links and states -------------------------------------------------------------------------

    // Links the two widgets two ways under DRAG_WIDGET_LINK (priority 10); false when they were
    // linked already.
    bool LinkTo(CDragWidget* other);
    // The first partner linked under DRAG_WIDGET_LINK, or null.
    CDragWidget* GetLinkedDragWidget() const;
    bool GetOverrideState() const { return m_overrideState; }
    bool IsContextMenuEnabled() const { return m_contextMenuEnabled; }
    bool IsLocked() const { return m_locked; }
    bool IsFrozen() const { return m_frozen; }
    bool IsBypassGrid() const { return m_bypassGrid; }
    void SetBypassGrid(bool bypass) { m_bypassGrid = bypass; }
    bool IsDragging() const { return m_dragging; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsConformActive() const { return m_conformActive; }
    void SetConformActive(bool active) { m_conformActive = active; }
    double GetMinimumVisiblePercentage() const { return m_minimumVisiblePercentage; }
    // The share of the object (percent) that ConstrainPosition keeps on the canvas.
    void SetMinimumVisiblePercentage(double percent) { m_minimumVisiblePercentage = percent; }
    // True while RecomputeGeometry runs (a size change then would not be followed).
    bool IsRecomputingGeometry() const { return m_recomputing; }
    bool IsHoverFrameEnabled() const { return m_hoverFrameEnabled; }
    // The canvas widget the object lives on; null until a canvas takes it.
    QWidget* GetCanvasWidget() const { return m_canvas; }
    void SetCanvasWidget(QWidget* canvas) { m_canvas = canvas; }
    // The same as the canvas class, null for any other host widget.
    CCanvasWidget* GetCanvas() const;
    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }
    bool HasGeometryChanged() const { return m_geometryChanged; }
    // Clears the geometry-changed flag once a release hook has dealt with the change.
    void ClearGeometryChanged() { m_geometryChanged = false; }
    // True while the mask is being rebuilt: brushes then fill solid.
    bool IsBuildingMask() const { return m_maskUpdating; }
    // True while a rebuild of the mask was asked for and left undone (hidden or dragged then).
    bool IsMaskBehind() const { return m_maskBehind; }
    // Drops the cached picture of the content; the next paint draws DrawObject afresh.  A subclass
    // calls it when something its DrawObject reads changes outside its properties.
    void DropPicture() { m_picture = QImage(); }
    bool HasPicture() const { return !m_picture.isNull(); }
    // True while the cached picture of the content is being drawn.
    bool IsPaintingPicture() const { return m_picturePainting; }
    CControlHandle* GetCurrentHandle() const { return m_currentHandle; }

    // --- Virtual interface ------------------------------------------------------------------------

    // Hook run after a new object was placed; empty.
    virtual void RefreshContents();
    // Lets the user draw the object with a rubber band from the press (snapped unless the object
    // bypasses the grid): false when the gesture was aborted; else the object takes the band's
    // top-left corner and size.
    virtual bool CreateByMouse(QMouseEvent* event);
    // The creation gesture itself: a band of the shifter's shape kind from the press, at least
    // ControlSize both ways; a Shift-release gives the default size when one is given, else the
    // band's own.  Unless aborted, the object takes the band's top-left corner and size.
    bool CreateWithBand(QMouseEvent* event, int shapeKind, const QSize* defaultSize);
    // Moves the displayed rectangle's top-left corner to the target (constrained); the offset
    // really applied goes to offset when given, (0, 0) when the move was refused.  Moves within
    // 1e-6 change nothing.
    virtual void MoveTo(const QPointF& target, QPointF* offset = nullptr);
    // Gives the displayed rectangle the width and height, keeping its top-left corner.
    virtual void SetSize(double width, double height);
    // Turns the object points to the angle; RotationAngle keeps the remainder modulo 360 with the
    // angle's sign.  Only with EnableRotating on and the object not frozen.
    virtual void RotateTo(double degrees);
    // Drags handle type 0 to 7 by an offset given in the object's unrotated frame; the clamp keeps
    // the object at least ControlSize wide and high.
    virtual void ResizeWithHandle(int type, const QPointF& offset);
    // Maps the object points from one rectangle onto another and turns them by RotationAngle: the
    // unrotated shape is stretched, then turned.  False when the rectangles are equal or the
    // outline is refused.
    virtual bool MapPoints(const QRectF& from, const QRectF& to);
    // Maps the displayed outline from one rectangle onto another; false when they are equal or the
    // target has no positive width and height.
    virtual bool ResizeTo(const QRectF& from, const QRectF& to);
    // ResizeTo, then OnResized when it changed anything.
    virtual bool ResizeAndReport(const QRectF& from, const QRectF& to);
    virtual void CallPaintTo(QPainter* painter);
    // Sets the override state (the whole widget shows and takes the mouse), hands it to the
    // linked widget and announces it under OVERRIDE_STATE_CHANGED; nothing for the current value.
    virtual void SetOverrideState(bool state);
    // Margin of the widget round the frame rectangle: ControlSize + 1.
    virtual double GetHandleMargin();
    // Geometry from the four inch keys and the canvas's resolutions; nothing without a canvas.
    virtual void ApplyPositionFromInches();
    virtual void SetDragCursor(const QCursor& cursor);
    // Keys the canvas offers to the selection; not handled here.
    virtual bool HandleKeyPress(QKeyEvent* event);
    virtual void PaintOverlay(QPainter* painter, const QRect& area);
    virtual void CreateCustomMenuActions();
    virtual void CallCreateCustomMenuActions();
    virtual void HandleMousePress(QMouseEvent* event);
    virtual void HandleMouseRelease(QMouseEvent* event);
    // Reactions to accepted changes (the position logs of the mouse input come with it); empty.
    virtual void OnMoved(const QPointF& oldTopLeft, const QPointF& newTopLeft);
    virtual void OnSelectionChanged(bool selected);
    virtual void OnResized();
    virtual void OnRotated(double oldAngle, double newAngle);
    // Keeps at least a quarter of the object on the canvas; the point unchanged without a canvas.
    virtual QPointF ConstrainPosition(const QPointF& position);
    // The displayed outline with every point moved by the offset.
    virtual QList<QPointF> TranslatePoints(const QPointF& offset);
    virtual QRectF AdjustRect(const QRectF& rect);
    virtual QPointF AdjustPoint(const QPointF& point, int handleType);
    // The widget's geometry from the frame rectangle, then the handles.
    virtual void UpdateWidgetGeometry();
    // Draws the content; empty here.
    virtual void DrawObject(QPainter* painter);
    virtual QPointF ClampHandlePoint(const QPointF& point, int handleType);
    virtual void PlaceHandle(CControlHandle& handle);
    // Places every visible handle.
    virtual void PlaceHandles();
    // Asked before a moved, mapped or turned outline is accepted; true here.
    virtual bool SetOutlinePoints(const QList<QPointF>& candidate);

    // --- Image output (clean renderings without handles or hover frame) -------------------------

    // The content for print and page export, in canvas coordinates: turned about the rotation
    // centre, no handles, no outline frame; nothing for an object being deleted.
    void PaintForOutput(QPainter* painter) override;
    // Hooks around every capture of the object's picture; empty here (containers take back
    // content shown elsewhere).
    virtual void BeginImageCapture();
    virtual void EndImageCapture();
    // The SVG of the object, its view box the displayed rectangle in whole pixels, resolution the
    // widget's logical horizontal DPI; whether painting ended successfully.
    virtual bool RenderToSvg(QIODevice* device);
    // The SVG drawn into an image of XSizeInInches x dpi by YSizeInInches x dpi; the SVG text goes
    // into svgText when given.
    QImage& RenderToImage(QImage& image, int dpi, QByteArray* svgText = nullptr);
    // The object painted into a pixmap of its displayed size, scaled for dpi (-1: the screen's).
    virtual QPixmap& RenderToPixmap(QPixmap& pixmap, const QColor& fill, int dpi);
    // The widget grabbed without handles, less the handle margin on each side.
    QPixmap GrabPixmap();
    virtual void PaintUnselected(QPainter* painter);
    // Saves the object's picture in ImageFormat into ImageFilePath, under the given name or
    // through the "Save Image" dialog; png on transparent, other formats on white.  The write
    // goes through a temporary file, so a failure keeps an old file.
    virtual bool SaveImage(const QString& fileName, bool useGivenName, bool replace);
    // The "Save Image" dialog's filters, the one of them that names the format (empty when none
    // does) and the extension a filter names (empty when it names none).
    static QString ImageFilters();
    static QString ImageFilterOf(const QString& format);
    static QString ExtensionOfImageFilter(const QString& filter);

    // The picture the clipboard and the image files take, at the copy resolution: at the screen's
    // resolution the grab without handles, else the SVG drawn at that resolution (its text goes
    // into svgText when given; it stays empty for a grab).
    QImage CopyResolutionImage(QByteArray* svgText = nullptr);

    // --- Commands, context menu and clipboard -----------------------------------------------------
    // Every object offers copy, save image, edit, z-order, copy or move to a page and delete in
    // its context menu; subclasses override the two hooks, call these versions and append.

    // Builds the standard entries once (nothing while they exist).
    virtual void CreateContextMenuActions();
    // Sets the entries' visibility before every popup.
    virtual void UpdateContextMenuActions();
    // Deletes every entry and forgets the standard ones, so that the next build makes them anew.
    void ClearContextMenuActions();
    // The entries the popup shows, in order; separators are actions marked so.
    const QList<QAction*>& GetContextMenuActions() const { return m_customMenuActions; }
    void AddContextMenuAction(QAction* action) { m_customMenuActions.append(action); }
    // Copies (true) or moves the canvas's selection to the page chosen from a popup of the pages.
    void ChoosePageForSelection(bool copy);
    // Paints a hosted widget that is no canvas object at its place in its parent.
    static void PaintChildWidget(QPainter* painter, QWidget* child);
    // The object data, then the copy-resolution picture as the image and, off the screen's
    // resolution, the SVG as "image/svg+xml".
    void CreateMimeData(QMimeData* mimeData) override;
    // Builds the context menu once the object joins its parent.
    void OnAddedToParent() override;

    // The window's Copy and Cut on the object that holds the focus: the object copies itself, or
    // hands the focus to its parent and cuts itself.  Paste is the canvas's.
    bool ClipboardCopy() override;
    bool ClipboardCut() override;
    bool ClipboardPaste() override;

public slots:
    virtual void CopyToClipboard();
    // The copy, then the object goes unless it is frozen; the deletion waits for the event loop,
    // so that a cut chosen from the object's own menu never deletes it under that menu.
    virtual void CutToClipboard();
    void CopyToPage();
    void MoveToPage();
    void RaiseObject();
    void LowerObject();
    void DeleteObject();
    void OnSaveImage();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The remembered standard entries, null until built.
    struct StandardActions
    {
        QAction* copy = nullptr;
        QAction* saveImage = nullptr;
        QAction* edit = nullptr;
        QAction* bringToFront = nullptr;
        QAction* sendToBack = nullptr;
        QAction* copyToPage = nullptr;
        QAction* moveToPage = nullptr;
        QAction* remove = nullptr;
    };
    QAction* AddMenuEntry(const QString& text, const char* icon, const QString& tip, void (CDragWidget::*slot)());
    void AddMenuSeparator();
    StandardActions m_standardActions;

private:
    // Turns off the selection (silently) and the hover frame for a clean picture, and back.
    void BeginCleanRendering(bool captureHooks);
    void EndCleanRendering(bool captureHooks);
    bool m_cleanSelected = false;
    bool m_cleanHoverFrame = true;

public:

    // --- Painting and input (painting, mask, logs) ---------------------------------------------

    // The whole object: content (turned), hover frame, then the upright handles.
    void PaintTo(QPainter* painter) override;
    virtual void UpdateMask();
    virtual void DragMove(QMouseEvent* event);
    virtual void DrawOutlineFrame(QPainter* painter);
    // Remembers the handle under the widget point as the current one; false when there is none.
    virtual bool FindHandleAt(const QPointF& widgetPoint);
    virtual void BeginHandleDrag(const QPointF& widgetPoint);
    virtual void DrawHandle(QPainter* painter, const CControlHandle& handle);
    virtual void DragRotate(QMouseEvent* event);
    virtual void DragHandle(QMouseEvent* event, CControlHandle* handle);
    virtual void DrawHandles(QPainter* painter);
    // The angle in degrees (0 to 360, counter-clockwise from the right) of a canvas point seen
    // from the rotation centre.
    double AngleTowards(const QPointF& canvasPoint) const;
    static QPen MakePen(quint32 argb, double width, Qt::PenStyle style);
    // The colour's RGB with the alpha of the transparency percent; solid while the mask is built;
    // patterns stay fixed to the device when a painter is given.
    QBrush MakeBrush(quint32 argb, Qt::BrushStyle style, double transparencyPercent, QPainter* painter) const;
    // The label and the position line, logged and shown in the status bar; only with a canvas.
    void LogPosition(const QString& label);
    // True with a canvas when the object can move, size or turn and is not frozen; else whether
    // UserDeletable allows it.
    virtual bool IsUserDeletable();
    // A random property, then with a canvas a random move and size.
    virtual void ExerciseRandomly();

public slots:
    // Opens the properties dialog unless this or a later selected object refuses editing.
    void EditDragWidget();
    void OnScreenChanged();

public:
    // --- Object model -----------------------------------------------------------------------------

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void OnChildrenLoaded() override;
    QWidget* GetAssociatedWidget() const override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CopyFrom(CDumbObject* source) override;
    void OnCopied(CDumbObject* source) override;
    int EditProperties(bool modal, QWidget* parent) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The stored form of a point list: a data stream of version 8 (big-endian) holding a 32-bit
    // signed count and then x and y of every point as 64-bit doubles.
    static QByteArray EncodeObjectPoints(const QList<QPointF>& points);
    // The converse, with the stream version the bytes were written with.  A negative count, or
    // fewer bytes than the count needs, gives an empty list, before anything is reserved; so does
    // a coordinate that is no number or lies farther than 16777215 from the origin.
    static QList<QPointF> DecodeObjectPoints(const QByteArray& bytes, int streamVersion);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class CCanvasWidget;
    void SetUp();
    void SetUpPropertyList();
    void ShowByPage();
    // The inch keys, widget geometry and mask from the derived members.
    void ApplyGeometry();
    // Hidden, waiting for the canvas to show it (the canvas's part of deferred showing).
    void DeferShow();
    void SelectThroughCanvas(bool shift);
    QPointF ToCanvas(const QPointF& widgetPoint) const;
    void PaintContent(QPainter* painter);
    void MoveDisplayedOutline(const QList<QPointF>& candidate);
    // The canvas's conform test of a candidate outline, deforming it towards the boundary while
    // conforming: false refuses the operation; the candidate may come back deformed.
    bool ConformCandidate(QList<QPointF>& candidate) const;

    QWidget* m_canvas = nullptr;
    std::deque<CControlHandle> m_handles;
    CControlHandle* m_currentHandle = nullptr;
    bool m_pressed = false;
    bool m_bypassGrid = false;
    QPointF m_pressOffset;
    QList<QAction*> m_customMenuActions;
    bool m_contextMenuEnabled = true;
    bool m_savedContextMenuEnabled = true;
    bool m_overrideState = false;
    QList<QPointF> m_objectPoints;
    QRectF m_objectRect;
    QList<QPointF> m_displayedOutline;
    QRectF m_displayedRect;
    QRectF m_frameRect;
    bool m_centreFrozen = false;
    QPointF m_frozenCentre;
    QPointF m_centre;
    bool m_moving = false;
    bool m_sizing = false;
    bool m_conformActive = false;
    bool m_dragging = false;
    bool m_geometryChanged = false;
    bool m_locked = false;
    bool m_recomputing = false;
    bool m_showPending = false;
    bool m_geometryPending = false;
    int m_geometryBatch = 0;
    qint64 m_widgetGeometryUpdates = 0;
    bool m_hovered = false;
    bool m_frozen = false;
    bool m_hoverFrameEnabled = true;
    double m_minimumVisiblePercentage = 25;
    bool m_maskUpdating = false;
    bool m_screenPaint = false;
    bool m_picturePainting = false;
    bool m_maskBehind = false;
    QPixmap m_maskPixmap;
    QImage m_picture;
    QMetaObject::Connection m_screenConnection;
};
