#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Transforms/CColorPalette.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CZV_AllCellTypes::kCompAbsoluteSlopeThresholdKey, "CompAbsoluteSlopeThreshold",
                         PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CZV_AllCellTypes::kCompPValueThresholdKey, "CompPValueThreshold", PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(CZV_AllCellTypes::kCompR2ThresholdKey, "CompR2Threshold", PropertyType::Real, 0.2);

ZV_REGISTER_CLASS(CZV_AllCellTypes, CSmartObject);

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 4, "AddCellType", CRegisterAction::USER,
                      QStringLiteral("Add a cell type. (e.g. AddCellType(\"CD8\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoAddCellType));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 5, "DeleteCellType", CRegisterAction::USER,
                      QStringLiteral("Delete the given cell type. (e.g. DeleteCellType(\"CellType1\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoDeleteCellType));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 3, "DuplicateCellType", CRegisterAction::USER,
                      QStringLiteral("Duplicate the given cell type. (e.g. DuplicateCellType(\"CellType1\",\"Link\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoDuplicateCellType));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 14, "EnableEPs", CRegisterAction::USER,
                      QStringLiteral("Enable or disable expression profiles. Example: EnableEPs(<bEnable>,<bAll>);"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoEnableEPs));

namespace {

const QString& AnalyzeLine()
{
    static const QString line = QStringLiteral("AnalyzeData();");
    return line;
}

constexpr zv::KeyCaption kListTexts[] = {
    {CZV_AllCellTypes::kCompAbsoluteSlopeThresholdKey, QT_TRANSLATE_NOOP("CZV_AllCellTypes", "Absolute Slope Threshold"),
     QT_TRANSLATE_NOOP("CZV_AllCellTypes", "Enter the minimum and maximum allowed slope for filtering candidate slopes.")},
    {CZV_AllCellTypes::kCompPValueThresholdKey, QT_TRANSLATE_NOOP("CZV_AllCellTypes", "P-Value Threshold"),
     QT_TRANSLATE_NOOP("CZV_AllCellTypes", "Enter the minimum p-value threshold for the r2 for filtering candidate slopes.")},
    {CZV_AllCellTypes::kCompR2ThresholdKey, QT_TRANSLATE_NOOP("CZV_AllCellTypes", "R-Square Threshold"),
     QT_TRANSLATE_NOOP("CZV_AllCellTypes", "Enter the minimum R2 threshold for filtering candidate slopes.")},
};

void SetUpListDescriptors()
{
    zv::ApplyKeyCaptions("CZV_AllCellTypes", kListTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    if (CPropertyRegisterItem* item = d(CZV_AllCellTypes::kCompAbsoluteSlopeThresholdKey))
        item->SetValidator(new CDoubleValidator(-100.0, 100.0, 2));
    if (CPropertyRegisterItem* item = d(CZV_AllCellTypes::kCompPValueThresholdKey)) {
        item->SetValidator(new CDoubleValidator(0.0, 1.0, 3));
        item->SetTextConversion(new CPropertyTextConversion(CZV_AllCellTypes::kCompPValueThresholdKey, 3));
    }
    if (CPropertyRegisterItem* item = d(CZV_AllCellTypes::kCompR2ThresholdKey))
        item->SetValidator(new CDoubleValidator(0.0, 1.0, 2));
    const QString className = QString::fromLatin1(CZV_AllCellTypes::s_className);
    for (const QString& command : CZV_AllCellTypes::CommandNames())
        CActionManager::AddActionName(command, className);
}

// The argument as a flag; the default when it is absent or null.
bool BoolArgument(const CDataTransfer* packet, int number, bool fallback)
{
    const QVariant* value = packet->GetArg(CDataTransfer::ArgName(number));
    if (!value || value->isNull())
        return fallback;
    if (value->typeId() == QMetaType::QString) {
        const QString text = value->toString().trimmed();
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number != 0.0;
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return value->toBool();
}

const QString* TextArgument(const CDataTransfer* packet, int number, QString& holder)
{
    const QVariant* value = packet->GetArg(CDataTransfer::ArgName(number));
    if (!value || value->isNull())
        return nullptr;
    holder = value->toString();
    return &holder;
}

}  // namespace

const QString& CZV_AllCellTypes::OtherEventsName()
{
    static const QString name = QStringLiteral("Other Events");
    return name;
}

const QStringList& CZV_AllCellTypes::CommandNames()
{
    static const QStringList names = {
        QStringLiteral("UpdateAllGraphics"), QStringLiteral("PrintAllCellTypes"),
        QStringLiteral("SaveAllSelectedImages"), QStringLiteral("DuplicateCellType"),
        QStringLiteral("AddCellType"), QStringLiteral("DeleteCellType"),
        QStringLiteral("SavePDF"), QStringLiteral("AddFileIDToModel"),
        QStringLiteral("InitializeStats"), QStringLiteral("UpdateStats"),
        QStringLiteral("UpdateFromStats"), QStringLiteral("ShowRarePopulations"),
        QStringLiteral("CompensationRefinement"), QStringLiteral("AddMeasurements"),
        QStringLiteral("EnableEPs"),
    };
    return names;
}

CZV_AllCellTypes::CZV_AllCellTypes()
{
    SetUpList();
}

CZV_AllCellTypes::CZV_AllCellTypes(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

CZV_AllCellTypes::~CZV_AllCellTypes()
{
    m_refinementTable.clear();
    m_refinementIndices.clear();
    m_refinementNames.clear();
}

void CZV_AllCellTypes::SetUpList()
{
    static CFirstConstruction described;
    described.Run(SetUpListDescriptors);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Cell Type Name"));
    AddShownProperty(kNameKey, 0, 1, tr("Unique Name"));
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetStringProperty(kDescriptionKey, tr("Add or Delete Cell Types"), kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("CellType"), kSilent);
}

QPixmap CZV_AllCellTypes::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllCellTypes>();
}

CZV_CellTypeMap* CZV_AllCellTypes::GetOwner() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_owner.Get());
}

CZV_CellType* CZV_AllCellTypes::GetOtherEvents() const
{
    return dynamic_cast<CZV_CellType*>(GetChild(OtherEventsName()));
}

CZV_CellType* CZV_AllCellTypes::GetCellTypeAt(qint32 index) const
{
    return dynamic_cast<CZV_CellType*>(GetChildAt(index));
}

void CZV_AllCellTypes::ShowStatus(const QString& text)
{
    ShowStatusText(text);
}

// --- Tree hooks --------------------------------------------------------------------------------

void CZV_AllCellTypes::CreateAllCommunications()
{
    m_owner.Set(dynamic_cast<CZV_CellTypeMap*>(GetParentObject()));
    CSmartObject::CreateAllCommunications();
}

CDumbObject* CZV_AllCellTypes::CreateChild()
{
    const qint32 number = GetChildCount() + 1 - (GetOtherEvents() ? 1 : 0);
    return new CZV_CellType(nullptr, QStringLiteral("CellType%1").arg(number), QString());
}

void CZV_AllCellTypes::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (GetOtherEvents())
        return;
    auto* other = new CZV_CellType(nullptr, OtherEventsName(), QString());
    other->SetIntProperty(CZV_CellType::kClassificationTypeKey, 2, kSilent);
    other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
    other->SetBoolProperty(kSearchModeKey, false, kSilent);
    if (!AddChild(other))
        delete other;
}

qint32 CZV_AllCellTypes::PositionWithoutOtherEvents(const CDumbObject* child) const
{
    return IndexOfChild(child) - (GetOtherEvents() ? 1 : 0);
}

void CZV_AllCellTypes::ApplyPositionColour(CZV_CellType* cellType)
{
    if (!cellType)
        return;
    const qint32 position = PositionWithoutOtherEvents(cellType);
    if (position < 0 || cellType->GetName() == OtherEventsName())
        return;
    if (const auto* palette = dynamic_cast<const CColorPalette*>(GetColorPalette()))
        cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, palette->GetColor(position), kNotifyPartnersOnly);
    cellType->SyncColorWithFirstStage(true, false);
}

void CZV_AllCellTypes::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (CZV_CellTypeMap* owner = GetOwner()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        ApplyPositionColour(cellType);
        // The tabs follow the list, with the new cell type in front; a document being read
        // rebuilds them once it is complete.
        if (cellType && !CArchive::IsArchiveActive())
            owner->ActivateCellTypeTab(cellType);
    }
}

void CZV_AllCellTypes::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (!editor)
        return;
    editor->SetButtonStates(kReorderButtons);
    editor->SetTitle(tr("Reorder Cell Types"));
}

void CZV_AllCellTypes::OnEditSmartAccepted(CEditSmart* editor)
{
    CSmartObject::OnEditSmartAccepted(editor);
    if (CZV_CellTypeMap* owner = GetOwner())
        owner->UpdateCellTypeTabs(true);
    DelayedSubmit(AnalyzeLine());
}

// --- Order and numbering -----------------------------------------------------------------------

void CZV_AllCellTypes::CollectEnabledCellTypesInOrder(QList<CZV_CellType*>& list)
{
    QList<CZV_CellType*> selective;
    QList<CZV_CellType*> competitive;
    QList<CZV_CellType*> others;
    qint32 stageBase = 1;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType)
            continue;
        if (!cellType->GetAllCellTypeParameters())
            return;
        if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        switch (cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey)) {
        case 1: selective.append(cellType); break;
        case 0: competitive.append(cellType); break;
        default: others.append(cellType); break;
        }
        // Only a base that moved is written and announced.
        if (cellType->GetIntProperty(CZV_CellType::kZoneBaseIndexKey) != stageBase)
            cellType->SetIntProperty(CZV_CellType::kZoneBaseIndexKey, stageBase, kNotifyWhenKeyNotifies);
        const CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        stageBase += zones ? zones->GetChildCount() : 0;
    }
    list += selective;
    list += competitive;
    list += others;
}

void CZV_AllCellTypes::CollectCellTypes(QList<CZV_CellType*>& list) const
{
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (cellType && !cellType->IsBeingRemoved())
            list.append(cellType);
    }
}

void CZV_AllCellTypes::RenumberCellTypes()
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CZV_CellType* cellType = GetCellTypeAt(i))
            cellType->SetID(i + 1);
    }
}

qint32 CZV_AllCellTypes::GetMaxClassifyingEPCount() const
{
    qint32 most = 0;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType || !cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        const qint32 kind = cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
        if (kind != 0 && kind != 2)
            continue;
        const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            return 0;
        qint32 count = 0;
        for (const CDumbObject* profile : profiles->GetChildren()) {
            if (profile->GetBoolProperty(kEnableParameterKey) && !profile->GetBoolProperty(kDisableParameterOverrideKey) &&
                profile->GetBoolProperty(kMatchStatusKey) && profile->GetIntProperty(kProfileTypeKey) != 0 &&
                profile->GetBoolProperty(kUseForClassifyingKey))
                ++count;
        }
        most = qMax(most, count);
    }
    return most;
}

// --- Adding, deleting, copying -----------------------------------------------------------------

bool CZV_AllCellTypes::RunCellTypeEditor(CZV_CellType* cellType)
{
    return cellType->EditCommonProperties() == 1;
}

CZV_CellType* CZV_AllCellTypes::AddCellTypeFromCommand(const QString& userName, bool showEditor)
{
    ShowStatus(tr("Add cell type..."));
    auto* cellType = dynamic_cast<CZV_CellType*>(CreateChild());
    if (!cellType || !AddChild(cellType)) {
        delete cellType;
        return nullptr;
    }
    ApplyPositionColour(cellType);
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kNotifyWhenKeyNotifies);
    if (!userName.isEmpty())
        cellType->SetStringProperty(kUserNameKey, userName, kNotifyWhenKeyNotifies);
    if (showEditor && !RunCellTypeEditor(cellType)) {
        const QString name = cellType->GetName();
        if (CZV_CellTypeMap* owner = GetOwner())
            owner->DeleteCellTypeByName(name);
        else
            DeleteChild(cellType, false, false);
        return nullptr;
    }
    return cellType;
}

void CZV_AllCellTypes::DeleteCellTypeFromCommand(const QString* name)
{
    ShowStatus(tr("Delete celltype..."));
    CZV_CellTypeMap* owner = GetOwner();
    if (!owner)
        return;
    CZV_CellType* target = nullptr;
    if (name) {
        target = dynamic_cast<CZV_CellType*>(GetChild(*name));
        // A name that names no cell type changes nothing: falling back to the active cell type
        // would delete one the user did not name.
        if (!target) {
            ShowStatus(tr("No such cell type found."));
            return;
        }
    } else {
        target = owner->GetActiveCellType();
    }
    if (target)
        owner->DeleteCellTypeByName(target->GetName());
}

CZV_CellType* CZV_AllCellTypes::CopyCellType(CZV_CellType* source, bool link, bool showEditor)
{
    CZV_CellTypeMap* owner = GetOwner();
    if (!source && owner)
        source = owner->GetActiveCellType();
    auto* copy = dynamic_cast<CZV_CellType*>(CreateChild());
    if (!copy || !AddChild(copy)) {
        delete copy;
        return nullptr;
    }
    if (source)
        copy->CopyFrom(source);
    else
        copy->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kNotifyWhenKeyNotifies);
    if (CZV_AllCellTypeZones* zones = copy->GetAllCellTypeZones())
        zones->DeleteAllStages(true);
    ApplyPositionColour(copy);
    if (source && link)
        LinkSelectionMarkers(copy, source);
    if (showEditor && !RunCellTypeEditor(copy)) {
        const QString name = copy->GetName();
        if (owner)
            owner->DeleteCellTypeByName(name);
        else
            DeleteChild(copy, false, false);
        return nullptr;
    }
    // The copy's profiles are fitted again on the next analysis.
    copy->MarkAllFittablePoints();
    copy->RefreshPageHeader();
    return copy;
}

namespace {

// Marker kind 1: a Constant profile used for classifying.
bool IsSelectionMarker(const CZV_CellTypeParameter* profile)
{
    return profile && profile->GetMarkerKind() == 1;
}

// The copy's value follows the source's: not estimated from the peaks, not fitted, and equal to
// it (the inverse relation makes the source follow the copy as well).
bool TieValue(CZV_Value* copied, CZV_Value* original)
{
    if (!copied || !original)
        return false;
    copied->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    copied->SetBoolProperty(CZV_Value::kFitStatusKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    copied->SetRelation(original, CZV_Relation::kEqualTo, 1.0, 0.0, true);
    return true;
}

}  // namespace

qint32 CZV_AllCellTypes::LinkSelectionMarkers(CZV_CellType* copy, CZV_CellType* source)
{
    const CZV_AllCellTypeParameters* copiedList = copy ? copy->GetAllCellTypeParameters() : nullptr;
    const CZV_AllCellTypeParameters* sourceList = source ? source->GetAllCellTypeParameters() : nullptr;
    if (!copiedList || !sourceList || copiedList->GetChildCount() != sourceList->GetChildCount())
        return 0;
    qint32 tied = 0;
    for (qint32 i = 0; i < copiedList->GetChildCount(); ++i) {
        auto* copied = dynamic_cast<CZV_CellTypeParameter*>(copiedList->GetChildAt(i));
        auto* original = dynamic_cast<CZV_CellTypeParameter*>(sourceList->GetChildAt(i));
        if (!IsSelectionMarker(copied) || !IsSelectionMarker(original))
            continue;
        const qint32 points = copied->GetPointCount();
        if (points == 0 || points != original->GetPointCount())
            continue;
        for (qint32 p = 0; p < points; p += 2) {
            CZV_ParameterDefinitionPoint* copiedPoint = copied->GetDefinitionPointAt(p);
            CZV_ParameterDefinitionPoint* originalPoint = original->GetDefinitionPointAt(p);
            if (!copiedPoint || !originalPoint)
                continue;
            tied += TieValue(copiedPoint->GetParam(), originalPoint->GetParam()) ? 1 : 0;
            tied += TieValue(copiedPoint->GetSD(), originalPoint->GetSD()) ? 1 : 0;
        }
    }
    return tied;
}

// --- Script commands ---------------------------------------------------------------------------

void CZV_AllCellTypes::DoAddCellType(CDataTransfer* packet)
{
    QString holder;
    const QString* userName = TextArgument(packet, 1, holder);
    CZV_CellType* made = AddCellTypeFromCommand(userName ? *userName : QString(), BoolArgument(packet, 2, true));
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(made));
}

void CZV_AllCellTypes::DoDeleteCellType(CDataTransfer* packet)
{
    QString holder;
    DeleteCellTypeFromCommand(TextArgument(packet, 1, holder));
}

CZV_CellType* CZV_AllCellTypes::DuplicateCellTypeFromCommand(CDataTransfer* packet)
{
    ShowStatus(tr("Duplicate celltype..."));
    CZV_CellTypeMap* owner = GetOwner();
    QString holder;
    CZV_CellType* source = nullptr;
    if (const QString* name = TextArgument(packet, 1, holder)) {
        source = dynamic_cast<CZV_CellType*>(GetChild(*name));
        // As with deleting: an unknown name copies nothing rather than the active cell type.
        if (!source) {
            ShowStatus(tr("No such cell type found."));
            return nullptr;
        }
    } else if (owner) {
        source = owner->GetActiveCellType();
    }
    bool link = false;
    QString linkHolder;
    if (const QString* word = TextArgument(packet, 2, linkHolder)) {
        link = word->trimmed().toUpper() == QLatin1String("LINK");
    } else if (source) {
        const CPromptService::Button answer = CPromptService::Question(
            GetMainWindow(), tr("Duplicate Cell Type"),
            tr("Should the new cell type's selection markers be linked to ") + source->GetName() + QStringLiteral("?"),
            CPromptService::Yes | CPromptService::No | CPromptService::Cancel);
        if (answer == CPromptService::Cancel || answer == CPromptService::Escape || answer == CPromptService::NoButton)
            return nullptr;
        link = answer == CPromptService::Yes;
    }
    return CopyCellType(source, link, BoolArgument(packet, 3, true));
}

void CZV_AllCellTypes::DoDuplicateCellType(CDataTransfer* packet)
{
    CZV_CellType* copy = DuplicateCellTypeFromCommand(packet);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(copy));
}

void CZV_AllCellTypes::DoEnableEPs(CDataTransfer* packet)
{
    const bool enable = BoolArgument(packet, 1, true);
    const bool all = BoolArgument(packet, 2, false);
    QList<CZV_CellType*> targets;
    if (all)
        CollectCellTypes(targets);
    else if (CZV_CellTypeMap* owner = GetOwner(); owner && owner->GetActiveCellType())
        targets.append(owner->GetActiveCellType());
    for (CZV_CellType* cellType : std::as_const(targets))
        cellType->SetMatchStatusOfAll(enable, false);
    Submit(AnalyzeLine());
}

// --- Required measurements ---------------------------------------------------------------------

QStringList CZV_AllCellTypes::MissingRequiredMeasurements() const
{
    QStringList names;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
        if (!profiles)
            continue;
        for (const CDumbObject* profile : profiles->GetChildren()) {
            if (!profile->GetBoolProperty(kRequiredKey) || profile->GetBoolProperty(kEnableParameterKey))
                continue;
            const QString userName = profile->GetStringProperty(kUserNameKey);
            if (!names.contains(userName))
                names.append(userName);
        }
    }
    return names;
}

QString CZV_AllCellTypes::MissingMeasurementsText(const QStringList& names)
{
    return QStringLiteral("Missing measurements are ") + names.join(QLatin1Char(','));
}

bool CZV_AllCellTypes::CheckRequiredMeasurements(bool showMessage)
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return false;
    const QStringList names = MissingRequiredMeasurements();
    QStringList lines;
    for (const QString& name : names)
        lines.append(QStringLiteral("   * ") + name);
    const QString section = QStringLiteral("General Analysis");
    const QString presentName = QStringLiteral("RequiredParametersPresent");
    const QString stateName = QStringLiteral("RequiredParametersState");
    const QString presentText = tr("If Yes, then all the required measurements were present for this analysis.");
    const QString stateText = tr("If 1, then all the required measurements were present for this analysis.  If 0, "
                                 "one or more are missing.");
    if (names.isEmpty()) {
        information->AddInformation(presentName, QStringLiteral("Yes"), section, presentText);
        information->AddInformation(stateName, true, section, stateText);
        return true;
    }
    if (showMessage) {
        CZV_CellTypeMap* owner = GetOwner();
        CSmartListMode* packet = owner ? owner->GetCurrentPacket() : nullptr;
        QString file = packet ? packet->GetStringProperty(CSmartListMode::kCompleteFileNameKey) : QString();
        if (file.isEmpty() && packet)
            file = packet->GetStringProperty(kFileNameKey);
        if (file.isEmpty())
            return false;
        const QString templateName = owner->GetStringProperty(CZV_CellTypeMap::kTemplateNameKey);
        const QString text = tr("File: %1\n\nThe following required measurements are missing:\n")
                                 .arg(QFileInfo(file).fileName()) +
                             lines.join(QStringLiteral("\n")) +
                             tr("\n\n%1 will not analyze this file.\n").arg(templateName);
        CPromptService::TimedDialog(tr("Missing Required Measurements"), text, 10, GetMainWindow());
    }
    information->AddInformation(presentName, QStringLiteral("No. ") + MissingMeasurementsText(names), section,
                                presentText);
    information->AddInformation(stateName, false, section, stateText);
    return false;
}

bool CZV_AllCellTypes::AnyMeasurementLive()
{
    CZV_CellTypeMap* owner = GetOwner();
    const CAllCommonParameters* database = owner ? owner->GetParameterDatabase() : nullptr;
    if (!database)
        return false;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
        if (!profiles)
            continue;
        for (const CDumbObject* profile : profiles->GetChildren()) {
            const CCommonParameter* entry = database->FindParameter(profile->GetStringProperty(kLookupParamNameKey));
            if (entry && entry->GetBoolProperty(CCommonParameter::kLiveKey))
                return true;
        }
    }
    return false;
}
