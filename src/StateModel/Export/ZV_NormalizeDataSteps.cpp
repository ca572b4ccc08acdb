// The steps of the normalisation: the candidate measurements, the choice dialog's options, the
// targets, the best betas of the current file, the report, and the transforms the model's FCS
// export maps each normalised column through.

#include "StateModel/Export/ZV_NormalizeData.h"

#include "Analysis/CHistogramAnalyses.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "StateModel/Export/NormalizeKernels.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QCoreApplication>

using Normalize = CZV_NormalizeData;

ZV_REGISTER_ACTION(CZV_NormalizeData, "NormalizeData", CRegisterAction::USER,
                   QCoreApplication::translate("CZV_NormalizeData",
                                               "Attempt to normalize the data (e.g. NormalizeData(); )"),
                   ZV_ACTION_HANDLER(CZV_NormalizeData, DoNormalizeData));

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kNotifyLoaded = 4;
constexpr qint32 kVLog = 4;
const QString kSection = QStringLiteral("NormalizationSystem");

QString Fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

qint32 TransformType(const CSmartTransform* transform)
{
    return transform ? transform->GetIntProperty(CSmartTransform::kTransformTypeKey) : -1;
}

}  // namespace

double ApplyNormalizationTransforms(const NormalizationTransforms* transforms, double value)
{
    if (!transforms)
        return value;
    return zv::normalize::MapValue(transforms->first, transforms->second, value);
}

// --- Children and neighbours -----------------------------------------------------------------------

CZV_NormalizeData::~CZV_NormalizeData()
{
    ClearTransforms();
}

std::unique_ptr<CModelDocumentAccess> CZV_NormalizeData::Model() const
{
    return CModelDocumentAccess::For(GetParentObject());
}

CQlxCBChoiceDlg* CZV_NormalizeData::GetChoiceDialog() const
{
    return dynamic_cast<CQlxCBChoiceDlg*>(GetChild(QStringLiteral("Choose Normalization Measurements")));
}

CSmartObject* CZV_NormalizeData::GetAnalyses() const
{
    return dynamic_cast<CSmartObject*>(GetChild(QStringLiteral("All Hist Analyses")));
}

CHistogramAnalyses* CZV_NormalizeData::FindAnalysis(const QString& lookupName) const
{
    const CSmartObject* analyses = GetAnalyses();
    return analyses ? dynamic_cast<CHistogramAnalyses*>(analyses->GetChild(lookupName)) : nullptr;
}

void CZV_NormalizeData::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChoiceDialog()) {
        auto* dialog = new CQlxCBChoiceDlg(QStringLiteral("Choose Normalization Measurements"), QString());
        dialog->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        dialog->SetWindowTitle(tr("Choose Measurements"));
        dialog->SetPrompt(tr("Choose the measurements you want to normalize. "));
        dialog->SetNamesColumnTitle(tr("Measurements"));
        dialog->SetCheckColumnTitle(tr("Normalize"));
        dialog->SetTextColumnTitle(1, tr("Target Value"));
        dialog->SetTextColumnTitle(2, tr("Current Value"));
        dialog->SetTextColumnCount(2);
        if (!AddChild(dialog))
            delete dialog;
    }
    if (!GetAnalyses()) {
        auto* made = CIdentificationSystem::CreateObject(
            CIdentificationSystem::ClassNameToId(QStringLiteral("CZV_AllHistogramAnalyses")));
        auto* analyses = dynamic_cast<CSmartObject*>(made);
        if (!analyses) {
            delete made;
            analyses = new CSmartObject(QStringLiteral("All Hist Analyses"), QString());
        }
        analyses->SetStringProperty(kNameKey, QStringLiteral("All Hist Analyses"), kSilent);
        analyses->SetStringProperty(kUserNameKey, QStringLiteral("All Hist Analyses"), kSilent);
        analyses->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        if (!AddChild(analyses))
            delete analyses;
    }
}

void CZV_NormalizeData::CreateAllCommunications()
{
    // The model document is the parent, reached through CModelDocumentAccess whenever it is
    // needed, so that a document replaced under the object is never held on to.
    CSmartObject::CreateAllCommunications();
}

// --- 1. The measurement lists -----------------------------------------------------------------------

qint32 CZV_NormalizeData::BuildMeasurementLists()
{
    const auto model = Model();
    CListModeEngine* engine = model ? model->Engine() : nullptr;
    const CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    CAllCommonParameters* database = model ? model->ParameterDatabase() : nullptr;
    if (!linear || !database || !model->CurrentPacket())
        return kMissing;
    if (linear->GetColumnCount() == 0)
        return kNoCandidates;
    m_lookupNames.clear();
    QStringList display;
    for (qint32 i = 0; i < linear->GetColumnCount(); ++i) {
        const CLinearParam* column = linear->GetColumn(i);
        const QString lookup = column ? column->GetStringProperty(CGroupChild::kLookupNameKey) : QString();
        const CCommonParameter* entry = database->FindParameter(lookup);
        m_lookupNames.append(lookup);
        display.append(entry ? entry->GetStringProperty(kUserNameKey) : lookup);
    }
    zv::normalize::Candidates candidates = zv::normalize::SortCandidates(display);
    m_displayNames = candidates.sortedNames;
    m_candidates = std::move(candidates.firstIndex);
    return kDone;
}

// --- 2. The options -------------------------------------------------------------------------------

qint32 CZV_NormalizeData::UpdateMeasurementOptions(bool add)
{
    if (m_candidates.empty())
        return kNoCandidates;
    CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    const auto model = Model();
    CAllCommonParameters* database = model ? model->ParameterDatabase() : nullptr;
    if (!dialog || !database || !GetAnalyses())
        return kMissing;
    for (std::size_t k = 0; k < m_candidates.size(); ++k) {
        const QString lookup = m_lookupNames.value(m_candidates[k]);
        auto* option = dynamic_cast<CQlxOptionItem*>(dialog->GetChild(lookup));
        const CHistogramAnalyses* analysis = FindAnalysis(lookup);
        if (option) {
            const CSmartTransform* label = analysis ? analysis->GetTransformLabel() : nullptr;
            option->SetStringProperty(CQlxOptionItem::kQlxStrField1Key,
                                      Fixed3(label ? label->GetDoubleProperty(CSmartTransform::kVLogBetaKey) : 0.0),
                                      kWhenFlagged);
            option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key,
                                      Fixed3(label ? analysis->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey) : 0.0),
                                      kWhenFlagged);
            continue;
        }
        if (!add)
            continue;
        const CCommonParameter* entry = database->FindParameter(lookup);
        const bool ticked = entry && entry->GetBoolProperty(CCommonParameter::kUsedKey) &&
                            TransformType(entry->GetNewLinearTransform()) == kVLog;
        // A second candidate of the same display name points at the first one's option.
        option = dialog->AddOption(lookup, ticked);
        if (!option)
            continue;
        option->SetStringProperty(kUserNameKey, m_displayNames.value(qsizetype(k)), kSilent);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField1Key, Fixed3(0.0), kSilent);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key, Fixed3(0.0), kSilent);
    }
    return kDone;
}

// --- 3. The targets --------------------------------------------------------------------------------

qint32 CZV_NormalizeData::SetTargetValues()
{
    CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    const auto model = Model();
    CAllCommonParameters* database = model ? model->ParameterDatabase() : nullptr;
    CSmartObject* analyses = GetAnalyses();
    if (!dialog || dialog->GetChildCount() == 0 || !database || !analyses)
        return kMissing;
    if (m_lookupNames.isEmpty())
        BuildMeasurementLists();
    analyses->RemoveChildren(false);
    // Each option stands for the measurement its name looks up, whatever its place in the dialog.
    for (CDumbObject* child : dialog->GetChildren()) {
        auto* option = dynamic_cast<CQlxOptionItem*>(child);
        if (!option || !m_lookupNames.contains(option->GetName()))
            continue;
        const QString lookup = option->GetName();
        const CCommonParameter* entry = database->FindParameter(lookup);
        CSmartTransform* transform = entry ? entry->GetNewLinearTransform() : nullptr;
        if (!transform || !option->GetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey))
            continue;
        if (TransformType(transform) != kVLog) {
            option->SetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey, false, kWhenFlagged);
            continue;
        }
        auto* analysis = new CHistogramAnalyses(lookup);
        if (!analyses->AddChild(analysis)) {
            delete analysis;
            continue;
        }
        analysis->SetTransform(transform);
        analysis->SetDoubleProperty(CHistogramAnalyses::kLowBndKey,
                                    analysis->GetDoubleProperty(CHistogramAnalyses::kThresholdKey), kSilent);
        analysis->SetDoubleProperty(CHistogramAnalyses::kHighBndKey, 100.0, kSilent);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField1Key,
                                  Fixed3(transform->GetDoubleProperty(CSmartTransform::kVLogBetaKey)), kWhenFlagged);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key, Fixed3(0.0), kWhenFlagged);
    }
    if (UpdateHistogramAnalyses(1) == kNoEvents)
        CPromptService::TimedPopup(tr("No events detected.  To set targets you need to have a fitted document."), 3,
                                   GetMainWindow());
    m_changed = true;
    return kDone;
}

// --- 4. The reference population ---------------------------------------------------------------------

qint32 CZV_NormalizeData::UpdateHistogramAnalyses(qint32 mode)
{
    const auto model = Model();
    CListModeEngine* engine = model ? model->Engine() : nullptr;
    const CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    if (!linear)
        return kMissing;
    if (linear->GetColumnCount() == 0)
        return kNoCandidates;
    CSmartListMode* packet = model->CurrentPacket();
    if (!engine->GetTransformedParamGroup() || !packet)
        return kMissing;
    const qint32 rows = packet->GetUsedRows();
    if (rows < 1)
        return kNoEvents;
    CRCGroup* transformed = packet->GetTransformed();
    if (!transformed)
        return kMissing;
    if (transformed->GetChildCount() < qint32(m_candidates.size()))
        return kTooFewColumns;
    CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    const CSmartObject* analyses = GetAnalyses();
    if (!dialog || !analyses)
        return kMissing;
    if (mode == 1 && analyses->GetChildCount() == 0) {
        CPromptService::TimedPopup(tr("There are currently no selected markers for normalization.  Click on Choose... "
                                      "and choose which markers to normalize."),
                                   3, GetMainWindow());
        return kMissing;
    }
    SetStringProperty(kTargetFileKey, model->CurrentFileName(), kWhenFlagged);
    if (mode != 1 && !GetBoolProperty(kOnKey))
        return kDone;

    const qint32 reference = GetIntProperty(kReferenceCellTypeKey);
    const bool exclude = GetIntProperty(kReferenceModesKey) == 1;
    CRowColumn::RowTable table = packet->LockData();
    if (!table)
        return kMissing;
    const qint32 linearGroup = packet->GetLinParamsIndex();
    const qint32 transformedGroup = packet->GetTransformedIndex();
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const CRCGroup* linearValues = packet->GetLinParams();
    const qint32 linearColumns = linearValues ? linearValues->GetChildCount() : 0;
    for (qint32 i = 0; i < m_lookupNames.size() && i < linearColumns && linearGroup >= 0; ++i) {
        const QString lookup = m_lookupNames[i];
        CHistogramAnalyses* analysis = FindAnalysis(lookup);
        CSmartTransform* label = analysis ? analysis->GetTransformLabel() : nullptr;
        if (TransformType(label) != kVLog)
            continue;
        QList<double> values;
        values.reserve(rows);
        for (qint32 r = 0; r < rows; ++r) {
            if (reference != 0) {
                const qint32 cellType =
                    cellTypeColumn >= 0 ? qint32(reinterpret_cast<const float*>(table[r][transformedGroup])[cellTypeColumn])
                                        : 0;
                if ((cellType == reference) == exclude)
                    continue;
            }
            values.append(reinterpret_cast<const float*>(table[r][linearGroup])[i]);
        }
        CHistogramAnalyses working(QStringLiteral("Working"));
        working.CreateChildren();
        working.SetDoubleProperty(CHistogramAnalyses::kLowBndKey, analysis->GetDoubleProperty(CHistogramAnalyses::kLowBndKey),
                                  kSilent);
        working.SetDoubleProperty(CHistogramAnalyses::kHighBndKey,
                                  analysis->GetDoubleProperty(CHistogramAnalyses::kHighBndKey), kSilent);
        auto* option = dynamic_cast<CQlxOptionItem*>(dialog->GetChild(lookup));
        if (mode == 1) {
            working.SetData(values, label);
            // The analysis keeps its name and its transform and takes the working histogram.
            CSmartTransform kept;
            kept.CopyTransform(label);
            analysis->CopyFrom(&working);
            analysis->SetStringProperty(kNameKey, lookup, kSilent);
            analysis->SetStringProperty(kUserNameKey, lookup, kSilent);
            analysis->SetTransform(&kept);
            analysis->SetDoubleProperty(CHistogramAnalyses::kBestBetaKey, 0.0, kSilent);
            if (option)
                option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key,
                                          Fixed3(label->GetDoubleProperty(CSmartTransform::kVLogBetaKey)), kWhenFlagged);
        } else {
            working.SetTransform(label);
            analysis->FindBestBeta(values, &working, false);
            if (option)
                option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key,
                                          Fixed3(analysis->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey)),
                                          kWhenFlagged);
        }
    }
    packet->UnlockData();
    return kDone;
}

// --- 5. The command ---------------------------------------------------------------------------------

qint32 CZV_NormalizeData::NormalizeData()
{
    if (const qint32 status = BuildMeasurementLists(); status != kDone)
        return status;
    CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    if (!dialog)
        return kMissing;
    dialog->SetTextColumnCount(2);
    if (const qint32 status = UpdateMeasurementOptions(false); status != kDone)
        return status;
    if (!Model())
        return kMissing;
    UpdateHistogramAnalyses(0);
    ReportToInformation();
    return kDone;
}

void CZV_NormalizeData::DoNormalizeData(CDataTransfer* packet)
{
    const qint32 status = NormalizeData();
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), status);
}

// --- 6. The export's transforms ---------------------------------------------------------------------

const NormalizationTransforms* CZV_NormalizeData::CreateTransforms(qint32 index)
{
    ClearTransforms();
    if (index < 0 || index >= m_lookupNames.size())
        return nullptr;
    const CHistogramAnalyses* analysis = FindAnalysis(m_lookupNames[index]);
    const double beta = analysis ? analysis->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey) : 0.0;
    CSmartTransform* label = analysis ? analysis->GetTransformLabel() : nullptr;
    if (!label || !(beta > 0.0))
        return nullptr;
    m_target = label;
    const CTransformation* toTarget = m_target->AcquireTransformation();
    m_best = std::make_unique<CSmartTransform>();
    m_best->CopyTransform(label);
    m_best->SetDoubleProperty(CSmartTransform::kVLogBetaKey, beta, kWhenFlagged);
    const CTransformation* fromBest = m_best->AcquireTransformation();
    m_pair = std::make_unique<NormalizationTransforms>(fromBest, toTarget);
    return m_pair.get();
}

void CZV_NormalizeData::ClearTransforms()
{
    if (m_best && m_pair && m_pair->first)
        m_best->ReleaseTransformation();
    if (m_target && m_pair && m_pair->second)
        m_target->ReleaseTransformation();
    m_pair.reset();
    m_best.reset();
    m_target = nullptr;
}

// --- 7. The report ----------------------------------------------------------------------------------

void CZV_NormalizeData::ReportToInformation()
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    for (const qint32 key :
         {kOnKey, kReferenceCellTypeNameKey, kMonitorCellTypeNameKey, kReferenceModesKey, kTargetFileKey})
        information->AddPropertyInformation(this, key, kSection, QString());
    const CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    for (CDumbObject* child : dialog ? dialog->GetChildren() : QList<CDumbObject*>()) {
        const auto* option = dynamic_cast<const CQlxOptionItem*>(child);
        if (!option || !option->GetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey))
            continue;
        const QString name = option->GetStringProperty(kUserNameKey);
        information->AddInformation(name + QStringLiteral("_TargetValue"),
                                    option->GetStringProperty(CQlxOptionItem::kQlxStrField1Key), kSection, QString());
        information->AddInformation(name + QStringLiteral("_CurrentValue"),
                                    option->GetStringProperty(CQlxOptionItem::kQlxStrField2Key), kSection, QString());
    }
}

// --- 8. The cell types' names ------------------------------------------------------------------------

qint32 CZV_NormalizeData::UpdateCellTypeName(qint32 indexKey, qint32 nameKey)
{
    const auto model = Model();
    if (!model)
        return kMissing;
    const qint32 index = GetIntProperty(indexKey);
    QString name;
    if (index == 0)
        name = tr("All Cell Types");
    else if (index >= 1 && index <= model->CellTypeCount())
        name = model->CellTypeAt(index - 1) ? model->CellTypeAt(index - 1)->GetName() : QString();
    SetStringProperty(nameKey, name, kWhenFlagged);
    return kDone;
}

qint32 CZV_NormalizeData::UpdateReferenceCellTypeName()
{
    return UpdateCellTypeName(kReferenceCellTypeKey, kReferenceCellTypeNameKey);
}

qint32 CZV_NormalizeData::UpdateMonitorCellTypeName()
{
    return UpdateCellTypeName(kMonitorCellTypeKey, kMonitorCellTypeNameKey);
}

void CZV_NormalizeData::RebuildCellTypeChoices()
{
    const auto model = Model();
    if (!model)
        return;
    QStringList items{tr("All Cell Types")};
    for (qint32 i = 0; i < model->CellTypeCount(); ++i) {
        const CDumbObject* cellType = model->CellTypeAt(i);
        items.append(cellType ? cellType->GetStringProperty(kUserNameKey) : QString());
    }
    for (const qint32 key : {kReferenceCellTypeKey, kMonitorCellTypeKey}) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (!descriptor)
            continue;
        if (auto* editor = dynamic_cast<CPropertyChoices*>(descriptor->GetEditor()))
            editor->SetItems(items);
        else
            descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(items, false, true));
    }
}

// --- The object's life ------------------------------------------------------------------------------

void CZV_NormalizeData::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!id || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 key = id->toInt();
    if (key == kOnKey) {
        m_changed = true;
    } else if (key == kReferenceCellTypeKey) {
        UpdateReferenceCellTypeName();
        NormalizeData();
        m_changed = true;
    } else if (key == kMonitorCellTypeKey) {
        UpdateMonitorCellTypeName();
        NormalizeData();
        m_changed = true;
    } else if (key == kReferenceModesKey) {
        NormalizeData();
        m_changed = true;
    }
}

void CZV_NormalizeData::OnActionProperty(qint32 key)
{
    CQlxCBChoiceDlg* dialog = GetChoiceDialog();
    CSmartObject* analyses = GetAnalyses();
    if (key == kSelectMeasurementsKey) {
        if (dialog)
            dialog->Edit(true, nullptr);
    } else if (key == kInitializeMeasurementsKey) {
        if (!analyses)
            return;
        analyses->RemoveChildren(false);
        BuildMeasurementLists();
        if (dialog) {
            dialog->RemoveChildren(false);
            dialog->SetTextColumnCount(2);
            UpdateMeasurementOptions(true);
            m_changed = true;
        }
    } else if (key == kUpdateTargetsKey) {
        SetTargetValues();
    } else if (key == kNormalizeDataKey) {
        NormalizeData();
    } else if (key == kInspectDataKey) {
        if (analyses)
            analyses->Edit(true, nullptr);
    } else if (key == kInitializeDataKey) {
        RemoveChildren(false);
        CreateChildren();
        for (const qint32 shown : {kOnKey, kReferenceCellTypeKey, kReferenceCellTypeNameKey, kReferenceModesKey,
                                   kMonitorCellTypeKey, kMonitorCellTypeNameKey, kInitializeMeasurementsKey,
                                   kSelectMeasurementsKey, kUpdateTargetsKey, kTargetFileKey, kInitializeDataKey,
                                   kNormalizeDataKey, kInspectDataKey}) {
            if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(shown))
                SetVariantProperty(shown, descriptor->defaultValue, kWhenFlagged);
        }
    } else {
        CSmartObject::OnActionProperty(key);
    }
}

void CZV_NormalizeData::PrepareForEdit()
{
    CSmartObject::PrepareForEdit();
    if (BuildMeasurementLists() != kDone)
        return;
    if (CQlxCBChoiceDlg* dialog = GetChoiceDialog())
        dialog->SetTextColumnCount(2);
    UpdateMeasurementOptions(false);
}

void CZV_NormalizeData::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    RebuildCellTypeChoices();
    m_changed = false;
}

void CZV_NormalizeData::OnEditFinished()
{
    CSmartObject::OnEditFinished();
    const auto model = Model();
    if (!model)
        return;
    UpdateReferenceCellTypeName();
    UpdateMonitorCellTypeName();
    if (m_changed && !model->TemplateName().isEmpty() &&
        CPromptService::Question(GetMainWindow(), tr("Save Template"), tr("Do you want to save the model template?")) ==
            CPromptService::Yes)
        Submit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");"));
}

void CZV_NormalizeData::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    if (storedVersion == 0)
        SetBoolProperty(kOnKey, false, kWhenFlagged);
    else if (storedVersion == 1) {
        if (CQlxCBChoiceDlg* dialog = GetChoiceDialog())
            dialog->RemoveChildren(false);
    }
}
