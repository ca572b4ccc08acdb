// The model graph's animation layer: registration and options.

#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"

#include "StateModel/Renderers/AnimationGroupLayer.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/ZV_PlotModelGraphDots.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_PlotModelGraphAnimation, CZV_ParamPlot);

using Animation = CZV_PlotModelGraphAnimation;
ZV_REGISTER_PROPERTY_KEY(Animation::kEnableAnimationKey, "EnableModelGraphAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "AnimationModelGraphLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineStyleKey, "AnimationModelGraphLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "AnimationModelGraphColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Animation::kDotSizeKey, "AnimationModelGraphDotSize", PropertyType::Real, 3.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Animation::kEnableAnimationKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {Animation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for animation.")},
    {Animation::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style.")},
    {Animation::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"), QT_TRANSLATE_NOOP("QObject", "Choose the color.")},
    {Animation::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate relative dot size for region/gate animations.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotModelGraphAnimation::CZV_PlotModelGraphAnimation()
{
    InitAnimationProperties();
}

CZV_PlotModelGraphAnimation::CZV_PlotModelGraphAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitAnimationProperties();
}

CZV_PlotModelGraphAnimation::~CZV_PlotModelGraphAnimation() = default;

void CZV_PlotModelGraphAnimation::InitAnimationProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kDotSizeKey, 0.0, 6.0, 2, false);
    });
    ClearProperties();
    AddProperty(kEnableAnimationKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    AddProperty(kLineWidthKey, 1, 0);
    AddProperty(kLineStyleKey, 1, 0);
    AddProperty(kColorKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Region"));
    AddProperty(kDotSizeKey, 1, 0);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetUserName(QObject::tr("Animation"), kNotifyWhenKeyNotifies);
}

namespace {

zv::profileanimation::Column TransformedColumn(CSmartListMode* packet, const char* name)
{
    zv::profileanimation::Column c;
    const qint32 group = packet->GetTransformedIndex();
    CRCGroup* info = packet->GetGroup(group);
    const qint32 column = CRCGroup::FindChildIndex(info, QString::fromLatin1(name));
    if (!info || column < 0 || column >= info->GetAllocatedColumns())
        return c;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(group);
    c.row0 = span.row0;
    c.stride = span.stride;
    c.rows = span.rows;
    c.column = column;
    c.type = info->GetElementType();
    return c;
}

}  // namespace

void CZV_PlotModelGraphAnimation::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    if (!painter || !GetBoolProperty(kEnableAnimationKey) || !cellType)
        return;
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    if (model && model->Flags().running)
        return;
    const CZV_PlotModelGraphSource* source = zv::modelgraph::SourceOf(this);
    const qint32 phase = source ? source->ModelGraphAnimationPhase() : 0;
    if (source && !cellType->GetAnimations().isEmpty() && phase != kStopped) {
        const auto& animations = cellType->GetAnimations();
        PaintAnimationGroups(painter, std::vector<const CDataTransfer*>(animations.begin(), animations.end()),
                             phase == kOn);
    }
    PaintMarkerLines(painter);
}

void CZV_PlotModelGraphAnimation::PrepareData()
{
    CZV_ParamPlot::PrepareData();
    m_dots.Invalidate();
}

const std::vector<qint32>& CZV_PlotModelGraphAnimation::GetLastMembers() const
{
    static const std::vector<qint32> none;
    return m_lastSlot < 0 ? none : m_dots.Members(size_t(m_lastSlot));
}

int CZV_PlotModelGraphAnimation::PaintAnimationGroups(QPainter* painter,
                                                      const std::vector<const CDataTransfer*>& groups, bool coloured)
{
    namespace al = zv::animationlayers;
    namespace pa = zv::profileanimation;
    m_lastSlot = -1;
    CZV_CellType* cellType = GetCellType();
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    if (!painter || !packet || !GetPlotsWidget())
        return 0;
    const CZV_PlotModelGraphDots* dots = nullptr;
    if (const CAllPlots* plots = GetPlotContainer())
        for (qint32 i = 0; i < plots->GetChildCount() && !dots; ++i)
            dots = dynamic_cast<const CZV_PlotModelGraphDots*>(plots->GetChildAt(i));
    if (!dots)
        return 0;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !packet->LockData())
        return 0;
    int drawn = 0;
    al::AnimationDots::Key key;
    key.x = TransformedColumn(packet, "StateIndex");
    key.y = TransformedColumn(packet, "ChiSquare");
    if (key.x.IsPresent() && key.y.IsPresent() && m_dots.Begin(painter)) {
        key.rows = std::min(packet->GetUsedRows(), packet->GetGroupSpan(packet->GetTransformedIndex()).rows);
        key.maxDots = kMaxDots;
        key.signature = packet->GetSignature();
        key.xMap = al::ScaleMap(*transforms.x);
        key.yMap = al::ScaleMap(*transforms.y);
        key.diameter = GetClampedDouble(kDotSizeKey) * dots->GetDoubleProperty(CZV_PlotModelGraphDots::kDotSizeKey) *
                       kUnitsPerPoint;
        for (size_t slot = 0; slot < groups.size(); ++slot) {
            m_lastSlot = -1;
            if (!groups[slot] || !al::ResolveGroup(*groups[slot], packet, cellType->GetID(), false, key.rule))
                continue;
            if (!m_dots.Reuse(slot, key)) {
                pa::CollectMembers(key.rule, key.rows, kMaxDots, m_dots.Members(slot));
                for (const qint32 row : m_dots.Members(slot))
                    m_dots.Stamp(QPointF(transforms.x->TransformedToScale2(pa::ReadDouble(key.x, row)),
                                         transforms.y->TransformedToScale2(pa::ReadDouble(key.y, row))));
            }
            m_lastSlot = qint32(slot);
            const QColor color = coloured ? al::GroupColor(*groups[slot]) : QColor::fromRgba(0xFF000000u);
            if (!m_dots.Members(slot).empty())
                drawn += m_dots.Show(slot, color);
        }
        m_dots.End(painter);
    }
    packet->UnlockData();
    return drawn;
}

QList<double> CZV_PlotModelGraphAnimation::PaintMarkerLines(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    if (!painter || !cellType || !GetPlotsWidget())
        return {};
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return {};
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const QPen oldPen = painter->pen();
    QPen pen(QColor::fromRgba(GetUIntProperty(kColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kLineStyleKey)));
    pen.setWidth(PointsToUnits(GetClampedInt(kLineWidthKey)));
    painter->setPen(pen);
    const int bottom = int(transforms.y->TransformedToScale2(0.0));
    const int top = int(transforms.y->TransformedToScale2(transforms.y->maxTransform));
    QList<double> drawn;
    for (const qint32 v : {cellType->GetLowMarkerPosition(), cellType->GetHighMarkerPosition()}) {
        const int x = int(transforms.x->LinearToScale2(v * range / 100.0));
        painter->drawLine(x, bottom, x, top);
        drawn << x;
    }
    painter->setPen(oldPen);
    return drawn;
}

QString CZV_PlotModelGraphAnimation::GetDescription()
{
    return QObject::tr("This set of properties appears on the Animation tab in the dialog used            for editing "
                       "the model heat map system. You can view and edit these properties by            "
                       "double-clicking or by right-clicking in the plot area and choosing            Edit "
                       "Graphics.<br><br>");
}

QString CZV_PlotModelGraphAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotModelGraphAnimation");
}
