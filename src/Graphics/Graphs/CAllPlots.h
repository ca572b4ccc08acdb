#pragma once
// The plot container of a graph: the child "AllPlots" of the plots canvas.  Its children are the
// graph's plots (CPlot) in drawing order; an object of any other class is refused when it is
// added and passed over by the passes and layers, so a crafted document cannot slip one in.
//
// It runs the plots' data passes and optimisation mode for the canvas (each visits every plot in
// child order, enabled or not, re-reading the count before each step), copies the canvas's
// transforms into every plot after the prepare pass, and paints the layers that belong to no plot:
// the background fill and the grid under the plots (PaintBackground) or over them
// (PaintForeground, GridOnTop), and a last hook over every live layer.  Painters are in
// thousandths of an inch with the data area's top-left at the origin, as the canvas prepares them.
//
// Its own options (colours, grid lines) are the "General" tab of the graph's "Edit Graphic
// Options" dialog and the section "Graphics" of the preferences.  It also keeps a background
// image, opened from disk with "Open Image...", dropped with "Clear Image..." and stored in
// BackgroundImageData (a data stream of the image at the archive's stream version); no layer draws
// it.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QRectF>
#include <QtGui/QImage>

#include <memory>
#include <typeinfo>
#include <vector>

class CDrawAxis;
class CPlot;
class CPlotsWidget;
class CSmartTransform;
class QPainter;

class CAllPlots : public CSmartObject
{
    ZV_CLASS(CAllPlots)
    Q_DECLARE_TR_FUNCTIONS(CAllPlots)

public:
    static constexpr qint32 kPlotsBackgroundColorKey = zv::KeyIdOf("PlotsBackgroundColor");
    static constexpr qint32 kShowXGridLinesKey = zv::KeyIdOf("ShowXGridLines");
    static constexpr qint32 kShowYGridLinesKey = zv::KeyIdOf("ShowYGridLines");
    static constexpr qint32 kGridLineWidthKey = zv::KeyIdOf("GridLineWidth");
    static constexpr qint32 kGridLineStyleKey = zv::KeyIdOf("GridLineStyle");
    static constexpr qint32 kGridColorKey = zv::KeyIdOf("GridColor");
    static constexpr qint32 kGridOnTopKey = zv::KeyIdOf("GridOnTop");
    static constexpr qint32 kBackgroundImageTransparencyKey = zv::KeyIdOf("BackgroundImageTransparency");
    static constexpr qint32 kOpenBackgroundImagePathKey = zv::KeyIdOf("OpenBackgroundImagePath");
    static constexpr qint32 kOpenBackgroundImageKey = zv::KeyIdOf("OpenBackgroundImage");
    static constexpr qint32 kClearBackgroundImageKey = zv::KeyIdOf("ClearBackgroundImage");
    static constexpr qint32 kBackgroundImageDataKey = zv::KeyIdOf("BackgroundImageData");

    CAllPlots();
    CAllPlots(const QString& name, const QString& description);
    ~CAllPlots() override;

    // --- Plots ------------------------------------------------------------------------------------
    // The plot at the index; null outside the list or for a child that is no plot.
    CPlot* GetPlotAt(qint32 index) const;
    // Each plot takes a copy of the X transform and then of the Y transform, when given.
    void SetPlotAxisTransforms(CSmartTransform* x, CSmartTransform* y);

    // --- Passes (called by the canvas) ------------------------------------------------------------
    // Every plot's PrepareData, then the canvas's X and Y transforms copied into every plot.
    virtual void PrepareAllPlots();
    virtual void AccumulateAllPlots();
    virtual void FinishAllPlots();
    virtual void EnterOptimizationMode();
    virtual void LeaveOptimizationMode();
    // Called with the old and the new canvas rectangle before the canvas's own resize handling;
    // empty here.
    virtual void OnCanvasResized(const QRectF& oldRect, const QRectF& newRect);

    // --- Layers -----------------------------------------------------------------------------------
    // The background fill (opaque, whatever the colour's alpha) and, unless GridOnTop, the grid.
    virtual void PaintBackground(QPainter* painter);
    // The grid when GridOnTop.
    virtual void PaintForeground(QPainter* painter);
    // After every plot's live layers; empty here.
    virtual void PaintLast(QPainter* painter);
    // The right and top edges of the data area, then a line at every major tick of the graph's
    // axes that falls strictly inside it; the edges only without the graph's axis objects.
    void DrawGrid(QPainter* painter);
    // GridLineWidth points in thousandths of an inch, truncated; 0 is the one-pixel pen.
    static int GridPenWidth(int points);

    // --- Background image -------------------------------------------------------------------------
    const QImage* GetBackgroundImage() const { return m_backgroundImage.get(); }
    // Loads the file as the background image: true and the image replaced when it loads; false
    // with the old image kept otherwise.  OpenBackgroundImagePath takes the file's folder.
    bool LoadBackgroundImage(const QString& path);
    // Drops the image and its stored bytes, so that a cleared image does not come back after a
    // save and reopen.
    void ClearBackgroundImage();
    // The stored form of an image at a data-stream version; and back (a null image when the bytes
    // do not hold one).
    static QByteArray EncodeImage(const QImage& image, int streamVersion);
    static QImage DecodeImage(const QByteArray& bytes, int streamVersion);

    // --- Links ------------------------------------------------------------------------------------
    CPlotsWidget* GetPlotsWidget() const;
    // The graph widget that answered "Graph Widget".
    CSmartObject* GetGraphWidget() const;
    // The axis painter of the graph's X (x true) or Y axis object; null without one.
    virtual const CDrawAxis* GetGridAxis(bool x) const;

    // --- Object model -----------------------------------------------------------------------------
    bool CanAddChild(CDumbObject* candidate) override;
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void PrepareForEdit() override;
    void ReservedHook47(bool flag) override;
    QString GetDescription() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void SetupTabEditor(CTabEditProperties* editor) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
    void SetUp();
    // Asks for a file and loads it, reporting the outcome in "Open Image Status".
    void OpenBackgroundImage();
    template <class Step>
    void ForEachPlot(Step step);

    CPlotsWidget* m_canvas = nullptr;
    CSmartObject* m_graph = nullptr;
    std::unique_ptr<QImage> m_backgroundImage;
    // The plot found at each index last time: the child's address and exact type decide the cast's
    // answer, so while both stay the same the answer is taken again without the cast.
    struct PlotAt
    {
        const CDumbObject* child = nullptr;
        const std::type_info* type = nullptr;
        CPlot* plot = nullptr;
    };
    mutable std::vector<PlotAt> m_plotsAt;
};
