#pragma once
// The animation layer of a two-parameter graph ("Animation"), painted in every frame: the events of
// the cell type's running animation groups as blinking dots (coloured on the phase 4097, black
// otherwise, black groups white; nothing once the phase is 4096), and the state vector: an arrow
// from the two measurements' means at the state under the "Low SI" marker to those under the
// "High SI" marker, with one more arrow per branched measurement.  RestrictToCellType keeps the
// unclassified events out ("Exclude Unclassified"): on, only the group's cell type; off, its cell
// type and the unclassified events; before the cell type was analysed, unclassified events only.
// At most AnimationPlot2PAnimationMaxDots dots per group (0: none).  The group scan is the
// profile animation's.  Each group's members and dots are kept from frame to frame
// (AnimationDots) until the group, the data read, the axes or the painter change, or the graph's
// data are refreshed; a frame of a running animation only draws them in the phase's colours.
// GUI thread only.

#include "StateModel/Renderers/AnimationDots.h"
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
    // The groups' events as dots, in the order given (null groups skipped); returns the number
    // drawn.
    int PaintAnimationGroups(QPainter* painter, const std::vector<const CDataTransfer*>& groups, bool coloured);
    int PaintAnimationGroup(QPainter* painter, const CDataTransfer& group, bool coloured)
    {
        return PaintAnimationGroups(painter, {&group}, coloured);
    }
    // The rows the last group drew, in order.
    const std::vector<qint32>& GetLastMembers() const;
    // The groups' members and dots kept: stamped again so far, and forgotten.
    qint64 GetGroupRestamps() const { return m_dots.GetRestamps(); }
    void ForgetGroupDots() { m_dots.Invalidate(); }
    // The state vector's arrows; returns the number drawn (a point counts as one).
    int PaintStateVector(QPainter* painter);
    void PrepareData() override;
    void AccumulateEvents() override {}
    void FinishData() override {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();
    // The members of the key's group as the cell-type filter has them, into members.
    void CollectGroupMembers(const zv::animationlayers::AnimationDots::Key& key, bool analysed, bool restrict,
                             std::vector<qint32>& members);

    qint32 m_phase = 0;
    zv::animationlayers::AnimationDots m_dots;
    qint32 m_lastSlot = -1;  // the slot of the last group drawn; -1 for none
    std::vector<qint32> m_unclassified;
    std::vector<qint32> m_merged;
};
