// The Halvex option set: its keys, descriptors and options sheet, its links, the option-change
// rule and the order of its layers.  The pies are in ZV_HalvexAllPlotsPies.cpp, the stage labels,
// boundaries and key in ZV_HalvexAllPlotsKey.cpp.

#include "StateModel/Graphs/ZV_HalvexAllPlots.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

ZV_REGISTER_CLASS(CZV_HalvexAllPlots, CAllPlots);

using Options = CZV_HalvexAllPlots;

ZV_REGISTER_PROPERTY_KEY(Options::kEditAllPlotsKey, "EditAllPlots", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexFirstTimeKey, "HalvexFirstTime", PropertyType::Switch, true);
ZV_REGISTER_FONT_PROPERTY_KEY(Options::kHalvexKeyLabelFontKey, "HalvexKeyLabelFont",
                              "QFont(\"Arial Black\",10,QFont::Bold)");
ZV_REGISTER_FONT_PROPERTY_KEY(Options::kHalvexLabelFontKey, "HalvexLabelFont", "QFont(\"Arial Black\",12,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexLockCombinationEventsKey, "HalvexLockCombinationEvents", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexMaxScalePercentKey, "HalvexMaxScalePercent", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexModeKey, "HalvexMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexNormalAdjustmentKey, "HalvexNormalAdjustment", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexPValueKey, "HalvexPValue", PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexPercentOfZoneKey, "HalvexPercentOfZone", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexPercentPrecisionKey, "HalvexPercentPrecision", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexProbabilityThresholdKey, "HalvexProbabilityThreshold", PropertyType::Real,
                         0.0);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexScaleToAreaKey, "HalvexScaleToArea", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowKeyKey, "HalvexShowKey", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowKeyStringsKey, "HalvexShowKeyStrings", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowLabelsOptionKey, "HalvexShowLabelsOption", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowNormalCombinationsKey, "HalvexShowNormalCombinations",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowSignificantCombinationsKey, "HalvexShowSignificantCombinations",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowZoneBoundariesKey, "HalvexShowZoneBoundaries", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexShowZonesKey, "HalvexShowZones", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kHalvexSortPercentsKey, "HalvexSortPercents", PropertyType::Switch, true);

namespace {

constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));

// The descriptor mark: these keys report a script set as a plain change (and edits with 5).
#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kOptionTexts[] = {
    {Options::kEditAllPlotsKey, NOOP("Measurements"), NOOP("Choose measurements for the graph."), false},
    {Options::kHalvexKeyLabelFontKey, NOOP("Key Font"), NOOP("Choose the font to use for the key labels."), false},
    {Options::kHalvexLabelFontKey, NOOP("Stage Label Font"), NOOP("Choose the font to use for the stage labels."), false},
    {Options::kHalvexLockCombinationEventsKey, NOOP("Lock Combination Events"),
     NOOP("If checked, the system will not update the Halvex events from an analysis.  Useful for mean Halvexs."),
     false},
    {Options::kHalvexMaxScalePercentKey, NOOP("Maximum Scale Percent"),
     NOOP("Redefines the maximum scale percent if the graph is not zoomed and Scale To Counts is true."), true},
    {Options::kHalvexModeKey, NOOP("Default Mode"), NOOP("Choose the default mode of the Halvex analysis."), false},
    {Options::kHalvexNormalAdjustmentKey, NOOP("Normal Adjustment"),
     NOOP("Check to automatically subtract the contributions from the normal events that happen to be outside of the "
          "normal boundaries."),
     false},
    {Options::kHalvexPValueKey, NOOP("Significance P Value"),
     NOOP("P value to use to determine whether a segment is significant or not."), true},
    {Options::kHalvexPercentOfZoneKey, NOOP("Statistic"), NOOP("Choose the statistic to display."), false},
    {Options::kHalvexPercentPrecisionKey, NOOP("Decimals"),
     NOOP("Controls the precision of all displayed percents.  (e.g. if 3 then percent is 23.123)."), false},
    {Options::kHalvexProbabilityThresholdKey, NOOP("Probability Threshold"),
     NOOP("Only include events with a probability of being defined by this cell-type of less than or equal to this "
          "value (e.g. 0.0=off, 0.01 = rare events with prob<=0.01."),
     true},
    {Options::kHalvexScaleToAreaKey, NOOP("Scale to Counts"),
     NOOP("Check if you want to scale the pie areas to be proportional to their counts; otherwise, make pie charts the "
          "same size."),
     false},
    {Options::kHalvexShowKeyKey, NOOP("Key"),
     NOOP("Check to show the key of enabled parameter profiles at the bottom the Halvex graph."), false},
    {Options::kHalvexShowKeyStringsKey, NOOP("Key Strings"),
     NOOP("Check to show the key strings at the bottom-right of the Halvex graph."), false},
    {Options::kHalvexShowLabelsOptionKey, NOOP("Segment Labels"),
     NOOP("Choose the number of labels to show on individual pie chart segments on the Halvex graph."), false},
    {Options::kHalvexShowNormalCombinationsKey, NOOP("Show Normal"),
     NOOP("Check to see all combinations, including those that are classified as \"normal\"."), true},
    {Options::kHalvexShowSignificantCombinationsKey, NOOP("Only Significant Combinations"),
     NOOP("Check to see only combinations that are significant."), true},
    {Options::kHalvexShowZoneBoundariesKey, NOOP("Stage Boundaries"),
     NOOP("Check to show the stage boundaries on the overlay."), false},
    {Options::kHalvexShowZonesKey, NOOP("Stage Labels"), NOOP("Check to show the stages on the Halvex graph."), false},
    {Options::kHalvexSortPercentsKey, NOOP("Sort Percents"), NOOP("Check to sort the pie percents in descending order."),
     true},
};
const char* const kGroupHeadings[] = {NOOP("Measurements"), NOOP("Labeling"), NOOP("Additional Properties")};
#undef NOOP

void SetUpDescriptors()
{
    namespace r = zv::renderers;
    zv::ApplyKeyCaptions("QObject", kOptionTexts);
    r::SetRealLimits(Options::kHalvexMaxScalePercentKey, 0, 100, 5, true);
    r::SetRealLimits(Options::kHalvexPValueKey, 0, 1, 3, true);
    r::SetRealLimits(Options::kHalvexProbabilityThresholdKey, 0, 1, 5, true);
    r::SetIntLimits(Options::kHalvexPercentPrecisionKey, 0, 6);
    r::SetChoices(Options::kHalvexModeKey, {QObject::tr("High and Low"), QObject::tr("High Only"), QObject::tr("Low Only")});
    r::SetChoices(Options::kHalvexShowLabelsOptionKey,
                  {QObject::tr("No Labels"), QObject::tr("Three Labels"), QObject::tr("Five Labels"),
                   QObject::tr("Seven Labels"), QObject::tr("All Labels")});
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kHalvexPercentOfZoneKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->SetItems({QObject::tr("None"), QObject::tr("Percent of CellType"), QObject::tr("Percent of Stage"),
                          QObject::tr("Number of Events")},
                         {Options::kNoStatistic, Options::kPercentOfCellType, Options::kPercentOfStage,
                          Options::kNumberOfEvents});
        item->SetEditor(editor);
    }
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kEditAllPlotsKey)) {
        auto* editor = new CPropertyActionEditor(QObject::tr("Choose..."));
        editor->m_bCallHandlers = true;
        item->SetEditor(editor);
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

bool IsAnalysisKey(qint32 key)
{
    return key == Options::kHalvexModeKey || key == Options::kHalvexPercentOfZoneKey ||
           key == Options::kHalvexNormalAdjustmentKey || key == Options::kHalvexSortPercentsKey ||
           key == Options::kHalvexShowSignificantCombinationsKey || key == Options::kHalvexMaxScalePercentKey ||
           key == Options::kHalvexPValueKey || key == Options::kHalvexShowNormalCombinationsKey;
}

}  // namespace

const QList<Options::KeyRow>& CZV_HalvexAllPlots::Keys()
{
    static const QList<KeyRow> keys{
        {kEditAllPlotsKey, "EditAllPlots", PropertyType::Text},
        {kHalvexFirstTimeKey, "HalvexFirstTime", PropertyType::Switch},
        {kHalvexKeyLabelFontKey, "HalvexKeyLabelFont", PropertyType::Font},
        {kHalvexLabelFontKey, "HalvexLabelFont", PropertyType::Font},
        {kHalvexLockCombinationEventsKey, "HalvexLockCombinationEvents", PropertyType::Switch},
        {kHalvexMaxScalePercentKey, "HalvexMaxScalePercent", PropertyType::Real},
        {kHalvexModeKey, "HalvexMode", PropertyType::Choice},
        {kHalvexNormalAdjustmentKey, "HalvexNormalAdjustment", PropertyType::Switch},
        {kHalvexPValueKey, "HalvexPValue", PropertyType::Real},
        {kHalvexPercentOfZoneKey, "HalvexPercentOfZone", PropertyType::Choice},
        {kHalvexPercentPrecisionKey, "HalvexPercentPrecision", PropertyType::Integer},
        {kHalvexProbabilityThresholdKey, "HalvexProbabilityThreshold", PropertyType::Real},
        {kHalvexScaleToAreaKey, "HalvexScaleToArea", PropertyType::Switch},
        {kHalvexShowKeyKey, "HalvexShowKey", PropertyType::Switch},
        {kHalvexShowKeyStringsKey, "HalvexShowKeyStrings", PropertyType::Switch},
        {kHalvexShowLabelsOptionKey, "HalvexShowLabelsOption", PropertyType::Choice},
        {kHalvexShowNormalCombinationsKey, "HalvexShowNormalCombinations", PropertyType::Switch},
        {kHalvexShowSignificantCombinationsKey, "HalvexShowSignificantCombinations", PropertyType::Switch},
        {kHalvexShowZoneBoundariesKey, "HalvexShowZoneBoundaries", PropertyType::Switch},
        {kHalvexShowZonesKey, "HalvexShowZones", PropertyType::Switch},
        {kHalvexSortPercentsKey, "HalvexSortPercents", PropertyType::Switch},
    };
    return keys;
}

const QList<QList<qint32>>& CZV_HalvexAllPlots::Groups()
{
    static const QList<QList<qint32>> groups{
        {kEditAllPlotsKey},
        {kHalvexShowZonesKey, kHalvexShowLabelsOptionKey, kHalvexShowZoneBoundariesKey, kHalvexLabelFontKey,
         kHalvexShowKeyKey, kHalvexShowKeyStringsKey, kHalvexKeyLabelFontKey, kHalvexPercentPrecisionKey,
         kHalvexPercentOfZoneKey},
        {kHalvexModeKey, kHalvexPValueKey, kHalvexShowSignificantCombinationsKey, kHalvexNormalAdjustmentKey,
         kHalvexSortPercentsKey, kHalvexScaleToAreaKey, kHalvexMaxScalePercentKey, kHalvexLockCombinationEventsKey,
         kHalvexShowNormalCombinationsKey},
    };
    return groups;
}

CZV_HalvexAllPlots::CZV_HalvexAllPlots()
{
    InitProperties();
}

CZV_HalvexAllPlots::CZV_HalvexAllPlots(const QString& name, const QString& description) : CAllPlots(name, description)
{
    InitProperties();
}

CZV_HalvexAllPlots::~CZV_HalvexAllPlots() = default;

void CZV_HalvexAllPlots::InitProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    for (qsizetype g = 0; g < Groups().size(); ++g) {
        zv::renderers::AddHeading(this, QObject::tr(kGroupHeadings[g]));
        for (const qint32 key : Groups()[g])
            AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    }
    ClearShownProperties();
    for (const qint32 key : {kUserNameKey, CZV_PlotParamHalvexGraph::kPlotHalvexEnableKey,
                             CZV_PlotParamHalvexGraph::kPlotHalvexModeKey,
                             CZV_PlotParamHalvexGraph::kPlotHalvexParameterFilterKey})
        AddShownProperty(key, 1, 0, QString());
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetStringProperty(kUserNameKey, tr("General"), kNotifyWhenKeyNotifies);
}

CZV_HalvexGraph* CZV_HalvexAllPlots::GetHalvexGraph() const
{
    if (auto* graph = dynamic_cast<CZV_HalvexGraph*>(m_graph.Get()))
        return graph;
    const CSmartObject* canvas = GetParentObject();
    return dynamic_cast<CZV_HalvexGraph*>(canvas ? canvas->GetParentObject() : nullptr);
}

CZV_CellType* CZV_HalvexAllPlots::GetLinkedCellType() const
{
    if (auto* cellType = dynamic_cast<CZV_CellType*>(m_cellType.Get()))
        return cellType;
    const CZV_HalvexGraph* graph = GetHalvexGraph();
    return graph ? graph->GetCellType() : nullptr;
}

void CZV_HalvexAllPlots::CreateAllCommunications()
{
    if (!HasFlaggedAncestor() && GetTopOwner()) {
        CDataTransfer packet;
        if (SendRequest(kCellTypeRequest, &packet))
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    }
    m_palette.Set(GetColorPalette());
    const CSmartObject* canvas = GetParentObject();
    m_graph.Set(dynamic_cast<CZV_HalvexGraph*>(canvas ? canvas->GetParentObject() : nullptr));
    CAllPlots::CreateAllCommunications();
}

void CZV_HalvexAllPlots::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const bool loaded = control && control->toInt() == kNotifyLoaded;
    CZV_HalvexGraph* graph = GetHalvexGraph();
    if (key && !loaded && graph && !CArchive::IsArchiveActive()) {
        if (IsAnalysisKey(key->toInt())) {
            graph->RefreshPlotData();
            graph->ProcessPlotEvents();
            graph->FinishPlotData();
        } else {
            CGraphWidget::InvalidatePlots(graph);
        }
    }
    CAllPlots::OnPropertyChanged(packet);
}

void CZV_HalvexAllPlots::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditAllPlotsKey)
        Edit(true, nullptr);
}

void CZV_HalvexAllPlots::OnFinishAdd()
{
    CAllPlots::OnFinishAdd();
    SetBoolProperty(kShowXGridLinesKey, false, kNotifyWhenKeyNotifies);
}

void CZV_HalvexAllPlots::OnChildrenSerialized(CArchive& archive)
{
    CAllPlots::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        SetStringProperty(kUserNameKey, tr("General"), kSilent);
}

void CZV_HalvexAllPlots::SetupTabEditor(CTabEditProperties* editor)
{
    CAllPlots::SetupTabEditor(editor);
    SetBoolProperty(kHalvexFirstTimeKey, false, kNotifyWhenKeyNotifies);
    if (editor) {
        editor->SetExtraObject(this, true);
        editor->SetShowTabIcons(true);
    }
}

void CZV_HalvexAllPlots::SetupEditor(CEditSmart* editor)
{
    CAllPlots::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(0);
}

QString CZV_HalvexAllPlots::GetDescription()
{
    return tr("This set of properties appears on the General tab in the dialog used            for editing a Halvex "
              "Plot. You can view and edit these properties            by double-clicking a Halvex plot, or "
              "right-clicking a Halvex Plot'            plot and choosing Edit Graphics.<br><br>            Select the "
              "General tab to view these properties.");
}

QPixmap CZV_HalvexAllPlots::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexAllPlots>([] { return QPixmap(); });
}

// --- Layers ---------------------------------------------------------------------------------------

void CZV_HalvexAllPlots::PaintBackground(QPainter* painter)
{
    CAllPlots::PaintBackground(painter);
    PaintSegmentPies(painter);
    if (!GetBoolProperty(kGridOnTopKey) && GetBoolProperty(kHalvexShowZonesKey) &&
        GetBoolProperty(kHalvexShowZoneBoundariesKey))
        PaintStageBoundaries(painter);
}

void CZV_HalvexAllPlots::PaintForeground(QPainter* painter)
{
    CAllPlots::PaintForeground(painter);
    if (GetBoolProperty(kHalvexShowZonesKey))
        PaintStageLabels(painter);
    if (GetBoolProperty(kGridOnTopKey) && GetBoolProperty(kHalvexShowZoneBoundariesKey))
        PaintStageBoundaries(painter);
    if (GetBoolProperty(kHalvexShowKeyKey))
        PaintKey(painter);
}

void CZV_HalvexAllPlots::PaintLast(QPainter* painter)
{
    CAllPlots::PaintLast(painter);
    CZV_CellType* cellType = GetLinkedCellType();
    CZV_HalvexGraph* graph = GetHalvexGraph();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    if (!cellType || !graph || (model && model->Flags().running) || cellType->GetAnimations().isEmpty() ||
        graph->GetAnimationPhase() == CZV_HalvexGraph::kAnimationEnded)
        return;
    bool clusterBased = false;
    for (const CDataTransfer* entry : cellType->GetAnimations())
        if (const QVariant* based = entry ? entry->GetArg(QStringLiteral("Cluster Based")) : nullptr)
            clusterBased = clusterBased || based->toBool();
    // The pies are the same for every cluster-based entry, so they are drawn once.
    if (clusterBased)
        PaintAnimatedStatistics(painter, graph->GetAnimationPhase() == CZV_HalvexGraph::kAnimationHold ||
                                             graph->IsCleanedUp());
}
