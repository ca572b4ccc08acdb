// The expression-profile graph's animated layer: keys, the phase it keeps, the region animations
// and the two state markers.

#include "StateModel/Renderers/ZV_PlotCTParamAnimation.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/AnimationGroupLayer.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotCTParamAnimation, CZV_ParamPlot);

using Animation = CZV_PlotCTParamAnimation;
namespace pa = zv::profileanimation;

ZV_REGISTER_PROPERTY_KEY(Animation::kEnableKey, "PlotEnableAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "PlotAnimationLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineStyleKey, "PlotAnimationLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "PlotAnimationColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Animation::kDataSourceKey, "PlotAnimationDataSource", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kDotSizeKey, "PlotAnimationGraphDotSize", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kMaxDotsKey, "PlotAnimationGraphMaxDots", PropertyType::Integer, 2000);

namespace {

#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kKeyTexts[] = {
    {Animation::kEnableKey, NOOP("Enable"), NOOP("Check to enable the animation.")},
    {Animation::kLineWidthKey, NOOP("Line Width"), NOOP("Choose line width for animation.")},
    {Animation::kLineStyleKey, NOOP("Line Style"), NOOP("Choose the desired line style.")},
    {Animation::kColorKey, NOOP("Color"), NOOP("Choose the color.")},
    {Animation::kDataSourceKey, NOOP("Animation Source"),
     NOOP("Select the source of data to use for positioning the animation.")},
    {Animation::kDotSizeKey, NOOP("Dot Size"),
     NOOP("Choose the appropriate relative dot size for region animations."), true},
    {Animation::kMaxDotsKey, NOOP("Number"), NOOP("Choose the maximum number of dots to show during a region animation."),
     true},
};
#undef NOOP

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

template <typename T>
T Entry(const CDataTransfer& record, const char* name, T absent)
{
    const QVariant* value = record.GetArg(QString::fromLatin1(name));
    return value && value->isValid() ? value->value<T>() : absent;
}



}  // namespace

CZV_PlotCTParamAnimation::CZV_PlotCTParamAnimation()
{
    InitAnimationProperties();
}

CZV_PlotCTParamAnimation::CZV_PlotCTParamAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitAnimationProperties();
}

CZV_PlotCTParamAnimation::~CZV_PlotCTParamAnimation() = default;

void CZV_PlotCTParamAnimation::InitAnimationProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetChoices(kDataSourceKey, {QObject::tr("Model Data"), QObject::tr("Mean Data")});
        zv::renderers::SetRealLimits(kDotSizeKey, 0, 6, 2, false);
        zv::renderers::SetIntLimits(kMaxDotsKey, 0, 5000);
    });
    ClearProperties();
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    for (const qint32 key : {kEnableKey, kLineWidthKey, kLineStyleKey, kColorKey, kDataSourceKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Region"));
    for (const qint32 key : {kDotSizeKey, kMaxDotsKey})
        AddProperty(key, 1, 0);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

// --- Rules -----------------------------------------------------------------------------------------

QColor CZV_PlotCTParamAnimation::DotColor(QColor recordColor, bool on)
{
    if (on)
        return recordColor;
    return recordColor.rgba() == 0xFF000000u ? QColor(Qt::white) : QColor(Qt::black);
}

bool CZV_PlotCTParamAnimation::MarkerRows(qint32 low, qint32 high, qint32 rows, qint32& r1, qint32& r2)
{
    if (rows <= 0 || (low == 0 && high == 100))
        return false;
    r1 = std::clamp(qint32(std::trunc(double(low) * rows / 100.0)), 0, rows - 1);
    r2 = std::clamp(qint32(std::trunc(double(high) * rows / 100.0)), 0, rows - 1);
    return true;
}

bool CZV_PlotCTParamAnimation::ResolveRecord(const CDataTransfer& record, CSmartListMode* packet,
                                            pa::MembershipRule& rule, bool& spread) const
{
    CZV_CellType* cellType = GetCellType();
    if (!packet || !cellType)
        return false;
    const bool resolved = zv::animationlayers::ResolveGroup(record, packet, cellType->GetID(), true, rule);
    // The events of a cell type the analysis did not classify, and a group of the unclassified
    // events, are looked for among the events of every cell type.
    const qint32 cellTypeColumn =
        CRCGroup::FindChildIndex(packet->GetGroup(packet->GetTransformedIndex()), QStringLiteral("CellType IDs"));
    const bool unclassifiedTarget = Entry<qint32>(record, "Group Type", -1) == 3
                                    && Entry<qint32>(record, "Animate Group ID", 0) >= 0
                                    && Entry<qint32>(record, "Animation Column", -1) == cellTypeColumn
                                    && Entry<qint64>(record, "Animation Value", -1) == 0;
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    const bool analysed = model && model->GetAnalysisCellTypes().contains(cellType);
    spread = !analysed || unclassifiedTarget || rule.cellTypeId == 0;
    if (spread)
        rule.cellTypeId = 0;
    return resolved;
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_PlotCTParamAnimation::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    if (!painter || !GetBoolProperty(kEnableKey) || !cellType)
        return;
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    if (model && model->Flags().running)
        return;
    if (GetGraphWidget() && !cellType->GetAnimations().isEmpty() && m_phase != kStopped) {
        const bool on = m_phase == kOn;
        for (const CDataTransfer* record : cellType->GetAnimations())
            if (record)
                PaintRegionAnimation(painter, *record, on);
    }
    PaintMarkers(painter);
}

void CZV_PlotCTParamAnimation::PaintRegionAnimation(QPainter* painter, const CDataTransfer& record, bool on)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    if (!painter || !packet || !profile || !GetPlotsWidget() ||
        !profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey))
        return;
    const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    const qint32 transformed = packet->GetTransformedIndex();
    CRCGroup* transformedGroup = packet->GetGroup(transformed);
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformedGroup, QStringLiteral("StateIndex"));
    // The dots renderer of the same graph gives the dot size.
    const CZV_PlotCTParamDots* dots = nullptr;
    if (const CAllPlots* plots = GetPlotContainer())
        for (qint32 i = 0; i < plots->GetChildCount() && !dots; ++i)
            dots = dynamic_cast<const CZV_PlotCTParamDots*>(plots->GetChildAt(i));
    if (parameter < 0 || stateColumn < 0 || !dots)
        return;
    const qint32 maxDots = GetClampedInt(kMaxDotsKey);
    if (maxDots <= 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !packet->LockData())
        return;
    pa::MembershipRule rule;
    bool spread = false;
    if (ResolveRecord(record, packet, rule, spread)) {
        const pa::Column state = zv::animationlayers::GroupColumn(packet, transformed, stateColumn);
        const pa::Column value = zv::animationlayers::GroupColumn(packet, transformed, parameter);
        const qint32 rows = std::min(packet->GetUsedRows(), packet->GetGroupSpan(transformed).rows);
        pa::CollectMembers(rule, rows, maxDots, m_members);
        if (state.IsPresent() && value.IsPresent() && !m_members.empty()) {
            const QColor color = DotColor(zv::animationlayers::GroupColor(record), on);
            const double D = dots->GetDoubleProperty(CZV_PlotCTParamDots::kDotSizeKey) * GetClampedDouble(kDotSizeKey) *
                             kUnitsPerPoint;
            const double a = m_members.size() > 1 ? double(m_members.size()) : 1.0;
            const CTransformation* x = transforms.x;
            const CTransformation* y = transforms.y;
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);  // overlapping dots stay filled
            for (size_t k = 0; k < m_members.size(); ++k) {
                const qint32 row = m_members[k];
                const double s = spread ? double(k + 1) * x->maxTransform / a : pa::ReadDouble(state, row);
                const QPointF at(x->TransformedToScale2(s), y->TransformedToScale2(pa::ReadDouble(value, row)));
                path.addEllipse(QRectF(at.x() - D / 2, at.y() - D, D, D));
            }
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(color, 0));
            painter->setBrush(QBrush(color, Qt::SolidPattern));
            painter->drawPath(path);
            painter->restore();
        }
    }
    packet->UnlockData();
}

void CZV_PlotCTParamAnimation::PaintMarkers(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!profile || profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey) < 0 || !table || table->IsBusy())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const qint32 R = table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    const qint32 p1 = cellType->GetLowMarkerPosition();
    const qint32 p2 = cellType->GetHighMarkerPosition();
    qint32 r1 = 0, r2 = 0;
    if (!MarkerRows(p1, p2, R, r1, r2))
        return;
    const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    const bool meanData = GetIntProperty(kDataSourceKey) == 1;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 realGroup = profile->GetDoubleStateDataColumn();
    if (!distributions || realGroup < 0)
        return;
    quint8*** tableRows = table->LockData();
    if (!tableRows)
        return;
    quint8*** stateRows = distributions->LockData();
    if (!stateRows) {
        table->UnlockData();
        return;
    }
    const qint32 available = std::min({R, table->GetAllocatedRows(), distributions->GetAllocatedRows()});
    double e1 = 0, e2 = 0, f1 = 0, f2 = 0;
    if (r1 < available && r2 < available) {
        const auto real = [&](qint32 row, int column) {
            const auto* d = reinterpret_cast<const double*>(stateRows[row][realGroup]);
            return d ? d[column] : 0.0;
        };
        const auto mean = [&](qint32 row) {
            const auto* m = reinterpret_cast<const double*>(tableRows[row][CZV_CellTypeTable::kParameterMeans]);
            return m ? m[parameter] : 0.0;
        };
        if (branched) {
            e1 = real(r1, 14);
            e2 = real(r2, 14);
            f1 = real(r1, 15);
            f2 = real(r2, 15);
        } else if (meanData) {
            e1 = mean(r1);
            e2 = mean(r2);
        } else {
            e1 = real(r1, 2);
            e2 = real(r2, 2);
        }
    }
    distributions->UnlockData();
    table->UnlockData();
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const QPen oldPen = painter->pen();
    QPen pen(QColor::fromRgba(GetUIntProperty(kColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kLineStyleKey)));
    pen.setWidth(PointsToUnits(GetClampedInt(kLineWidthKey)));
    painter->setPen(pen);
    const double x1 = x->TransformedToScale2(p1);
    const double x2 = x->TransformedToScale2(p2);
    painter->drawLine(QPointF(x1, y->TransformedToScale2(0.0)), QPointF(x1, y->TransformedToScale2(e1)));
    painter->drawLine(QPointF(x2, y->TransformedToScale2(0.0)), QPointF(x2, y->TransformedToScale2(e2)));
    if (branched) {
        pen.setColor(QColor::fromRgba(0xFF00FF00u));
        painter->setPen(pen);
        painter->drawLine(QPointF(x1, y->TransformedToScale2(e1)), QPointF(x1, y->TransformedToScale2(f1)));
        painter->drawLine(QPointF(x2, y->TransformedToScale2(e2)), QPointF(x2, y->TransformedToScale2(f2)));
    }
    painter->setPen(oldPen);
}

// --- Object model ---------------------------------------------------------------------------------

bool CZV_PlotCTParamAnimation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CELL_TYPE_ANIMATION) {
        m_phase = code;
        return false;  // the graph repaints on the same notification
    }
    return CZV_ParamPlot::OnNotify(sender, id, code, packet);
}

void CZV_PlotCTParamAnimation::CreateAllCommunications()
{
    if (!GetParentObject())
        return;
    CZV_ParamPlot::CreateAllCommunications();
    if (CZV_CellType* cellType = GetCellType(); cellType && !HasFlaggedAncestor() && GetTopOwner())
        CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
}

quint16 CZV_PlotCTParamAnimation::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_PlotCTParamAnimation::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotCTParamAnimation>();
}

QString CZV_PlotCTParamAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamAnimation");
}
