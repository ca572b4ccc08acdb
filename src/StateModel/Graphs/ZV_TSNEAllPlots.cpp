// The map graph's option set: keys, renderers, the two choice lists and the action buttons.

#include "StateModel/Graphs/ZV_TSNEAllPlots.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"
#include "Transforms/CColorPalette.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QSet>
#include <QtGui/QGuiApplication>

ZV_REGISTER_CLASS(CZV_TSNEAllPlots, CAllPlots);

using Options = CZV_TSNEAllPlots;
// EditAllPlots is registered with the overlay graph's options, which share it with the same texts.
ZV_REGISTER_PROPERTY_KEY(Options::kEditAllCellTypesKey, "EditAllCellTypes", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kInitAllPlotsKey, "InitAllPlots", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kInitAllCellTypesKey, "InitAllCellTypes", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kEditOstrelManagerKey, "EditOstrelManager", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kInitOstrelManagerKey, "InitOstrelManager", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kPercentMarginKey, "tSNE_PercentMargin", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(Options::kInitialScalingSizeKey, "tSNE_InitialScalingSize", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(Options::kShowSelectedNodeLabelsKey, "tSNE_ShowSelectedNodeLabels", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kShowLineageBetweenLabelsKey, "tSNE_ShowLineageBetweenLabels", PropertyType::Switch,
                         false);
ZV_REGISTER_FONT_PROPERTY_KEY(Options::kLabelFontKey, "tSNE_LabelFont", "QFont(\"Arial\",8,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Options::kDrawLegendKey, "tSNE_DrawLegend", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kClusteringIndexKey, "tSNE_ClusteringIndex", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Options::kBetaClusteringIndexKey, "tSNE_BetaClusteringIndex", PropertyType::Real, 0.0);

namespace {

const zv::KeyCaption kOptionTexts[] = {
    {Options::kEditAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Measurements"),
     QT_TRANSLATE_NOOP("QObject", "Choose measurements for the graph."), false},
    {Options::kEditAllCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose cell types for the Ostrel graph."), true},
    {Options::kInitAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Measurement List"),
     QT_TRANSLATE_NOOP("QObject", "Reconstruct the list of options if the measurement order has changed."), true},
    {Options::kInitAllCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Type List"),
     QT_TRANSLATE_NOOP("QObject", "Reconstruct the list of cell types if the cell types have changed."), true},
    {Options::kEditOstrelManagerKey, QT_TRANSLATE_NOOP("QObject", "Edit System."),
     QT_TRANSLATE_NOOP("QObject", "Edit the group classification system."), true},
    {Options::kInitOstrelManagerKey, QT_TRANSLATE_NOOP("QObject", "Initialize System"),
     QT_TRANSLATE_NOOP("QObject", "Reinitialize the group classification system for ostrel' maps."), true},
    {Options::kPercentMarginKey, QT_TRANSLATE_NOOP("QObject", "Margin (%)"),
     QT_TRANSLATE_NOOP("QObject", "Margin around the Ostrel plot for labeling."), true},
    {Options::kInitialScalingSizeKey, QT_TRANSLATE_NOOP("QObject", "Initial Scaling Size"),
     QT_TRANSLATE_NOOP("QObject", "Initial scaling size for the Ostrel plot (default=10.0)."), true},
    {Options::kShowSelectedNodeLabelsKey, QT_TRANSLATE_NOOP("QObject", "Labels"),
     QT_TRANSLATE_NOOP("QObject", "Show or hide the labels."), true},
    {Options::kShowLineageBetweenLabelsKey, QT_TRANSLATE_NOOP("QObject", "Show Lineages/Branches Between Labels"),
     QT_TRANSLATE_NOOP("QObject", "If true, show the lineages or branches between node labels."), true},
    {Options::kLabelFontKey, QT_TRANSLATE_NOOP("QObject", "Label Font"),
     QT_TRANSLATE_NOOP("QObject", "Click to choose a font for the labels."), true},
    {Options::kDrawLegendKey, QT_TRANSLATE_NOOP("QObject", "Legend"),
     QT_TRANSLATE_NOOP("QObject", "If true, draw a legend on the plot."), true},
    {Options::kClusteringIndexKey, QT_TRANSLATE_NOOP("QObject", "Clustering Index"),
     QT_TRANSLATE_NOOP("QObject", "Cell type clustering index based on the Dunn index. The higher the value, the "
                                  "better the clustering."),
     true},
    {Options::kBetaClusteringIndexKey, QT_TRANSLATE_NOOP("QObject", "Beta Clustering Index"),
     QT_TRANSLATE_NOOP("QObject", "Cell type clustering index based on the SSMD beta index. The lower the value, the "
                                  "better the clustering."),
     true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("QObject", kOptionTexts);
    const std::pair<qint32, const char*> buttons[] = {
        {Options::kEditAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Choose...")},
        {Options::kEditAllCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Choose...")},
        {Options::kInitAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Rebuild")},
        {Options::kInitAllCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Rebuild")},
        {Options::kEditOstrelManagerKey, QT_TRANSLATE_NOOP("QObject", "Edit...")},
        {Options::kInitOstrelManagerKey, QT_TRANSLATE_NOOP("QObject", "Initialize...")},
    };
    for (const auto& [key, text] : buttons) {
        CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key);
        if (item && !item->GetEditor()) {
            auto* editor = new CPropertyActionEditor(QCoreApplication::translate("QObject", text));
            editor->m_bCallHandlers = true;
            item->SetEditor(editor);
        }
    }
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kPercentMarginKey))
        item->SetValidator(new CDoubleValidator(1, 20, 2));
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kInitialScalingSizeKey))
        item->SetValidator(new CDoubleValidator(1, 50, 2));
}

CFirstConstruction& OptionsFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

template <class T>
T* OwnChild(const CSmartObject* parent, const QString& name)
{
    return parent ? dynamic_cast<T*>(parent->GetChild(name)) : nullptr;
}

QStringList CheckedNames(const CQlxCBChoiceDlg* list)
{
    QStringList names;
    for (qint32 i = 0; i < list->GetChildCount(); ++i)
        if (const CQlxOptionItem* row = list->GetOptionAt(i); row && row->IsChecked())
            names << row->GetName();
    return names;
}

void CheckAgain(CQlxCBChoiceDlg* list, const QStringList& names)
{
    for (const QString& name : names)
        if (auto* row = dynamic_cast<CQlxOptionItem*>(list->GetChild(name)))
            row->SetChecked(true);
}

}  // namespace

QString CZV_TSNEAllPlots::ContoursName()
{
    return tr("Ostrel' Contours");
}

CZV_TSNEAllPlots::CZV_TSNEAllPlots()
{
    InitProperties();
}

CZV_TSNEAllPlots::CZV_TSNEAllPlots(const QString& name, const QString& description) : CAllPlots(name, description)
{
    InitProperties();
}

CZV_TSNEAllPlots::~CZV_TSNEAllPlots() = default;

void CZV_TSNEAllPlots::InitProperties()
{
    OptionsFirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetStringProperty(kUserNameKey, tr("General"), kSilent);
}

CZV_PlotParamTSNEGraph* CZV_TSNEAllPlots::GetDotsRenderer() const
{
    return m_dots ? m_dots : OwnChild<CZV_PlotParamTSNEGraph>(this, DotsName());
}

CZV_OstrelMapBuilder* CZV_TSNEAllPlots::GetMapBuilder() const
{
    return m_mapGraph;
}

CQlxCBChoiceDlg* CZV_TSNEAllPlots::MeasurementChoice() const
{
    return m_mapGraph ? m_mapGraph->FindMeasurementChoice() : nullptr;
}

CQlxCBChoiceDlg* CZV_TSNEAllPlots::CellTypeChoice() const
{
    return m_mapGraph ? m_mapGraph->FindCellTypeChoice() : nullptr;
}

// --- Children and links -----------------------------------------------------------------------------

void CZV_TSNEAllPlots::CreateChildren()
{
    CAllPlots::CreateChildren();
    auto* dots = OwnChild<CZV_PlotParamTSNEGraph>(this, DotsName());
    if (!dots) {
        dots = new CZV_PlotParamTSNEGraph(DotsName(), QString());
        dots->SetUserName(tr("Ostrel'"), kSilent);
        dots->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        AddChild(dots);
    }
    m_dots = dots;
    if (!GetChild(ContoursName())) {
        auto* contours = new CZV_PlotTSNEContours(ContoursName(), QString());
        contours->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        AddChild(contours);
    }
    if (!GetChild(ClassesName())) {
        auto* classes = new CZV_PlotOstrelClassifications(ClassesName(), QString());
        classes->SetUserName(tr("Groups"), kSilent);
        classes->SetBoolProperty(kSearchModeKey, false, kSilent);
        classes->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        AddChild(classes);
    }
}

void CZV_TSNEAllPlots::CreateAllCommunications()
{
    CSmartObject* parent = GetParentObject();
    m_mapGraph = dynamic_cast<CZV_TSNEGraph*>(parent ? parent->GetParentObject() : nullptr);
    RebuildMeasurementList(true, false);
    RebuildCellTypeList(false);
    CAllPlots::CreateAllCommunications();
}

// --- The choice lists -------------------------------------------------------------------------------

void CZV_TSNEAllPlots::RebuildCellTypeList(bool keepChecks)
{
    CZV_CellTypeMap* model = m_mapGraph ? m_mapGraph->GetModel() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    CQlxCBChoiceDlg* list = CellTypeChoice();
    if (!all || !list)
        return;
    all->RenumberCellTypes();
    const QStringList checked = keepChecks ? CheckedNames(list) : QStringList();
    list->RemoveChildren(false);
    list->SetSortMode(1);
    list->SetTextColumnCount(std::max(1, list->GetTextColumnCount()));
    list->SetTextColumnTitle(1, tr("ID"));
    if (CQlxOptionItem* row = list->AddOption(UnclassifiedRowName(), !keepChecks))
        row->SetText(1, QStringLiteral("0"));
    const CZV_CellType* waste = all->GetOtherEvents();
    for (qint32 i = 0; i < all->GetChildCount(); ++i) {
        CZV_CellType* cellType = all->GetCellTypeAt(i);
        if (!cellType || cellType == waste || !cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        const qint32 type = cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
        if (type != 0 && type != 2)
            continue;
        if (CQlxOptionItem* row = list->AddOption(cellType->GetStringProperty(kUserNameKey), !keepChecks && type == 0))
            row->SetText(1, QString::number(i + 1));
    }
    if (keepChecks)
        CheckAgain(list, checked);
}

void CZV_TSNEAllPlots::RebuildMeasurementList(bool rebuild, bool keepChecks)
{
    CZV_CellTypeMap* model = m_mapGraph ? m_mapGraph->GetModel() : nullptr;
    CSmartListMode* packet = model && model->GetListModeEngine() ? model->GetCurrentPacket() : nullptr;
    CQlxCBChoiceDlg* list = MeasurementChoice();
    CAllCommonParameters* database = packet && list ? model->GetParameterDatabase() : nullptr;
    if (!database)
        return;
    CRCGroup* transformed = packet->GetTransformed();
    CRCGroup* linear = packet->GetLinParams();
    const qint32 transformedCount = transformed ? transformed->GetChildCount() : 0;
    if (!rebuild) {
        for (qint32 i = 0; i < list->GetChildCount(); ++i) {
            CQlxOptionItem* row = list->GetOptionAt(i);
            if (!row || !row->IsChecked())
                continue;
            const auto* parameter = dynamic_cast<CCommonParameter*>(database->GetChild(row->GetName()));
            const QString lookup =
                parameter ? parameter->GetStringProperty(CCommonParameter::kLookupParamNameKey) : QString();
            if (!parameter || CRCGroup::FindChildIndex(transformed, lookup) < 0)
                row->SetChecked(false);
        }
        return;
    }
    const qint32 offered = std::min(linear ? linear->GetChildCount() : 0, transformedCount);
    const QStringList checked = keepChecks ? CheckedNames(list) : QStringList();
    list->RemoveChildren(false);
    for (qint32 i = 0; i < offered; ++i) {
        const CDumbObject* column = transformed->GetChildAt(i);
        const CCommonParameter* parameter = column ? database->FindParameter(column->GetName()) : nullptr;
        if (!parameter)
            continue;
        const bool check = !keepChecks && parameter->GetBoolProperty(CCommonParameter::kUsedKey);
        if (CQlxOptionItem* row = list->AddOption(parameter->GetName(), check))
            row->SetStringProperty(kUserNameKey, parameter->GetStringProperty(kUserNameKey), kSilent);
    }
    if (keepChecks)
        CheckAgain(list, checked);
}

void CZV_TSNEAllPlots::SetCellTypeChosen(CZV_CellType* cellType, bool chosen)
{
    CQlxCBChoiceDlg* list = CellTypeChoice();
    auto* row = list && cellType ? dynamic_cast<CQlxOptionItem*>(list->GetChild(cellType->GetStringProperty(kUserNameKey)))
                                 : nullptr;
    if (row)
        row->SetChecked(chosen);
}

bool CZV_TSNEAllPlots::IsCellTypeChosen(CZV_CellType* cellType) const
{
    CQlxCBChoiceDlg* list = CellTypeChoice();
    const auto* row =
        list && cellType ? dynamic_cast<CQlxOptionItem*>(list->GetChild(cellType->GetStringProperty(kUserNameKey)))
                         : nullptr;
    return row && row->IsChecked();
}

void CZV_TSNEAllPlots::SetMeasurementChosen(const QString& name, bool chosen)
{
    CQlxCBChoiceDlg* list = MeasurementChoice();
    if (auto* row = list ? dynamic_cast<CQlxOptionItem*>(list->GetChild(name)) : nullptr)
        row->SetChecked(chosen);
}

// --- Actions and reactions --------------------------------------------------------------------------

void CZV_TSNEAllPlots::Confirm(const QString& text) const
{
    CPromptService::TimedMessage message;
    message.text = text;
    message.seconds = 3;
    message.parent = const_cast<CZV_TSNEAllPlots*>(this)->GetMainWindow();
    CPromptService::Instance().ShowTimedMessage(message);
}

void CZV_TSNEAllPlots::ChooseFrom(CQlxCBChoiceDlg* list)
{
    if (!m_mapGraph || !list)
        return;
    if (list->Edit(true, m_mapGraph) == 1)
        m_mapGraph->RescaleAxes();
}

void CZV_TSNEAllPlots::OnActionProperty(qint32 propertyId)
{
    switch (propertyId) {
    case kInitAllPlotsKey:
        RebuildMeasurementList(true, false);
        Confirm(tr("Measurement list rebuilt.  "));
        return;
    case kEditAllPlotsKey:
        ChooseFrom(MeasurementChoice());
        return;
    case kEditAllCellTypesKey:
        ChooseFrom(CellTypeChoice());
        return;
    case kInitAllCellTypesKey:
        RebuildCellTypeList(false);
        Confirm(tr("Cell type list rebuilt.  "));
        return;
    case kEditOstrelManagerKey:
        if (CSmartOstrelManager* manager = m_mapGraph ? m_mapGraph->FindOstrelManager() : nullptr)
            manager->Edit(true, m_mapGraph);
        return;
    case kInitOstrelManagerKey:
        if (!m_mapGraph)
            return;
        if (CSmartOstrelManager* manager = m_mapGraph->FindOstrelManager())
            manager->ResetLibrary();
        Confirm(tr("Group Classification System Initialized.  "));
        return;
    default:
        CAllPlots::OnActionProperty(propertyId);
    }
}

void CZV_TSNEAllPlots::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kPlotsBackgroundColorKey && m_engine && !(control && control->toInt() == kNotifyLoaded)) {
        if (CZV_PlotParamTSNEGraph* dots = GetDotsRenderer())
            dots->SetUIntProperty(CZV_PlotParamTSNEGraph::kOutlierColorKey,
                                   CColorPalette::InvertColor(GetUIntProperty(kPlotsBackgroundColorKey)),
                                   kNotifyPartnersOnly);
    }
    CAllPlots::OnPropertyChanged(packet);
}

void CZV_TSNEAllPlots::RunGraphPasses()
{
    if (!m_mapGraph)
        return;
    m_mapGraph->RefreshPlotData();
    m_mapGraph->ProcessPlotEvents();
    m_mapGraph->FinishPlotData();
}

void CZV_TSNEAllPlots::ReservedHook48(bool flag)
{
    if (flag)
        RunGraphPasses();
}

void CZV_TSNEAllPlots::OnCanvasResized(const QRectF& oldRect, const QRectF& newRect)
{
    Q_UNUSED(oldRect)
    Q_UNUSED(newRect)
    if (GetGraphWidget() && !CArchive::IsArchiveActive())
        RunGraphPasses();
}

void CZV_TSNEAllPlots::BuildPages(bool withAlt)
{
    ClearProperties();
    const QColor grey(0xA0, 0xA0, 0xA4);
    const auto page = [&](const QString& title) { AddNamedProperty(title, QColor(), grey); };
    const auto rows = [&](std::initializer_list<qint32> keys, CPropertyManager* owner, bool readOnly) {
        for (qint32 key : keys)
            AddProperty(key, readOnly ? CEditPropertyItem::Locked : CEditPropertyItem::Unlocked,
                        CEditPropertyItem::PropertyRow, owner);
    };
    page(tr("Graphics"));
    rows({kPlotsBackgroundColorKey, kShowXGridLinesKey, kShowYGridLinesKey, kGridLineWidthKey, kGridLineStyleKey,
          kGridColorKey, kGridOnTopKey, kPercentMarginKey, kDrawLegendKey, kInitialScalingSizeKey,
          kShowSelectedNodeLabelsKey, kLabelFontKey},
         nullptr, false);
    page(tr("Measurements and Cell Types"));
    for (const auto& [key, text] : {std::pair{kEditAllPlotsKey, tr("Measurements")},
                                    std::pair{kEditAllCellTypesKey, tr("Cell Types")}})
        if (CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow))
            item->name = text;
    for (qint32 key : {kInitAllPlotsKey, kInitAllCellTypesKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
    CSmartTSNE* engine = m_engine;
    if (!engine)
        return;
    page(tr("Ostrel Options"));
    rows({CSmartTSNE::kMaxEventsKey, CSmartTSNE::kPercentNeighborhoodKey}, engine, false);
    rows({CSmartTSNE::kNeighborhoodSizeKey}, engine, true);
    rows({CSmartTSNE::kEventProbNormalizationKey}, engine, false);
    if (withAlt) {
        rows({CSmartTSNE::kOutlierNumNNKey, CSmartTSNE::kMultidimensionalCauchyKey, CSmartTSNE::kThetaKey,
              CSmartTSNE::kEntropyKey, CSmartTSNE::kPerplexityKey, CSmartTSNE::kMomentumKey,
              CSmartTSNE::kFinalMomentumKey},
             engine, false);
        page(tr("Low-Level Ostrel Setup"));
        rows({CSmartTSNE::kMultipleProcessorsOptionKey, CSmartTSNE::kThreadPriorityKey}, engine, false);
        rows({CSmartTSNE::kNumberOfProcessorsKey}, engine, true);
        rows({CSmartTSNE::kMaxIterKey, CSmartTSNE::kNotificationUpdateIntervalKey, CSmartTSNE::kGraphUpdateIntervalKey,
              CSmartTSNE::kInitialProbMultiplierKey, CSmartTSNE::kUseRealProbIterKey,
              CSmartTSNE::kRandomInitializationKey, CSmartTSNE::kRandSeedKey, CSmartTSNE::kNormalDistributionKey,
              CSmartTSNE::kTemplateSpotSizeKey, CSmartTSNE::kStandardizedNormalizationKey, CSmartTSNE::kScaleDownKey,
              CSmartTSNE::kCauchyXScaleKey, CSmartTSNE::kCauchyYScaleKey, CSmartTSNE::kLogCauchyKey,
              CSmartTSNE::kEtaFactorKey},
             engine, false);
    }
    page(tr("Ostrel Results"));
    rows({CSmartTSNE::kFinalErrorKey, CSmartTSNE::kInfoLostKey, CSmartTSNE::kR2Key, CSmartTSNE::kTotalTimeKey,
          CSmartTSNE::kInterpolationTimeKey},
         engine, true);
    rows({kClusteringIndexKey, kBetaClusteringIndexKey}, nullptr, true);
    if (withAlt)
        rows({CSmartTSNE::kQtoPRatioKey, CSmartTSNE::kSimilarityTimeKey, CSmartTSNE::kSymmetryTimeKey,
              CSmartTSNE::kAverageIterationTimeKey},
             engine, true);
}

void CZV_TSNEAllPlots::SetupTabEditor(CTabEditProperties* editor)
{
    CAllPlots::SetupTabEditor(editor);
    BuildPages(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    if (editor)
        editor->SetExtraObject(this, true);
}

QString CZV_TSNEAllPlots::GetDescription()
{
    return tr("This set of properties appears on a tab in the dialog used            for editing a Ostrel graph. You "
              "can view and edit these properties            by double-clicking a Ostrel plot area or right-clicking a "
              "Ostrel plot            and choosing Edit Graphics.");
}

QPixmap CZV_TSNEAllPlots::GetClassIcon()
{
    return zv::ClassIcon<CZV_TSNEAllPlots>([] { return QPixmap(); });
}
