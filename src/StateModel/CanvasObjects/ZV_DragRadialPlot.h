#pragma once
// The radial plot: a rectangle canvas object that draws the fitted model's hierarchy as rings
// around a centre disc.  The first ring holds one segment per shown cell type (enabled,
// Competitive or NonCompetitive); inside each lie thin bands, one per classifying expression
// profile, with the profile's points drawn as a grey band of varying width; outside each lies the
// ring of its stages and, further out, the rings of each stage's statistics tree.  Segment angles
// follow the events (proportional mode) or equal shares of the parent.
//
// The plot owns one tree of sections, its child "Radial Root Section", saved with it.  It builds
// the tree from the model document when it is placed on a page outside archive reading or
// writing, and again when the user clicks the centre disc, which also switches between
// proportional and equal segments; it does not follow later changes of the model by itself, and a
// loaded plot shows the tree it was saved with.  The drawing primitives the sections use are
// zv::radial's kernels on a painter; radii are drawing units that do not follow the rectangle,
// only the centre does.  With RadialColorMode on, every cell-type, stage and statistic segment is
// filled with its model colour before its lines are drawn.

#include "Graphics/DragObjects/CDragRectangle.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Halvex/IRadialPlot.h"

class CZV_CellTypeMap;
class CZV_RadialBaseSection;
class CZV_ZoneStat;

class CZV_DragRadialPlot : public CDragRectangle, public IRadialPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_DragRadialPlot)

public:
    static constexpr qint32 kRadialProportionalModeKey = zv::KeyIdOf("RadialProportionalMode");
    static constexpr qint32 kRadialColorModeKey = zv::KeyIdOf("RadialColorMode");

    // Results of BuildSections.
    enum BuildResult : int {
        kBuilt = 0,
        kNoModel = 1,
        kNoCellTypeList = 2,
        kNoRootSection = 3,
        kNoEvents = 4,
        kNoCellTypes = 5,
        kStageFailed = 7,
        kNoProfileList = 9,
        kNoEngine = 10,
    };

    static QString RootSectionName() { return QStringLiteral("Radial Root Section"); }

    CZV_DragRadialPlot();

    // --- Drawing primitives ---------------------------------------------------------------------
    void DrawArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre,
                 double radius) override;
    QPointF PointAt(double percent, const QPointF& centre, double radius) override;
    void DrawRadialLine(QPainter* painter, double percent, const QPointF& centre, double radius1,
                        double radius2) override;
    void DrawScaleArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre, double radius,
                      double lo, double hi) override;
    void DrawRotatedText(QPainter* painter, double percent, const QPointF& centre, double radius, const QFont& font,
                         const QString& text, int flags) override;
    QPolygonF MakeBandPolygon(double startPercent, double endPercent, double midRadius, double halfWidthStart,
                              double halfWidthEnd) override;

    // --- The tree ---------------------------------------------------------------------------------
    // Rebuilds the whole section tree from the model and lays it out; a BuildResult.
    int BuildSections();
    // Appends a stage's statistics record (and, unless skipOwn, the record itself) below the
    // section: sub-records from the highest key to the lowest, depth first.
    virtual void AddStatisticSections(CZV_RadialBaseSection* section, const CZV_ZoneStat& record, bool skipOwn);
    CZV_RadialRootSection* GetRootSection() const override;
    // The section under the press of the last HandleMousePress outside the disc (null: none).
    CZV_RadialBaseSection* GetLastHitSection() const;
    // The radius of the outermost ring of the tree as laid out; 0 without a tree.
    double OuterRadius() const;
    // A plot just drawn on a page grows, about its top-left corner, until its frame holds its
    // rings with a margin; one drawn large enough keeps its size.  (A plot the user makes smaller
    // later cuts its rings at its edge.)
    void FitFrameToRings();

    bool IsProportionalMode() const override;
    bool IsColorMode() const override;
    QPointF GetPaintCentre() const override { return m_centre; }
    CZV_CellTypeMap* GetModel() const;

    // --- Overrides -----------------------------------------------------------------------------
    // Answers the plot's own class request with its address under "Radial Plot".
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateChildren() override;
    void OnFinishAdd() override;
    bool CreateByMouse(QMouseEvent* event) override;
    void HandleMousePress(QMouseEvent* event) override;
    void DrawObject(QPainter* painter) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragRadialPlot"); }

private:
    void SetUpPlot();
    // A new look after the tree or a drawing key changed.
    void Repaint();

    CZV_CellTypeMap* m_model = nullptr;
    CPointer m_modelGuard;
    QPointF m_centre;
    CPointer m_lastHit;
    // Drawn with the mouse and not yet on its page: its frame is fitted to its rings there.
    bool m_placedByMouse = false;
};
