// The state vectors: keys, which cell types are drawn, the positions of their states by data
// source and branch, and the arrows by number or by stage.

#include "StateModel/Renderers/ZV_PlotGraph2PArrows.h"
#include "StateModel/Renderers/ZV_PlotGraph2PModelLink.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrowHead.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotGraph2PArrows, CZV_ParamPlot);

using Arrows = CZV_PlotGraph2PArrows;
ZV_REGISTER_PROPERTY_KEY(Arrows::kEnableArrowsKey, "PlotEnableArrows", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Arrows::kShowOtherCellTypesKey, "PlotShowOtherCellTypes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Arrows::kNumberOfArrowsKey, "NumberOfArrows", PropertyType::Integer, 30);
ZV_REGISTER_PROPERTY_KEY(Arrows::kLineWidthKey, "ArrowLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Arrows::kHeadHeightKey, "ArrowHeadHeight", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(Arrows::kShaftHeightKey, "ArrowShaftHeight", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Arrows::kHeadProportionKey, "ArrowHeadProportion", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Arrows::kAngleIndentKey, "ArrowAngleIndent", PropertyType::Real, 0.3);
ZV_REGISTER_PROPERTY_KEY(Arrows::kDataSourceKey, "ArrowDataSource", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(Arrows::kDrawModeKey, "ArrowDrawMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Arrows::kPerimeterColorKey, "ArrowPerimeterColor", PropertyType::Colour, 0xFFFFFFFFu);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Arrows::kEnableArrowsKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the arrows."), true},
    {Arrows::kShowOtherCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose which other CellTypes to show."), true},
    {Arrows::kNumberOfArrowsKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Set the number of arrows to draw (increase to make arrows smaller)."), true},
    {Arrows::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Modify the line width of the arrow line segments."), true},
    {Arrows::kHeadHeightKey, QT_TRANSLATE_NOOP("QObject", "Head Height"),
     QT_TRANSLATE_NOOP("QObject", "Size of the head of the arrow (excluding the shaft size)."), true},
    {Arrows::kShaftHeightKey, QT_TRANSLATE_NOOP("QObject", "Shaft Height"),
     QT_TRANSLATE_NOOP("QObject", "Size of the shaft of the arrow."), true},
    {Arrows::kHeadProportionKey, QT_TRANSLATE_NOOP("QObject", "Head Proportion"),
     QT_TRANSLATE_NOOP("QObject",
                       "Head proportion.  Enter 1.0 for head length to equal total height.  >1.0 to elongate head."),
     true},
    {Arrows::kAngleIndentKey, QT_TRANSLATE_NOOP("QObject", "Angle Indent"),
     QT_TRANSLATE_NOOP("QObject",
                       "Enter 0 for square arrow, 1 for line arrow, between 0 and 1 for some angle in between."),
     true},
    {Arrows::kDataSourceKey, QT_TRANSLATE_NOOP("QObject", "Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for positioning the arrows."), true},
    {Arrows::kDrawModeKey, QT_TRANSLATE_NOOP("QObject", "Mode"),
     QT_TRANSLATE_NOOP("QObject",
                       "Select the drawing mode for positioning the arrows.  Stages must have Show property set to true."),
     true},
    {Arrows::kPerimeterColorKey, QT_TRANSLATE_NOOP("QObject", "Outline"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the perimeter of the arrow."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// Columns of a profile's state data that the arrows read.
constexpr qint32 kModelMeanColumn = 2;
constexpr qint32 kModelBranchMeanColumn = 3;
constexpr qint32 kLineColumn = 14;
constexpr qint32 kBranchLineColumn = 15;
constexpr qint32 kMedianColumn = 2;
constexpr qint32 kPeakColumn = 3;

// A profile's distribution table locked for the scope, with its two state-data groups.
class LockedProfile
{
public:
    explicit LockedProfile(CZV_CellTypeParameter* profile) : m_profile(profile)
    {
        m_integer = profile->GetIntegerStateDataColumn();
        m_real = profile->GetDoubleStateDataColumn();
        CRowColumn* table = profile->GetParamDistributions();
        if (m_integer < 0 || m_real < 0 || !table)
            return;
        m_rows = profile->LockDistributions();
        if (m_rows)
            m_stateRows = std::min(table->GetAllocatedRows(), table->GetCurrentRows());
    }
    ~LockedProfile()
    {
        if (m_rows)
            m_profile->UnlockDistributions();
    }
    LockedProfile(const LockedProfile&) = delete;
    LockedProfile& operator=(const LockedProfile&) = delete;
    bool IsValid() const { return m_rows != nullptr; }
    qint32 StateRows() const { return m_stateRows; }
    const qint32* Integers(qint32 s) const { return reinterpret_cast<const qint32*>(m_rows[s][m_integer]); }
    const double* Reals(qint32 s) const { return reinterpret_cast<const double*>(m_rows[s][m_real]); }

private:
    CZV_CellTypeParameter* m_profile;
    quint8*** m_rows = nullptr;
    qint32 m_integer = -1;
    qint32 m_real = -1;
    qint32 m_stateRows = 0;
};

// The transformed value(s) of one profile at a state: the first branch, and the second when the
// profile is branched.
struct BranchValues
{
    double first = 0;
    double second = 0;
};

}  // namespace

CZV_PlotGraph2PArrows::CZV_PlotGraph2PArrows()
{
    InitArrowProperties();
}

CZV_PlotGraph2PArrows::CZV_PlotGraph2PArrows(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitArrowProperties();
}

CZV_PlotGraph2PArrows::~CZV_PlotGraph2PArrows() = default;

void CZV_PlotGraph2PArrows::InitArrowProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kNumberOfArrowsKey, 0, 1000);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kHeadHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kShaftHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kHeadProportionKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kAngleIndentKey, 0, 1, 2, false);
        zv::renderers::SetChoices(kDataSourceKey, {QObject::tr("Model Data"), QObject::tr("Mean Data"),
                                                   QObject::tr("Median Data"), QObject::tr("Peak Data")});
        zv::renderers::SetChoices(kDrawModeKey, {QObject::tr("Draw By Number"), QObject::tr("Draw By Stages")});
        zv::renderers::SetChoices(kShowOtherCellTypesKey, {QObject::tr("None"), QObject::tr("Show All")});
    });
    ClearProperties();
    for (const qint32 key : {kEnableArrowsKey, kNumberOfArrowsKey, kDataSourceKey, kDrawModeKey, kPerimeterColorKey,
                             kLineWidthKey, kHeadHeightKey, kShaftHeightKey, kHeadProportionKey, kAngleIndentKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Other Populations"));
    m_otherCellTypesItem = AddProperty(kShowOtherCellTypesKey, 1, 0);
    if (m_otherCellTypesItem)
        m_otherCellTypesItem->SetEditor(new CPropertyStringComboBoxEditor(CellTypeChoices(), false, true));
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotGraph2PArrows::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

QStringList CZV_PlotGraph2PArrows::CellTypeChoices() const
{
    return zv::plots2p::CellTypeListChoices(GetModel());
}

std::vector<qint32> CZV_PlotGraph2PArrows::StatesByNumber(qint32 states, qint32 arrows)
{
    std::vector<qint32> used;
    if (states <= 0 || arrows <= 0)
        return used;
    const double step = double(states) / double(arrows);
    double w = 0;
    for (qint32 i = 0; i <= arrows; ++i) {
        if (w >= states)
            w = states - 1;
        used.push_back(qint32(w));
        w += step;
    }
    return used;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotGraph2PArrows::Paint(QPainter* painter)
{
    CZV_CellType* own = GetCellType();
    CZV_CellTypeMap* model = GetModel();
    if (!painter || !GetBoolProperty(kEnableArrowsKey) || GetIntProperty(kNumberOfArrowsKey) <= 0 || !own || !model)
        return;
    const qint32 choice = GetIntProperty(kShowOtherCellTypesKey);
    if (choice == 0) {
        PaintCellType(painter, own);
        return;
    }
    const QList<CZV_CellType*> list = model->GetCellTypeList();
    if (choice == 1) {
        for (CZV_CellType* cellType : list)
            PaintCellType(painter, cellType);
    } else if (choice - 2 < list.size()) {
        PaintCellType(painter, list[choice - 2]);
    }
}

void CZV_PlotGraph2PArrows::PaintCellType(QPainter* painter, CZV_CellType* cellType)
{
    CSmartObject* graph = GetGraphWidget();
    CPlotsWidget* canvas = GetPlotsWidget();
    CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!graph || !canvas || !profiles || !stages || profiles->GetChildCount() <= 1 || !table || table->IsBusy())
        return;
    const QString xName = graph->GetStringProperty(CGraphWidget::kXAxisNameKey);
    const QString yName = graph->GetStringProperty(CGraphWidget::kYAxisNameKey);
    auto* xProfile = dynamic_cast<CZV_CellTypeParameter*>(profiles->FindParameter(xName));
    auto* yProfile = dynamic_cast<CZV_CellTypeParameter*>(profiles->FindParameter(yName));
    const qint32 xPosition = profiles->IndexOfParameter(xName);
    const qint32 yPosition = profiles->IndexOfParameter(yName);
    if (!xProfile || !yProfile || xPosition < 0 || yPosition < 0)
        return;
    const LockedProfile xData(xProfile);
    const LockedProfile yData(yProfile);
    if (!xData.IsValid() || !yData.IsValid())
        return;
    const qint32 arrows = GetIntProperty(kNumberOfArrowsKey);
    const qint32 n = table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    const bool xBranched = xProfile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const bool yBranched = yProfile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    quint8*** rows = table->LockData();
    if (!rows)
        return;
    const qint32 meansGroup = CRCGroup::FindChildIndex(table, QStringLiteral("Parameter Means"));
    const qint32 stageGroup = CRCGroup::FindChildIndex(table, QStringLiteral("Zone Indices"));
    const CRCGroup* means = meansGroup >= 0 ? table->GetGroup(meansGroup) : nullptr;
    const qint32 meanColumns = means ? means->GetAllocatedColumns() : 0;
    const qint32 tableRows = std::min(table->GetAllocatedRows(), table->GetCurrentRows());
    CZV_AcquiredTransforms transforms(this);
    // Every state read must be there in all three tables.
    if (n <= 0 || meansGroup < 0 || stageGroup < 0 || !transforms || tableRows < n || xData.StateRows() < n ||
        yData.StateRows() < n) {
        table->UnlockData();
        return;
    }
    const qint32 source = GetIntProperty(kDataSourceKey);
    const auto valuesOf = [&](const LockedProfile& data, bool branched, qint32 position, qint32 s) {
        BranchValues v;
        const double* reals = data.Reals(s);
        if (source == kModelData) {
            v.first = reals[kModelMeanColumn];
            v.second = reals[kModelBranchMeanColumn] == 0 ? reals[kModelMeanColumn] : reals[kModelBranchMeanColumn];
            return v;
        }
        if (branched) {
            v.first = reals[kLineColumn];
            v.second = reals[kBranchLineColumn];
            return v;
        }
        if (source == kMeanData)
            v.first = position < meanColumns ? reinterpret_cast<const double*>(rows[s][meansGroup])[position] : 0.0;
        else
            v.first = data.Integers(s)[source == kPeakData ? kPeakColumn : kMedianColumn];
        return v;
    };
    // The points of a state, in the order of the arrow pairs: first X with first Y, second X with
    // first Y, first X with second Y, second X with second Y (the branched ones only).
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    const auto pointsOf = [&](qint32 s) {
        const BranchValues vx = valuesOf(xData, xBranched, xPosition, s);
        const BranchValues vy = valuesOf(yData, yBranched, yPosition, s);
        const double x1 = tx->TransformedToScale2(vx.first), x2 = tx->TransformedToScale2(vx.second);
        const double y1 = ty->TransformedToScale2(vy.first), y2 = ty->TransformedToScale2(vy.second);
        std::vector<QPointF> points{QPointF(x1, y1)};
        if (xBranched)
            points.emplace_back(x2, y1);
        if (yBranched)
            points.emplace_back(x1, y2);
        if (xBranched && yBranched)
            points.emplace_back(x2, y2);
        return points;
    };
    const auto stageColour = [&](qint32 s) { return reinterpret_cast<const quint32*>(rows[s][stageGroup])[1]; };

    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    painter->setPen(QPen(QColor::fromRgba(GetUIntProperty(kPerimeterColorKey)),
                         PointsToUnits(GetClampedInt(kLineWidthKey))));
    const double H = GetClampedDouble(kHeadHeightKey) * kUnitsPerPoint;
    const double S = GetClampedDouble(kShaftHeightKey) * kUnitsPerPoint;
    const double P = GetClampedDouble(kHeadProportionKey);
    const double A = GetClampedDouble(kAngleIndentKey);
    const auto draw = [&](const std::vector<QPointF>& from, const std::vector<QPointF>& to, quint32 colour) {
        painter->setBrush(QColor::fromRgba(colour));
        for (size_t k = 0; k < from.size() && k < to.size(); ++k) {
            if (from[k] != to[k])
                DrawArrowHead(painter, from[k], to[k], H, S, P, A);
            else
                painter->drawEllipse(QRectF(from[k].x(), from[k].y(), S + H, S + H));
        }
    };
    if (GetIntProperty(kDrawModeKey) == kDrawByStages) {
        const double resolution = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
        const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        const double perState = range > 0 ? resolution / range : 0;
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey))
                continue;
            const auto index = [&](qint32 key) {
                return std::clamp(qint32(stage->GetDoubleProperty(key) * perState), 0, n - 1);
            };
            draw(pointsOf(index(CZV_CellTypeZone::kStartStateValueKey)),
                 pointsOf(index(CZV_CellTypeZone::kEndStateValueKey)),
                 stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey));
        }
    } else {
        const std::vector<qint32> used = StatesByNumber(n, arrows);
        for (size_t i = 1; i < used.size(); ++i)
            draw(pointsOf(used[i - 1]), pointsOf(used[i]),
                 CColorPalette::InterpolateColor(stageColour(used[i - 1]), stageColour(used[i]), 0.5));
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
    table->UnlockData();
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_PlotGraph2PArrows::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if ((control && control->toInt() == 4) || !graph)
        return;
    CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotGraph2PArrows::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        m_model.Set(zv::plots2p::RequestModelDocument(this));
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotGraph2PArrows::PrepareForEdit()
{
    if (m_otherCellTypesItem)
        if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(m_otherCellTypesItem->GetEditor()))
            editor->SetItems(CellTypeChoices(), {});
    CZV_ParamPlot::PrepareForEdit();
}

QString CZV_PlotGraph2PArrows::GetDescription()
{
    return QObject::tr(
        "This set of properties appears on the State Vectors tab in the dialog            used for editing a 2P "
        "Histogram. You can view and edit these properties            by double-clicking a histogram or by "
        "right-clicking a histogram and choosing            Edit Graphics.<br><br>            State Vector arrows "
        "allow you to track the progression information in the            context of two, correlated parameters. "
        "Each arrow represents the same number            of states in the progression, so the length of arrows give "
        "an impression of            the relative speed of transitions. Longer arrows indicate more rapid state      "
        "      transitions; shorter arrows suggest that there is not much change occurring.");
}

QString CZV_PlotGraph2PArrows::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PArrows");
}
