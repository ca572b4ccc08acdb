// The cell type's results after an analysis: its selection fidelity and its information section
// (main settings and results, a label and two spread figures per measurement, the current values
// of the definition points), and the running statistics kept across a batch of files.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Information/CAllInformation.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"


namespace {

using EP = CZV_CellTypeParameter;
constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;

// The values of a definition point in child order.
QList<CZV_Value*> ValuesOf(const CZV_ParameterDefinitionPoint* point)
{
    QList<CZV_Value*> values;
    for (qint32 i = 0; i < point->GetChildCount(); ++i) {
        if (auto* value = dynamic_cast<CZV_Value*>(point->GetChildAt(i)))
            values.append(value);
    }
    return values;
}

}  // namespace

void CZV_CellType::UpdateTableStatistics()
{
    if (m_table)
        m_table->UpdateStatistics();
}

void CZV_CellType::ReleaseClassificationData()
{
    if (m_table)
        m_table->ReleaseAnalysis();
}

void CZV_CellType::AddInformationSection(const QString& name)
{
    if (!m_informationSections.contains(name))
        m_informationSections.append(name);
}

QString CZV_CellType::MeasurementLabelName(const CZV_CellTypeParameter* profile) const
{
    return GetName() + QLatin1Char('_') + (profile ? profile->GetName() : QString()) + QStringLiteral("_Label");
}

QString CZV_CellType::GetPhenotypeText() const
{
    QString text;
    for (const CZV_CellTypeParameter* profile : GetProfiles()) {
        if (!profile->GetBoolProperty(EP::kEnableParameterKey) ||
            profile->GetBoolProperty(EP::kDisableParameterOverrideKey) ||
            profile->GetIntProperty(EP::kProfileTypeKey) == 0 || !profile->GetBoolProperty(EP::kUseForClassifyingKey))
            continue;
        const QString phenotype = profile->GetStringProperty(EP::kParameterPhenotypeKey);
        if (!phenotype.isEmpty())
            text += QLatin1Char(' ') + phenotype;
    }
    return text;
}

void CZV_CellType::ComputeStatistics()
{
    if (m_table)
        m_table->UnlockAnalysis();

    CSmartObject* modelObject = CZV_ModelDocumentMarks::FindModel(this);
    CSmartObject* application = modelObject ? modelObject->GetParentObject() : nullptr;
    auto* engine = application ? dynamic_cast<CListModeEngine*>(application->GetChild(QStringLiteral("ListModeEngine")))
                               : nullptr;
    if (CLMGroup* gates = engine ? engine->GetGateStateGroup() : nullptr) {
        const qint32 index = GetGateIndex();
        if (CDumbObject* gate = index >= 0 ? gates->GetChildAt(index) : nullptr)
            gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kMode);
    }

    // Automatic analyses and fitting passes publish nothing, nor does a quiet classification.
    const auto* model = dynamic_cast<CZV_CellTypeMap*>(modelObject);
    if (!model || !model->Flags().updateInformation || model->Flags().quiet)
        return;

    const qint32 events = GetIntProperty(kCellTypeTotalEventsKey);
    if (events > 0)
        SetDoubleProperty(kCellTypeSelectionFidelityKey, 100.0 * GetCellTypeShareTotal() / events, kMode);

    const QString section = GetName();
    AddInformationSection(section);
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    // Every value goes to the one section of the cell type, looked up once.
    CInfoSection* holder = information->FindOrCreateSection(section);
    auto add = [&](CPropertyManager* object, qint32 key, const QString& name = QString()) {
        information->AddPropertyInformationIn(holder, object, key, section, name);
    };
    add(this, kUserNameKey);
    information->AddInformationIn(holder, section + QStringLiteral("_Phenotype"), GetPhenotypeText(), section,
                                  QString());
    add(this, kStateResolutionKey);
    add(this, kStateDynamicRangeKey);
    add(this, kDegreeOfUniformityKey, section + QStringLiteral("_Degree of Uniformity"));
    for (const qint32 key :
         {kCellTypePercentKey, kExclusionProbabilityKey, kInclusionProbabilityThresholdKey, kCellTypeTotalEventsKey,
          kStateIndexRCSKey, kCellTypeSelectionFidelityKey, kStateIndexFidelityKey, kStateIndexLabelKey,
          kCellTypeGateOnKey, kCellTypeGateExpressionKey, kCorrelationChiSquareKey, kRelativeEventsSynthesizedKey,
          kExclusionChiSquareThresholdKey})
        add(this, key);

    for (CZV_CellTypeParameter* profile : GetEnabledProfiles()) {
        const QString base = section + QLatin1Char('_') + profile->GetName();
        add(profile, EP::kAverageObsCVKey, base + QStringLiteral("_AverageObsCV"));
        add(profile, EP::kAverageObsSDKey, base + QStringLiteral("_AverageObsSD"));
        information->AddInformationIn(holder, MeasurementLabelName(profile), profile->GetAbbreviation(), section,
                                      QStringLiteral("Measurement label"));
        if (!profile->GetBoolProperty(EP::kDefinitionPointInformationKey))
            continue;
        for (qint32 j = 0; j < profile->GetPointCount(); ++j) {
            const CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(j);
            if (!point)
                continue;
            for (CZV_Value* value : ValuesOf(point))
                add(value, CZV_Value::kCurrentValueKey,
                    base + QLatin1Char('_') + point->GetName() + QLatin1Char('_') +
                        value->GetStringProperty(kUserNameKey));
        }
    }
    if (CSmartObject* holder = information->FindSection(section))
        holder->SetStringProperty(kValueKey, GetStringProperty(kUserNameKey), kMode);
}

bool CZV_CellType::UpdateTrackedStatistics(qint32 fileId)
{
    bool added = false;
    auto status = [this](const QString& text) {
        ShowStatusText(text);
    };
    for (CZV_CellTypeParameter* profile : GetProfiles()) {
        if (profile->GetBoolProperty(EP::kEnableParameterKey) && profile->GetBoolProperty(EP::kMatchStatusKey) &&
            !profile->GetBoolProperty(EP::kDisableParameterOverrideKey)) {
            for (qint32 j = 0; j < profile->GetPointCount(); ++j) {
                if (const CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(j)) {
                    for (CZV_Value* value : ValuesOf(point))
                        added = value->AddToStatistics(fileId) || added;
                }
            }
        } else {
            status(tr("Stats Not Updated: Expression Profile not enabled or match status not on. [") +
                   profile->GetStringProperty(kUserNameKey) + QLatin1Char(']'));
        }
    }
    if (const CZV_AllCellTypeZones* stages = GetAllCellTypeZones()) {
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (!stage)
                continue;
            if (stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey)) {
                stage->AddRunningStatisticsValue(fileId);
                added = true;
            } else {
                status(tr("Stats Not Updated: Stage not active. [") + stage->GetStringProperty(kUserNameKey) +
                       QLatin1Char(']'));
            }
        }
    }
    return added;
}
