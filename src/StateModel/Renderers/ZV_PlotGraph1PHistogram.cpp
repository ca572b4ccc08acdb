// The one-parameter histogram renderer: its keys, the three data passes over its record, the
// filled polygon with the staining marks, and the stage and named-Halvex choices.

#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Data/DataSmoothing.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "mathematics/CStatistics.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotGraph1PHistogram, CZV_ParamPlot);

ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kOverrideKey, "PlotGraph1PHistOverride", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kFillStyleKey, "HistogramFillStyle", PropertyType::FillStyle, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kTransparencyKey, "HistogramTransparency", PropertyType::Real, 40.0);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kZoneChoiceKey, "HistogramZoneChoice", PropertyType::Text,
                         QStringLiteral("CT Total"));
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kZoneChoiceIndexKey, "HistogramZoneChoiceIndex", PropertyType::Choice,
                         0);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kHalvexChoiceKey, "HistogramHalvexChoice", PropertyType::Text,
                         QStringLiteral("None"));
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kHalvexChoiceIndexKey, "HistogramHalvexChoiceIndex",
                         PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kHalvexColumnKey, "HistogramHalvexColumn", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kHalvexValueKey, "HistogramHalvexValue",
                         PropertyType::UnsignedInteger64, quint64(0));
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PHistogram::kDebugPrintKey, "HistogramDebugPrint", PropertyType::Switch, false);

namespace {

constexpr qint32 kFixedScale = 2;
constexpr double kSmoothingCutOff = 5.0;

const zv::KeyCaption kHistogramTexts[] = {
    {CZV_PlotGraph1PHistogram::kOverrideKey, QT_TRANSLATE_NOOP("QObject", "Customize"),
     QT_TRANSLATE_NOOP("QObject", "Customize the options with these properties."), true},
    {CZV_PlotGraph1PHistogram::kZoneChoiceIndexKey, QT_TRANSLATE_NOOP("QObject", "Stage"),
     QT_TRANSLATE_NOOP("QObject", "Choose the stage to use for this histogram."), true},
    {CZV_PlotGraph1PHistogram::kHalvexChoiceIndexKey, QT_TRANSLATE_NOOP("QObject", "Named Halvex"),
     QT_TRANSLATE_NOOP("QObject", "Choose the named Halvex to use for this histogram."), true},
};

CFirstConstruction& HistogramFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The record's X transform and the canvas's Y transform for the length of one paint.
struct PaintTransforms
{
    CSmartTransform* xSource = nullptr;
    CSmartTransform* ySource = nullptr;
    CTransformation* x = nullptr;
    CTransformation* y = nullptr;
    PaintTransforms(CSmartTransform* xs, CSmartTransform* ys) : xSource(xs), ySource(ys)
    {
        x = xs ? xs->AcquireTransformation() : nullptr;
        y = ys ? ys->AcquireTransformation() : nullptr;
    }
    ~PaintTransforms()
    {
        if (xSource)
            xSource->ReleaseTransformation();
        if (ySource)
            ySource->ReleaseTransformation();
    }
};

}  // namespace

CZV_PlotGraph1PHistogram::CZV_PlotGraph1PHistogram() : m_record(QStringLiteral("Data"), QString())
{
    InitProperties();
}

CZV_PlotGraph1PHistogram::CZV_PlotGraph1PHistogram(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description), m_record(QStringLiteral("Data"), QString())
{
    InitProperties();
}

CZV_PlotGraph1PHistogram::~CZV_PlotGraph1PHistogram() = default;

void CZV_PlotGraph1PHistogram::InitProperties()
{
    HistogramFirstConstruction().Run([] { zv::ApplyKeyCaptions("QObject", kHistogramTexts); });
    SetBoolProperty(kUserDeletableKey, false, kNotifyWhenKeyNotifies);
    ClearProperties();
    AddNamedProperty(tr("Customize Properties"), QColor(), QColor(0xFFA0A0A4u));
    AddProperty(kOverrideKey, 1, 0);
    AddProperty(kFillStyleKey, 1, 0);
    AddProperty(kTransparencyKey, 1, 0);
}

CZV_CellType* CZV_PlotGraph1PHistogram::GetLinkedCellType() const
{
    return dynamic_cast<CZV_CellType*>(GetLinkedModelObject());
}

void CZV_PlotGraph1PHistogram::SetLinkedCellType(CZV_CellType* cellType)
{
    SetLinkedModelObject(cellType);
}

CZV_HistogramOptions* CZV_PlotGraph1PHistogram::GetOptions() const
{
    return dynamic_cast<CZV_HistogramOptions*>(GetParentObject());
}

CZV_CellType* CZV_PlotGraph1PHistogram::OwnGraphCellType() const
{
    return GetCellType();
}

void CZV_PlotGraph1PHistogram::AskGraphToRescale()
{
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        graph->RescaleAxes();
}

void CZV_PlotGraph1PHistogram::InvalidateGraph()
{
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        CGraphWidget::InvalidatePlots(graph);
}

double CZV_PlotGraph1PHistogram::LargestCount() const
{
    const double* bins = m_record.GetValues();
    const qint32 n = std::min<qint64>(m_record.GetIntProperty(CData::kXDataResolutionKey), qint64(m_record.GetElementCount()));
    double largest = 0.0;
    for (qint32 i = 1; bins && i < n; ++i)
        largest = std::max(largest, bins[i]);
    return largest;
}

// --- Passes ---------------------------------------------------------------------------------------

void CZV_PlotGraph1PHistogram::PrepareData()
{
    m_dataValid = false;
    CZV_HistogramOptions* options = GetOptions();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!options || !GetGraphWidget() || !profile || profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) < 0)
        return;
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        m_record.SetDimensions(std::max(options->HistogramResolution(), 1), 1, 1);
        m_record.SetIntProperty(CData::kXDataResolutionKey, std::max(options->HistogramResolution(), 1), kSilent);
        if (CSmartTransform* x = m_record.GetAxisTransform(0)) {
            x->CopyFrom(&canvas->GetXTransform());
            x->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kNotifyWhenKeyNotifies);
            x->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey,
                                 double(m_record.GetIntProperty(CData::kXDataResolutionKey)), kNotifyWhenKeyNotifies);
            x->UpdateTransformation();
        }
        m_record.SetIntProperty(CData::kXParameterKey,
                                profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey), kSilent);
    }
    m_record.ClearData();
    m_record.NotifyDataChanged();
    m_dataValid = true;
    CZV_ParamPlot::PrepareData();
}

bool CZV_PlotGraph1PHistogram::CountRequest(CSmartListMode*& packet, CSmartListMode::Histogram1PRequest& request)
{
    CZV_CellType* cellType = GetCellType();
    if (!IsPlotActive() || !m_dataValid || !cellType)
        return false;
    packet = cellType->GetModelListModePacket();
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed)
        return false;
    const qint32 cellTypeId = m_record.GetIntProperty(CZV_HistData::kCellTypeIdKey);
    qint32 zone = m_record.GetIntProperty(CZV_HistData::kZoneIndexIdKey);
    if (zone == 0)
        zone = -1;  // the first stage is the whole cell type
    const auto test = [](qint32 value) { return value < 0 ? CSmartListMode::kTestOff : quint64(value); };
    request.data = &m_record;
    zv::listmode::HistogramTests& tests = request.tests;
    tests.conditionColumn1 = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    tests.conditionValue1 = test(cellTypeId);
    tests.conditionColumn2 = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    tests.conditionValue2 = test(zone);
    tests.clusterColumn = m_record.GetIntProperty(CZV_HistData::kClusterGroupIdKey);
    tests.clusterId = m_record.GetULongLongProperty(CZV_HistData::kClusterValueKey);
    return true;
}

void CZV_PlotGraph1PHistogram::AccumulateEvents()
{
    CSmartListMode* packet = nullptr;
    CSmartListMode::Histogram1PRequest request;
    if (!CountRequest(packet, request))
        return;
    packet->SetHistogramTrace(GetBoolProperty(kDebugPrintKey));
    packet->Compute1PHistograms(&request, 1, false, true);
    packet->SetHistogramTrace(false);
    m_record.NotifyDataChanged();
}

void CZV_PlotGraph1PHistogram::AccumulateEventsTogether(const QList<CZV_PlotGraph1PHistogram*>& histograms)
{
    // Grouped by packet; a histogram that traces its count is counted alone.
    QList<CSmartListMode*> packets;
    QList<QList<CSmartListMode::Histogram1PRequest>> requests;
    QList<CZV_PlotGraph1PHistogram*> counted;
    for (CZV_PlotGraph1PHistogram* histogram : histograms) {
        if (!histogram)
            continue;
        if (histogram->GetBoolProperty(kDebugPrintKey)) {
            histogram->AccumulateEvents();
            continue;
        }
        CSmartListMode* packet = nullptr;
        CSmartListMode::Histogram1PRequest request;
        if (!histogram->CountRequest(packet, request))
            continue;
        qsizetype group = packets.indexOf(packet);
        if (group < 0) {
            group = packets.size();
            packets.append(packet);
            requests.append(QList<CSmartListMode::Histogram1PRequest>());
        }
        requests[group].append(request);
        counted.append(histogram);
    }
    for (qsizetype group = 0; group < packets.size(); ++group)
        packets[group]->Compute1PHistograms(requests[group].constData(), requests[group].size(), false, true);
    for (CZV_PlotGraph1PHistogram* histogram : counted)
        histogram->m_record.NotifyDataChanged();
}

void CZV_PlotGraph1PHistogram::FinishData()
{
    if (!m_dataValid)
        return;
    CZV_HistogramOptions* options = GetOptions();
    if (options && options->HistogramSmoothing() > 0.0)
        zv::SmoothDataObject(&m_record, options->HistogramSmoothing(), kSmoothingCutOff, true);
    const double largest = LargestCount();
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    CAxisWidget* yAxis = graph ? graph->GetYAxisArea() : nullptr;
    if (yAxis && yAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale)
        return;
    CSmartTransform* y = GetAxisTransform(false);
    y->SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
    y->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, double(qint64(largest)), kSilent);
    y->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, double(qint64(largest)), kSilent);
    y->UpdateTransformation();
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_PlotGraph1PHistogram::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CZV_CellType* cellType = GetCellType();
    CZV_HistogramOptions* options = GetOptions();
    if (!painter || !IsPlotActive() || !canvas || !GetGraphWidget() || CArchive::IsArchiveActive() ||
        (options && options->IsGraphRefreshing()) || !cellType || !cellType->GetModelDocument())
        return;
    CSmartTransform* recordX = m_record.GetAxisTransform(0);
    if (!recordX)
        return;
    recordX->SetDoubleProperty(CSmartTransform::kLowScaleRange2Key,
                               canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kLowScaleRange2Key),
                               kNotifyWhenKeyNotifies);
    recordX->SetDoubleProperty(CSmartTransform::kHighScaleRange2Key,
                               canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kHighScaleRange2Key),
                               kNotifyWhenKeyNotifies);
    recordX->UpdateTransformation();
    painter->save();
    {
        PaintTransforms t(recordX, &canvas->GetYTransform());
        const double* bins = m_record.GetValues();
        if (t.x && t.y && bins && options) {
            const bool own = GetBoolProperty(kOverrideKey);
            const double transparency = std::clamp(own ? GetDoubleProperty(kTransparencyKey) : options->HistogramTransparency(), 0.0, 100.0);
            const qint32 style = own ? GetIntProperty(kFillStyleKey) : options->HistogramFillStyle();
            const int alpha = int((100.0 - transparency) * 255.0 / 100.0);
            QColor colour = QColor::fromRgba(QRgb(m_record.GetUIntProperty(kColorKey)));
            colour.setAlpha(alpha);
            QBrush brush(colour, Qt::SolidPattern);
            brush.setStyle(Qt::BrushStyle(std::clamp(style, 0, int(Qt::DiagCrossPattern))));
            painter->setBrush(brush);
            if (style == 0 || alpha == 0) {
                QColor outline = colour;
                if (outline.alpha() == 0)
                    outline.setAlpha(127);
                QPen pen(outline, 0);
                pen.setCosmetic(true);
                painter->setPen(pen);
            }
            double k = 1.0;
            if (options->HistogramScaleAll())
                k = t.y->maxLinear / std::max(LargestCount(), 1.0);
            const qint32 n = std::min<qint64>(m_record.GetIntProperty(CData::kXDataResolutionKey),
                                              qint64(m_record.GetElementCount()));
            CPlot1P::BuildOutline(bins, n, *t.x, *t.y, m_outline, k);
            CPlot1P::DrawOutline(painter, m_outline, painter->pen(), brush.style() != Qt::NoBrush, true, m_drawn);

            auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
            if (m_record.Assessed && palette) {
                // White, or its inverse where white would vanish on the record's own colour.
                const quint32 mark =
                    palette->ContrastingColor(m_record.GetUIntProperty(kColorKey) | 0xFF000000u, 0xFFFFFFFFu);
                QPen pen(QColor::fromRgba(QRgb(mark)), 0);
                pen.setCosmetic(true);
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->setPen(pen);
                const int x1 = int(t.x->ScaleToScale2(m_record.MedianBin));
                const int x2 = int(t.x->ScaleToScale2(m_record.MedianBin + m_record.RobustSD));
                const int yh2 = int(t.y->LinearToScale2(m_record.SDHeight * k));
                painter->drawLine(x1, int(t.y->LinearToScale2(0.0)), x1, int(t.y->LinearToScale2(m_record.MedianHeight * k)));
                painter->drawLine(x1, yh2, x2, yh2);
            }
        }
    }
    painter->restore();
}

// --- Choices --------------------------------------------------------------------------------------

void CZV_PlotGraph1PHistogram::ApplyZoneChoice(bool byIndex)
{
    CZV_CellType* cellType = GetLinkedCellType();
    if (!cellType)
        return;
    const QString cellTypeName = cellType->GetStringProperty(kUserNameKey);
    SetUserName(cellTypeName, kNotifyWhenKeyNotifies);
    m_record.SetUserName(cellTypeName, kNotifyWhenKeyNotifies);
    CZV_CellTypeMap* model = cellType->GetModelDocument();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all)
        return;
    m_record.SetIntProperty(CZV_HistData::kCellTypeIdKey, all->IndexOfChild(cellType) + 1, kNotifyWhenKeyNotifies);
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    if (!stages || stages->GetChildCount() == 0)
        return;
    qint32 chosen = -1;
    if (byIndex) {
        const qint32 index = GetIntProperty(kZoneChoiceIndexKey);
        if (index >= 0 && index < stages->GetChildCount())
            chosen = index;
    } else {
        const QString wanted = GetStringProperty(kZoneChoiceKey);
        chosen = 0;
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (stage && stage->GetStringProperty(kUserNameKey) == wanted) {
                chosen = i;
                break;
            }
        }
    }
    CZV_CellTypeZone* stage = chosen >= 0 ? stages->GetZoneAt(chosen) : nullptr;
    if (!stage)
        return;
    const QString stageName = stage->GetStringProperty(kUserNameKey);
    SetStringProperty(kZoneChoiceKey, stageName, kNotifyWhenKeyNotifies);
    m_record.SetUserName(cellTypeName + QStringLiteral(":") + stageName, kNotifyWhenKeyNotifies);
    m_record.SetIntProperty(CZV_HistData::kZoneIndexIdKey, chosen, kNotifyWhenKeyNotifies);
    const quint32 colour = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey);
    m_record.SetUIntProperty(kColorKey, colour, kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, colour, kNotifyWhenKeyNotifies);
}

void CZV_PlotGraph1PHistogram::ApplyHalvexChoice(bool byIndex)
{
    CZV_CellType* cellType = GetLinkedCellType();
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!stages)
        return;
    CZV_CellTypeZone* stage = stages->GetZoneAt(GetIntProperty(kZoneChoiceIndexKey));
    if (byIndex) {
        const qint32 k = GetIntProperty(kHalvexChoiceIndexKey);
        if (k >= 0 && k < m_halvexEntries.size()) {
            if (k > 0) {
                const HalvexChoiceEntry& entry = m_halvexEntries[k];
                SetUIntProperty(kColorKey, entry.colour, kNotifyWhenKeyNotifies);
                m_record.SetUIntProperty(kColorKey, entry.colour, kNotifyWhenKeyNotifies);
                m_record.SetUserName(entry.name, kNotifyWhenKeyNotifies);
                m_record.SetIntProperty(CZV_HistData::kClusterGroupIdKey, entry.clusterGroup, kNotifyWhenKeyNotifies);
                m_record.SetULongLongProperty(CZV_HistData::kClusterValueKey, entry.combinationKey, kNotifyWhenKeyNotifies);
            } else {
                m_record.SetIntProperty(CZV_HistData::kClusterGroupIdKey, -1, kNotifyWhenKeyNotifies);
                m_record.SetULongLongProperty(CZV_HistData::kClusterValueKey, 0, kNotifyWhenKeyNotifies);
            }
            SetStringProperty(kHalvexChoiceKey, m_halvexEntries[k].name, kNotifyWhenKeyNotifies);
            SetIntProperty(kHalvexColumnKey, m_record.GetIntProperty(CZV_HistData::kClusterGroupIdKey),
                           kNotifyWhenKeyNotifies);
            SetULongLongProperty(kHalvexValueKey, m_record.GetULongLongProperty(CZV_HistData::kClusterValueKey),
                              kNotifyWhenKeyNotifies);
        }
    } else {
        m_record.SetIntProperty(CZV_HistData::kClusterGroupIdKey, GetIntProperty(kHalvexColumnKey), kNotifyWhenKeyNotifies);
        m_record.SetULongLongProperty(CZV_HistData::kClusterValueKey, GetULongLongProperty(kHalvexValueKey),
                                   kNotifyWhenKeyNotifies);
        m_record.SetUIntProperty(kColorKey, GetUIntProperty(kColorKey), kNotifyWhenKeyNotifies);
    }
    const QString halvex = GetStringProperty(kHalvexChoiceKey);
    if (stage && halvex != QStringLiteral("None"))
        m_record.SetUserName(cellType->GetStringProperty(kUserNameKey) + QStringLiteral(":") +
                                 stage->GetStringProperty(kUserNameKey) + QStringLiteral(":") + halvex,
                             kNotifyWhenKeyNotifies);
}

void CZV_PlotGraph1PHistogram::BuildZoneChoices()
{
    CZV_CellType* cellType = GetLinkedCellType();
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!stages)
        return;
    m_zoneNames.clear();
    for (qint32 i = 0; i < stages->GetChildCount(); ++i)
        if (const CZV_CellTypeZone* stage = stages->GetZoneAt(i))
            m_zoneNames << stage->GetStringProperty(kUserNameKey);
    if (!m_subPopulationsHeading)
        m_subPopulationsHeading = AddNamedProperty(tr("Sub-populations"), QColor(), QColor(0xFFA0A0A4u));
    if (!m_zoneChoiceItem)
        m_zoneChoiceItem = AddProperty(kZoneChoiceIndexKey, 1, 0);
    if (m_zoneChoiceItem)
        m_zoneChoiceItem->SetEditor(new CPropertyStringComboBoxEditor(m_zoneNames, false, true));
    SetIntProperty(kZoneChoiceIndexKey, std::max<qint32>(m_zoneNames.indexOf(GetStringProperty(kZoneChoiceKey)), 0),
                   kNotifyPartnersOnly);
}

void CZV_PlotGraph1PHistogram::BuildHalvexChoices()
{
    CZV_CellType* cellType = GetLinkedCellType();
    if (!cellType)
        return;
    if (!m_halvexChoiceItem)
        m_halvexChoiceItem = AddProperty(kHalvexChoiceIndexKey, 1, 0);
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    const qint32 z = GetIntProperty(kZoneChoiceIndexKey);
    CZV_CellTypeZone* stage = stages ? stages->GetZoneAt(z) : nullptr;
    if (!stage)
        return;
    m_halvexNames = {QStringLiteral("None")};
    m_halvexEntries = {HalvexChoiceEntry{QStringLiteral("None"), -1, 0, stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey)}};
    // Named subsets come from Halvex graph frames on the cell type's page; with none there the
    // choice is "None" alone.
    if (m_halvexChoiceItem)
        m_halvexChoiceItem->SetEditor(new CPropertyStringComboBoxEditor(m_halvexNames, false, true));
    SetIntProperty(kHalvexChoiceIndexKey, std::max<qint32>(m_halvexNames.indexOf(GetStringProperty(kHalvexChoiceKey)), 0),
                   kNotifyPartnersOnly);
    ApplyHalvexChoice(true);
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_PlotGraph1PHistogram::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!key || (control && control->toInt() == 4))
        return;
    const qint32 id = key->toInt();
    if (id == kPlotActiveKey) {
        AskGraphToRescale();
    } else if (id == kZoneChoiceIndexKey) {
        ApplyZoneChoice(true);
        BuildHalvexChoices();
        AskGraphToRescale();
    } else if (id == kHalvexChoiceIndexKey) {
        ApplyHalvexChoice(true);
        AskGraphToRescale();
    } else if (id == kDebugPrintKey) {
        if (GetBoolProperty(kDebugPrintKey)) {
            PrepareData();
            AccumulateEvents();
            FinishData();
        }
        SetBoolProperty(kDebugPrintKey, false, kNotifyPartnersOnly);
    } else if (id == kOverrideKey) {
        const bool own = GetBoolProperty(kOverrideKey);
        NotifyPropertyState(kFillStyleKey, own);
        NotifyPropertyState(kTransparencyKey, own);
        InvalidateGraph();
    } else {
        InvalidateGraph();
    }
}

void CZV_PlotGraph1PHistogram::PrepareForEdit()
{
    SetBoolProperty(kOverrideKey, GetBoolProperty(kOverrideKey), kNotifyWhenKeyNotifies);
    CZV_CellType* linked = GetLinkedCellType();
    if (linked && linked != OwnGraphCellType()) {
        BuildZoneChoices();
        BuildHalvexChoices();
    }
}

void CZV_PlotGraph1PHistogram::OnChildrenSerialized(CArchive& archive)
{
    CZV_ParamPlot::OnChildrenSerialized(archive);
    if (archive.IsLoading() && GetStringProperty(kHalvexChoiceKey) == QStringLiteral("Open"))
        SetStringProperty(kHalvexChoiceKey, QStringLiteral("None"), kNotifyWhenKeyNotifies);
}

QString CZV_PlotGraph1PHistogram::GetDescription()
{
    return tr("This set of properties appears on the Histograms tab in the dialog used for editing a 1P Histogram. "
              "You can view and edit these properties by double-clicking a histogram or by right-clicking a "
              "histogram and choosing Edit Graphics.");
}

quint16 CZV_PlotGraph1PHistogram::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_PlotGraph1PHistogram::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotGraph1PHistogram>();
}

QString CZV_PlotGraph1PHistogram::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph1PHistogram");
}
