#pragma once
// The animated layer of the expression-profile graph ("Animate"), painted in every frame over the
// cached image: the cell type's running region animations as blinking dots (the events of each
// record's group, placed at their state, or spread evenly along the states when they are
// unclassified), and the cell type's two state markers as vertical lines from 0 up to the
// profile's value at their state, with a green link to the branch line of a branched profile.
//
// Everything that moves is held elsewhere: the records and marker positions by the cell type,
// the phase of the last animation tick by the cell type's notification (kept here; 0 before the
// first, 4096 once the last record stopped).  Markers sit at 0 and 100 state units until one is
// moved; while both are there no marker is drawn.  The membership scan is ProfileAnimationKernel.
// GUI thread only.

#include "StateModel/Renderers/ProfileAnimationKernel.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QHash>

#include <vector>

class CDataTransfer;
class CSmartListMode;

class CZV_PlotCTParamAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamAnimation)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("PlotEnableAnimation");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("PlotAnimationLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("PlotAnimationLineStyle");
    static constexpr qint32 kColorKey = zv::KeyIdOf("PlotAnimationColor");
    static constexpr qint32 kDataSourceKey = zv::KeyIdOf("PlotAnimationDataSource");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotAnimationGraphDotSize");
    static constexpr qint32 kMaxDotsKey = zv::KeyIdOf("PlotAnimationGraphMaxDots");
    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;
    static constexpr qint32 kStopped = 4096;
    static constexpr qint32 kOn = 4097;

    CZV_PlotCTParamAnimation();
    CZV_PlotCTParamAnimation(const QString& name, const QString& description);
    ~CZV_PlotCTParamAnimation() override;

    // The phase of the cell type's last animation tick (0 before the first).
    qint32 GetAnimationPhase() const { return m_phase; }
    void SetAnimationPhase(qint32 phase) { m_phase = phase; }

    // Resolves a record against the packet (its "Transformed" group must be locked by the
    // caller's row table); false when the record names nothing that can be tested.  spread is
    // set when its events are placed evenly along the states.
    bool ResolveRecord(const CDataTransfer& record, CSmartListMode* packet, zv::profileanimation::MembershipRule& rule,
                       bool& spread) const;
    // The dot colour of a record in a phase: its colour when on, else white for black and black
    // for any other colour.
    static QColor DotColor(QColor recordColor, bool on);
    // The marker rows of the state table for the positions (state units) on R rows; false when
    // both markers rest at their start positions 0 and 100.
    static bool MarkerRows(qint32 low, qint32 high, qint32 rows, qint32& r1, qint32& r2);

    void Paint(QPainter* painter) override;
    void PaintRegionAnimation(QPainter* painter, const CDataTransfer& record, bool on);
    void AccumulateEvents() override {}
    void FinishData() override {}

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();
    void PaintMarkers(QPainter* painter);

    qint32 m_phase = 0;
    std::vector<qint32> m_members;
};
