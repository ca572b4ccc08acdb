// The two-parameter animation layer's keys and page.

#include "StateModel/Renderers/ZV_PlotGraph2PAnimation.h"

#include "StateModel/Renderers/AnimationGroupLayer.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrowHead.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDots.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QPainter>

#include <algorithm>

ZV_REGISTER_CLASS(CZV_PlotGraph2PAnimation, CZV_ParamPlot);

using Animation = CZV_PlotGraph2PAnimation;
ZV_REGISTER_PROPERTY_KEY(Animation::kEnableKey, "EnablePlot2PAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kDataSourceKey, "AnimationPlot2PDataSource", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "AnimationPlot2PColor", PropertyType::Colour, 0xFFFFFF00u);
ZV_REGISTER_PROPERTY_KEY(Animation::kPerimeterColorKey, "AnimationPlot2PPerimeterColor", PropertyType::Colour,
                         0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "AnimationPlot2PLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kHeadHeightKey, "AnimationPlot2PHeadHeight", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kShaftHeightKey, "AnimationPlot2PShaftHeight", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kHeadProportionKey, "AnimationPlot2PHeadProportion", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kAngleIndentKey, "AnimationPlot2PAngleIndent", PropertyType::Real, 0.3);
ZV_REGISTER_PROPERTY_KEY(Animation::kDotSizeKey, "AnimationPlot2PDotSize", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kMaxDotsKey, "AnimationPlot2PAnimationMaxDots", PropertyType::Integer, 2000);
ZV_REGISTER_PROPERTY_KEY(Animation::kRestrictToCellTypeKey, "RestrictToCellType", PropertyType::Switch, true);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Animation::kEnableKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {Animation::kDataSourceKey, QT_TRANSLATE_NOOP("QObject", "Animation Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for positioning the Animation.")},
    {Animation::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the interior of the animation.")},
    {Animation::kPerimeterColorKey, QT_TRANSLATE_NOOP("QObject", "Outline"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the outline of the animation.")},
    {Animation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Modify the line width of the animation line segments.")},
    {Animation::kHeadHeightKey, QT_TRANSLATE_NOOP("QObject", "Head Height"),
     QT_TRANSLATE_NOOP("QObject", "Size of the head of the animation (excluding the shaft size).")},
    {Animation::kShaftHeightKey, QT_TRANSLATE_NOOP("QObject", "Shaft Width"),
     QT_TRANSLATE_NOOP("QObject", "Size of the shaft of the animation.")},
    {Animation::kHeadProportionKey, QT_TRANSLATE_NOOP("QObject", "Head Proportion"),
     QT_TRANSLATE_NOOP("QObject",
                       "Head proportion.  Enter 1.0 for head length to equal total height.  >1.0 to elongate head.")},
    {Animation::kAngleIndentKey, QT_TRANSLATE_NOOP("QObject", "Angle Indent"),
     QT_TRANSLATE_NOOP("QObject",
                       "Enter 0 for square arrow, 1 for line arrow, between 0 and 1 for some angle in between.")},
    {Animation::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate relative dot size for region animations.")},
    {Animation::kMaxDotsKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Choose the maximum number of dots to show during a region animation.")},
    {Animation::kRestrictToCellTypeKey, QT_TRANSLATE_NOOP("QObject", "Exclude Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "If true (default), excludes unclassified events.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotGraph2PAnimation::CZV_PlotGraph2PAnimation()
{
    InitAnimationProperties();
}

CZV_PlotGraph2PAnimation::CZV_PlotGraph2PAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitAnimationProperties();
}

CZV_PlotGraph2PAnimation::~CZV_PlotGraph2PAnimation() = default;

void CZV_PlotGraph2PAnimation::InitAnimationProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kDataSourceKey, {QObject::tr("Model Data"), QObject::tr("Mean Data")});
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kHeadHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kShaftHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kHeadProportionKey, 1, 100, 2, false);
        zv::renderers::SetRealLimits(kAngleIndentKey, 0, 1, 2, false);
        zv::renderers::SetRealLimits(kDotSizeKey, 0, 6, 2, false);
        zv::renderers::SetIntLimits(kMaxDotsKey, 0, 100000);
    });
    ClearProperties();
    AddProperty(kEnableKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    for (const qint32 key : {kDataSourceKey, kColorKey, kPerimeterColorKey, kLineWidthKey, kHeadHeightKey,
                             kShaftHeightKey, kHeadProportionKey, kAngleIndentKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Region Animations"));
    for (const qint32 key : {kDotSizeKey, kMaxDotsKey, kRestrictToCellTypeKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetUserName(QObject::tr("Animation"), kNotifyWhenKeyNotifies);
}

namespace {

namespace al = zv::animationlayers;
namespace pa = zv::profileanimation;

pa::Column TransformedColumn(CSmartListMode* packet, qint32 column)
{
    pa::Column c;
    const qint32 group = packet->GetTransformedIndex();
    CRCGroup* info = packet->GetGroup(group);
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

// The profile of the cell type whose name is the axis name; null when none.
CZV_CellTypeParameter* ProfileNamed(CZV_CellType* cellType, const QString& name)
{
    CZV_AllCellTypeParameters* all = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    return all ? dynamic_cast<CZV_CellTypeParameter*>(all->FindParameter(name)) : nullptr;
}

}  // namespace

QColor CZV_PlotGraph2PAnimation::DotColor(QColor groupColor, bool coloured)
{
    if (coloured)
        return groupColor;
    return groupColor.rgba() == 0xFF000000u ? QColor(Qt::white) : QColor(Qt::black);
}

void CZV_PlotGraph2PAnimation::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    if (!painter || !GetBoolProperty(kEnableKey) || !cellType)
        return;
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    if (model && model->Flags().running)
        return;
    if (GetGraphWidget() && !cellType->GetAnimations().isEmpty() && m_phase != kStopped) {
        const auto& animations = cellType->GetAnimations();
        PaintAnimationGroups(painter, std::vector<const CDataTransfer*>(animations.begin(), animations.end()),
                             m_phase == kOn);
    }
    PaintStateVector(painter);
}

void CZV_PlotGraph2PAnimation::PrepareData()
{
    CZV_ParamPlot::PrepareData();
    m_dots.Invalidate();
}

const std::vector<qint32>& CZV_PlotGraph2PAnimation::GetLastMembers() const
{
    static const std::vector<qint32> none;
    return m_lastSlot < 0 ? none : m_dots.Members(size_t(m_lastSlot));
}

int CZV_PlotGraph2PAnimation::PaintAnimationGroups(QPainter* painter, const std::vector<const CDataTransfer*>& groups,
                                                   bool coloured)
{
    m_lastSlot = -1;
    CZV_CellType* cellType = GetCellType();
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    const CSmartObject* graph = GetGraphWidget();
    CZV_AllCellTypeParameters* all = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!painter || !packet || !graph || !all || all->GetChildCount() < 2 || !GetPlotsWidget())
        return 0;
    CZV_CellTypeParameter* px = ProfileNamed(cellType, graph->GetStringProperty(CGraphWidget::kXAxisNameKey));
    CZV_CellTypeParameter* py = ProfileNamed(cellType, graph->GetStringProperty(CGraphWidget::kYAxisNameKey));
    if (!px || !py)
        return 0;
    const qint32 cx = px->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    const qint32 cy = py->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    if (cx < 0 || cy < 0 || !px->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey) ||
        !py->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey))
        return 0;
    const CZV_PlotGraph2PDots* dots = nullptr;
    if (const CAllPlots* plots = GetPlotContainer())
        for (qint32 i = 0; i < plots->GetChildCount() && !dots; ++i)
            dots = dynamic_cast<const CZV_PlotGraph2PDots*>(plots->GetChildAt(i));
    const qint32 maxDots = GetClampedInt(kMaxDotsKey);
    if (!dots || maxDots <= 0)
        return 0;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !packet->LockData())
        return 0;
    int drawn = 0;
    if (m_dots.Begin(painter)) {
        const CZV_CellTypeMap* model = cellType->GetModelDocument();
        const bool analysed = model && model->GetAnalysisCellTypes().contains(cellType);
        const bool restrict = GetBoolProperty(kRestrictToCellTypeKey);
        al::AnimationDots::Key key;
        key.x = TransformedColumn(packet, cx);
        key.y = TransformedColumn(packet, cy);
        key.rows = std::min(packet->GetUsedRows(), packet->GetGroupSpan(packet->GetTransformedIndex()).rows);
        key.maxDots = maxDots;
        key.options = (analysed ? 1 : 0) | (restrict ? 2 : 0);
        key.signature = packet->GetSignature();
        key.xMap = al::ScaleMap(*transforms.x);
        key.yMap = al::ScaleMap(*transforms.y);
        key.diameter =
            GetClampedDouble(kDotSizeKey) * dots->GetDoubleProperty(CZV_PlotGraph2PDots::kDotSizeKey) * kUnitsPerPoint;
        const bool positions = key.x.IsPresent() && key.y.IsPresent();
        for (size_t slot = 0; slot < groups.size(); ++slot) {
            m_lastSlot = -1;
            if (!groups[slot] || !al::ResolveGroup(*groups[slot], packet, cellType->GetID(), true, key.rule))
                continue;
            if (!m_dots.Reuse(slot, key)) {
                CollectGroupMembers(key, analysed, restrict, m_dots.Members(slot));
                if (positions)
                    for (const qint32 row : m_dots.Members(slot))
                        m_dots.Stamp(QPointF(transforms.x->TransformedToScale2(pa::ReadDouble(key.x, row)),
                                             transforms.y->TransformedToScale2(pa::ReadDouble(key.y, row))));
            }
            m_lastSlot = qint32(slot);
            if (positions && !m_dots.Members(slot).empty())
                drawn += m_dots.Show(slot, DotColor(al::GroupColor(*groups[slot]), coloured));
        }
        m_dots.End(painter);
    }
    packet->UnlockData();
    return drawn;
}

void CZV_PlotGraph2PAnimation::CollectGroupMembers(const zv::animationlayers::AnimationDots::Key& key, bool analysed,
                                                   bool restrict, std::vector<qint32>& members)
{
    // Before the analysis only unclassified events; with the restriction only the group's cell
    // type; without it both, merged in row order.
    members.clear();
    if (analysed)
        pa::CollectMembers(key.rule, key.rows, key.maxDots, members);
    if (analysed && restrict)
        return;
    pa::MembershipRule unclassified = key.rule;
    unclassified.cellTypeId = 0;
    pa::CollectMembers(unclassified, key.rows, key.maxDots, m_unclassified);
    if (key.rule.cellTypeId == 0)
        members.clear();
    m_merged.clear();
    m_merged.reserve(members.size() + m_unclassified.size());
    std::merge(members.begin(), members.end(), m_unclassified.begin(), m_unclassified.end(),
               std::back_inserter(m_merged));
    m_merged.erase(std::unique(m_merged.begin(), m_merged.end()), m_merged.end());
    if (qint32(m_merged.size()) > key.maxDots)
        m_merged.resize(size_t(key.maxDots));
    members.swap(m_merged);
}

int CZV_PlotGraph2PAnimation::PaintStateVector(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    const CSmartObject* graph = GetGraphWidget();
    CZV_AllCellTypeParameters* all = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!painter || !graph || !all || all->GetChildCount() < 2 || !table || table->IsBusy())
        return 0;
    qint32 s1 = 0, s2 = 0;
    if (!al::WindowStates(cellType->GetLowMarkerPosition(), cellType->GetHighMarkerPosition(),
                          table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), s1, s2))
        return 0;
    CZV_CellTypeParameter* px = ProfileNamed(cellType, graph->GetStringProperty(CGraphWidget::kXAxisNameKey));
    CZV_CellTypeParameter* py = ProfileNamed(cellType, graph->GetStringProperty(CGraphWidget::kYAxisNameKey));
    if (!px || !py)
        return 0;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return 0;
    const bool meanData = GetIntProperty(kDataSourceKey) != 0;
    double x1 = 0, x1b = 0, x2 = 0, x2b = 0, y1 = 0, y1b = 0, y2 = 0, y2b = 0;
    if (!al::StateMean(cellType, px, s1, meanData, x1, x1b) || !al::StateMean(cellType, px, s2, meanData, x2, x2b) ||
        !al::StateMean(cellType, py, s1, meanData, y1, y1b) || !al::StateMean(cellType, py, s2, meanData, y2, y2b))
        return 0;
    const bool bx = px->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const bool by = py->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const CTransformation* X = transforms.x;
    const CTransformation* Y = transforms.y;
    const auto at = [&](double x, double y) { return QPointF(X->TransformedToScale2(x), Y->TransformedToScale2(y)); };
    QList<QPair<QPointF, QPointF>> arrows{{at(x1, y1), at(x2, y2)}};
    if (bx)
        arrows.append({at(x1b, y1), at(x2b, y2)});
    if (by)
        arrows.append({at(x1, y1b), at(x2, y2b)});
    if (bx && by)
        arrows.append({at(x1b, y1b), at(x2b, y2b)});
    const double h = GetDoubleProperty(kHeadHeightKey) * kUnitsPerPoint;
    const double w = GetDoubleProperty(kShaftHeightKey) * kUnitsPerPoint;
    const double proportion = GetDoubleProperty(kHeadProportionKey);
    const double indent = GetDoubleProperty(kAngleIndentKey);
    painter->save();
    painter->setPen(QPen(QBrush(QColor::fromRgba(GetUIntProperty(kPerimeterColorKey))),
                         PointsToUnits(GetClampedInt(kLineWidthKey)), Qt::SolidLine));
    painter->setBrush(QBrush(QColor::fromRgba(GetUIntProperty(kColorKey)), Qt::SolidPattern));
    for (const auto& [from, to] : arrows) {
        if (QPointF(to - from).manhattanLength() < 1e-9)
            painter->drawPoint(from);
        else
            DrawArrowHead(painter, from, to, h, w, proportion, indent);
    }
    painter->restore();
    return int(arrows.size());
}

bool CZV_PlotGraph2PAnimation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CELL_TYPE_ANIMATION) {
        m_phase = code;
        return false;  // the graph repaints on the same notification
    }
    return CZV_ParamPlot::OnNotify(sender, id, code, packet);
}

void CZV_PlotGraph2PAnimation::CreateAllCommunications()
{
    if (!GetParentObject())
        return;
    CZV_ParamPlot::CreateAllCommunications();
    if (CZV_CellType* cellType = GetCellType(); cellType && !HasFlaggedAncestor() && GetTopOwner())
        CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
}

QString CZV_PlotGraph2PAnimation::GetDescription()
{
    return QObject::tr("This set of properties appears on the Animation tab in the dialog used            for "
                       "editing 2P Histograms. You can view and edit these properties by            "
                       "double-clicking a histogram or by right-clicking a histogram and choosing            "
                       "Edit Graphics.<br><br>            When Animation is enabled for the cell type and for "
                       "this 2P histogram,            the State Vector arrows will also animate.");
}

QString CZV_PlotGraph2PAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PAnimation");
}
