#pragma once
// The animation layer of a two-parameter graph ("Animation"), painted in every frame: the events of
// the cell type's running animation groups as blinking dots (coloured on the phase 4097, black
// otherwise, black groups white; nothing once the phase is 4096), and the state vector: an arrow
// from the two measurements' means at the state under the "Low SI" marker to those under the
// "High SI" marker, with one more arrow per branched measurement.  RestrictToCellType keeps the
// unclassified events out ("Exclude Unclassified"): on, only the group's cell type; off, its cell
// type and the unclassified events; before the cell type was analysed, unclassified events only.
// At most AnimationPlot2PAnimationMaxDots dots per group (0: none).  The group scan is the
// profile animation's; the dots are stamped into one image.  GUI thread only.

#include "StateModel/Renderers/AnimationGroupLayer.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <vector>

class CDataTransfer;

class CZV_PlotGraph2PAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PAnimation)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("EnablePlot2PAnimation");
    static constexpr qint32 kDataSourceKey = zv::KeyIdOf("AnimationPlot2PDataSource");
    static constexpr qint32 kColorKey = zv::KeyIdOf("AnimationPlot2PColor");
    static constexpr qint32 kPerimeterColorKey = zv::KeyIdOf("AnimationPlot2PPerimeterColor");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("AnimationPlot2PLineWidth");
    static constexpr qint32 kHeadHeightKey = zv::KeyIdOf("AnimationPlot2PHeadHeight");
    static constexpr qint32 kShaftHeightKey = zv::KeyIdOf("AnimationPlot2PShaftHeight");
    static constexpr qint32 kHeadProportionKey = zv::KeyIdOf("AnimationPlot2PHeadProportion");
    static constexpr qint32 kAngleIndentKey = zv::KeyIdOf("AnimationPlot2PAngleIndent");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("AnimationPlot2PDotSize");
    static constexpr qint32 kMaxDotsKey = zv::KeyIdOf("AnimationPlot2PAnimationMaxDots");
    static constexpr qint32 kRestrictToCellTypeKey = zv::KeyIdOf("RestrictToCellType");

    CZV_PlotGraph2PAnimation();
    CZV_PlotGraph2PAnimation(const QString& name, const QString& description);
    ~CZV_PlotGraph2PAnimation() override;

    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;
    static constexpr qint32 kStopped = 4096;
    static constexpr qint32 kOn = 4097;

    // The phase of the cell type's last animation tick (0 before the first).
    qint32 GetAnimationPhase() const { return m_phase; }
    void SetAnimationPhase(qint32 phase) { m_phase = phase; }
    // The colour of a group's dots in a phase: its own when coloured; otherwise black, and white
    // for a black group.
    static QColor DotColor(QColor groupColor, bool coloured);

    void Paint(QPainter* painter) override;
    // The group's events as dots; returns the number drawn.
    int PaintAnimationGroup(QPainter* painter, const CDataTransfer& group, bool coloured);
    // The rows the last group drew, in order.
    const std::vector<qint32>& GetLastMembers() const { return m_members; }
    // The state vector's arrows; returns the number drawn (a point counts as one).
    int PaintStateVector(QPainter* painter);
    void AccumulateEvents() override {}
    void FinishData() override {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();

    qint32 m_phase = 0;
    std::vector<qint32> m_members;
    std::vector<qint32> m_unclassified;
    zv::animationlayers::DotStamp m_stamp;
};
