// The parameter database and the list-mode engine's columns: column i of the compensated and of
// the transformed group belong to one measurement; below the number n of linear columns it is
// linear column i, above it calculated-linear column i - n.  Also the measurement table export.

#include "CommonParameterSystem/CAllCommonParameters.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCompensatedParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QSaveFile>

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kParameterIdentifierKey = zv::KeyIdOf("ParameterIdentifier");

}  // namespace

CListModeEngine* CAllCommonParameters::GetEngine() const
{
    return m_engineAddress ? ::FindLiveObject<CListModeEngine>(m_engineAddress) : nullptr;
}

// --- The engine's parameter source -----------------------------------------------------------------

CSmartObject* CAllCommonParameters::FindMeasurement(const QString& key) const { return FindParameter(key); }

CSmartObject* CAllCommonParameters::FindMeasurementObject(const QString& name) const
{
    return FindParameterObject(name);
}

CSmartObject* CAllCommonParameters::FindOrCreateMeasurement(const QString& name, const QString& lookupName)
{
    return FindOrCreateParameter(name, lookupName);
}

CSmartObject* CAllCommonParameters::FindOrCreateMeasurementFromFCSNames(const QString& shortName,
                                                                         const QString& longName)
{
    return FindOrCreateFromFCSNames(shortName, longName);
}

void CAllCommonParameters::RebuildMeasurementLookup() { RebuildLookup(false); }

CSmartTransform* CAllCommonParameters::MeasurementTransform(const CSmartObject* measurement) const
{
    const auto* entry = dynamic_cast<const CCommonParameter*>(measurement);
    return entry ? entry->GetNewLinearTransform() : nullptr;
}

void CAllCommonParameters::RemoveMeasurementCondition(CSmartObject* measurement, const QString& shortName,
                                                      const QString& longName)
{
    if (auto* entry = dynamic_cast<CCommonParameter*>(measurement))
        entry->RemoveCondition(shortName, longName);
}

void CAllCommonParameters::RestoreMeasurementName(CSmartObject* measurement)
{
    auto* entry = dynamic_cast<CCommonParameter*>(measurement);
    if (!entry)
        return;
    const QString lookup = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    RenameChild(entry, lookup);
    entry->SendPropertyValue(CCommonParameter::kLookupParamNameKey, lookup);
}

bool CAllCommonParameters::UpdateFromEngine(CTransformedParam* column)
{
    if (!column)
        return false;
    const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
    if (lookup.isEmpty())
        return false;
    CCommonParameter* entry = FindParameter(lookup);
    const qint32 index = column->GetIndexInParent();
    CListModeEngine* engine = GetEngine();
    if (index < 0 || !engine)
        return false;
    CCompensatedParamGroup* compensatedGroup = engine->GetCompensatedParamGroup();
    CCompensatedParam* compensated = compensatedGroup ? compensatedGroup->GetColumn(index) : nullptr;
    if (!compensated)
        return false;
    bool fromCalculated = false;
    if (!entry) {
        CLinearParamGroup* linear = engine->GetLinearParamGroup();
        const qint32 linearCount = linear ? linear->GetColumnCount() : 0;
        QString shortName;
        QString longName;
        if (index < linearCount) {
            const CLinearParam* source = linear->GetColumn(index);
            if (!source)
                return false;
            shortName = source->GetStringProperty(CLinearParam::kParamShortNameKey);
            longName = source->GetStringProperty(CLinearParam::kParamLongNameKey);
        } else {
            CLMGroup* calculated = engine->GetCalculatedLinParamGroup();
            const CDumbObject* source = calculated ? calculated->GetChildAt(index - linearCount) : nullptr;
            if (!source)
                return false;
            shortName = source->GetName();
            longName = source->GetStringProperty(kParameterIdentifierKey);
            fromCalculated = true;
        }
        if (shortName.isEmpty() || longName.isEmpty())
            return false;
        entry = FindOrCreateFromFCSNames(shortName, longName);
        if (!entry)
            return false;
        if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()))
            entry->SetUIntProperty(CCommonParameter::kCPColorKey, palette->GetColor(index), kSilent);
        column->SetStringProperty(CGroupChild::kLookupNameKey, MakeShortLongParameterName(shortName, longName, QString()),
                                  kWhenFlagged);
    }
    CSmartTransform* transform = entry->GetNewLinearTransform();
    if (!transform)
        return false;
    bool changed = false;
    const double maximum = compensated->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
    if (maximum > 1 && transform->GetIntProperty(CSmartTransform::kLockMaxLinearRangeKey) == 0) {
        const double minimum = compensated->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
        if (fromCalculated)
            changed = transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey) != maximum
                      || transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey) != minimum;
        transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maximum, kSilent);
        if (fromCalculated) {
            transform->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, minimum, kSilent);
            // The data's minimum is the user-defined one: a minimum derived from the maximum
            // would replace it at the validation below.
            transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, kSilent);
        }
    }
    transform->ValidateSettings();
    column->GetTransform().CopyFrom(transform);
    if (fromCalculated) {
        for (CSmartTransform* t : {transform, &column->GetTransform()}) {
            t->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kWhenFlagged);
            t->SetBoolProperty(CSmartTransform::kCalculateNumDecadesKey, false, kWhenFlagged);
        }
    }
    entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, index, kWhenFlagged);
    entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kWhenFlagged);
    SetLookupParamName(entry, column->GetStringProperty(CGroupChild::kLookupNameKey), kWhenFlagged);
    if (changed) {
        transform->NotifyChanged(CSmartTransform::kMaxLinearRangeKey);
        transform->NotifyChanged(CSmartTransform::kMinLinearRangeKey);
    }
    return true;
}

bool CAllCommonParameters::UpdateTransformFromColumn(CTransformedParam* column)
{
    if (!column)
        return false;
    const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
    CCommonParameter* entry = lookup.isEmpty() ? nullptr : FindParameter(lookup);
    CSmartTransform* transform = entry ? entry->GetNewLinearTransform() : nullptr;
    if (!transform)
        return false;
    transform->CopyFrom(&column->GetTransform());
    entry->NotifyUpdateGraphics(true);
    return true;
}

bool CAllCommonParameters::UpdateLiveParameters(CListModeEngine* engine)
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CCommonParameter* entry = GetEntry(i)) {
            entry->SetBoolProperty(CCommonParameter::kLiveKey, false, kWhenFlagged);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, -1, kWhenFlagged);
        }
    }
    if (!engine || !engine->GetDataSet())
        return false;
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    if (!CSmartListMode::GetTransformed(engine->GetStore()) || !transformed)
        return false;
    bool differs = false;
    for (qint32 i = 0; i < transformed->GetChildCount(); ++i) {
        CTransformedParam* column = transformed->GetColumn(i);
        if (!column)
            continue;
        const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
        CCommonParameter* entry = FindParameter(lookup);
        if (!entry)
            continue;
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kWhenFlagged);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, i, kWhenFlagged);
        SetLookupParamName(entry, lookup, kWhenFlagged);
        if (CSmartTransform* transform = entry->GetNewLinearTransform();
            transform && !column->GetTransform().SameSettingsAs(transform, false))
            differs = true;
    }
    if (differs)
        LinkEngineParameters(engine);
    return differs;
}

void CAllCommonParameters::LinkEngineParameters(CListModeEngine* engine)
{
    if (!engine)
        return;
    const QList<CCommonParameter*> live = GetLiveParameters();
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    CCompensatedParamGroup* compensated = engine->GetCompensatedParamGroup();
    for (CCommonParameter* entry : live) {
        const qint32 index = entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
        CTransformedParam* column = index != -1 && transformed ? transformed->GetColumn(index) : nullptr;
        if (!column)
            continue;
        column->SetBoolProperty(CTransformedParam::kAutoTransformKey, false, kWhenFlagged);
        column->SetAutoAdjustPending(true);
        column->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kWhenFlagged);
    }
    if (!live.isEmpty()) {
        engine->SetUpdateFlags(true, 2);
        engine->ProcessCurrentPacket();
    }
    for (CCommonParameter* entry : live) {
        if (!IsLiveObject(entry))
            continue;
        const qint32 index = entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
        if (index == -1)
            continue;
        if (CCompensatedParam* column = compensated ? compensated->GetColumn(index) : nullptr)
            entry->SetDoubleProperty(CCommonParameter::kBackgroundAdjustValueKey,
                                     column->GetDoubleProperty(CCompensatedParam::kBackgroundAdjustValueKey), kSilent);
        CTransformedParam* column = transformed ? transformed->GetColumn(index) : nullptr;
        CSmartTransform* transform = entry->GetNewLinearTransform();
        if (!column || !transform)
            continue;
        if (!column->GetTransform().SameSettingsAs(transform, false))
            transform->CopyFrom(&column->GetTransform());
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Lookup Name"), entry->GetStringProperty(CCommonParameter::kLookupParamNameKey));
        Notify(DATABASE_CHANGED, CCommonParameter::kUpdateGraphics, &packet);
    }
}

// --- The measurement table ------------------------------------------------------------------------

QByteArray CAllCommonParameters::MeasurementTableHeader()
{
    return QByteArrayLiteral("ZV Measurement\tCondition\tConditionContainsName\tUsed\tFCS Index\t$PnN\t$PnS\n");
}

QByteArray CAllCommonParameters::MeasurementLine(const CCommonParameter* entry) const
{
    const QString userName = entry->GetStringProperty(kUserNameKey);
    const QString lookup = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    const qint32 index = entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
    const QString yes = QStringLiteral("Yes");
    const QString no = QStringLiteral("No");
    QStringList fields{userName, lookup, lookup.contains(userName, Qt::CaseInsensitive) ? yes : no,
                       entry->GetBoolProperty(CCommonParameter::kUsedKey) ? yes : no, QString::number(index)};
    const CListModeEngine* engine = GetEngine();
    const CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    if (linear && index >= 0 && index < linear->GetColumnCount()) {
        if (const CLinearParam* column = linear->GetColumn(index)) {
            fields.append(column->GetStringProperty(CLinearParam::kParamShortNameKey));
            fields.append(column->GetStringProperty(CLinearParam::kParamLongNameKey));
        }
    }
    QString line;
    for (const QString& field : std::as_const(fields))
        line += field + QLatin1Char('\t');
    line += QLatin1Char('\n');
    return line.toLatin1();
}

void CAllCommonParameters::ExportMeasurementInfo()
{
    const QString title = tr("Export Measurement Info");
    const auto answer = CPromptService::Question(GetMainWindow(), title, tr("Only export measurements in the current FCS file?  "),
                                                 CPromptService::Yes | CPromptService::No);
    const bool all = answer == CPromptService::No;
    const QString path = CPromptService::SaveFileName(GetMainWindow(), title, QStringLiteral("Measurements.txt"),
                                                      QStringLiteral("*.txt"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly) && file.write(MeasurementTableHeader()) >= 0;
    for (qint32 i = 0; written && i < GetChildCount(); ++i) {
        const CCommonParameter* entry = GetEntry(i);
        if (entry && (all || entry->GetBoolProperty(CCommonParameter::kLiveKey)))
            written = file.write(MeasurementLine(entry)) >= 0;
    }
    if (written && file.commit())
        return;
    // A table that could not be written is not passed over in silence.
    const QString reason = file.errorString();
    file.cancelWriting();
    CPromptService::Warning(GetMainWindow(), title, tr("The measurement table could not be written to %1: %2").arg(path, reason));
}
