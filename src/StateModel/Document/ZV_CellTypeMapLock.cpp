// The model document's reaction to changes of its own keys: the specimen name from its pattern,
// the names published in the information, the settings forwarded to the engine and the file
// manager, the one-shot performance table, statistics tracking, and the edit lock with the
// author's password.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Information/CAllInformation.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/ModelPassword.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSFileManager.h"

namespace {

using namespace zv::modeldoc;

// A value read from a document announces itself with this NotifyControl.
constexpr qint32 kReadFromDocument = CPropertyManager::kNotifyLoaded;

qint32 IntArg(CDataTransfer* packet, const char* name, qint32 fallback)
{
    const QVariant* value = packet->GetArg(QString::fromLatin1(name));
    return value ? value->toInt() : fallback;
}

bool BoolArg(CDataTransfer* packet, const char* name)
{
    const QVariant* value = packet->GetArg(QString::fromLatin1(name));
    return value && value->toBool();
}

const QString& LockLine()
{
    static const QString line = QStringLiteral("CZorvaneApp.LockSystem(\"Lock\");");
    return line;
}

const QString& TemplateSaveLine()
{
    static const QString line = QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");");
    return line;
}

}  // namespace

void CZV_CellTypeMap::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const qint32 key = IntArg(packet, "PropID", 0);
    const qint32 control = IntArg(packet, "NotifyControl", 0);
    const bool fromDocument = control == kReadFromDocument;
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const auto publish = [this, information](qint32 publishedKey, const QString& section, const QString& name) {
        if (information)
            information->AddPropertyInformation(this, publishedKey, section, name);
    };

    if (key == kSpecimenKeywordKey) {
        if (information)
            SetStringProperty(kSpecimenNameKey, information->InterpretKeywordsForDisplay(GetStringProperty(kSpecimenKeywordKey)),
                              kNotifyWhenKeyNotifies);
    } else if (key == kLockSystemKey) {
        if (!fromDocument)
            OnLockSystemChanged(GetBoolProperty(kLockSystemKey));
    } else if (key == kProtocolNameKey || key == kOpenProtocolNameKey || key == kTemplateNameKey) {
        // The pages' titles read "<ProtocolName> - <UserName>".
        if (key == kProtocolNameKey)
            for (CZV_CellType* cellType : GetCellTypeList())
                cellType->RefreshPageTitle();
        publish(key, QStringLiteral("Application"), QString());
    } else if (key == kProbabilityTableOptionsKey) {
        if (GetIntProperty(kProbabilityTableOptionsKey) == 1) {
            Analyze();
            ShowModelPerformanceTable();
            SetIntProperty(kProbabilityTableOptionsKey, 0, kNotifyPartnersOnly);
        }
    } else if (key == CFCSFileManager::kDesiredDataSetKey) {
        if (!fromDocument)
            if (CSmartObject* manager = GetFileManager())
                manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey,
                                        GetIntProperty(CFCSFileManager::kDesiredDataSetKey), kNotifyWhenKeyNotifies);
    } else if (key == kTrackStatisticsKey) {
        publish(kTrackStatisticsKey, QStringLiteral("General Analysis"), QStringLiteral("Track Statistics"));
        if (BoolArg(packet, "PropChanged") && !fromDocument && GetBoolProperty(kTrackStatisticsKey))
            DelayedSubmit(TemplateSaveLine());
    } else if (key == kMapZeroDataSpreadKey || key == kMapDitherDataKey) {
        if (fromDocument)
            return;
        CListModeEngine* engine = GetListModeEngine();
        CTransformedParamGroup* transformed = engine ? engine->GetTransformedParamGroup() : nullptr;
        CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
        if (transformed && linear) {
            transformed->SetDoubleProperty(CTransformedParamGroup::kZeroDataSpreadKey,
                                           GetDoubleProperty(kMapZeroDataSpreadKey), kNotifyWhenKeyNotifies);
            linear->SetBoolProperty(CLinearParamGroup::kDitherDataKey, GetBoolProperty(kMapDitherDataKey),
                                    kNotifyWhenKeyNotifies);
        }
    }
}

void CZV_CellTypeMap::OnLockSystemChanged(bool locked)
{
    CPromptService::TextInput input;
    input.title = tr("Enter model password");
    input.label = tr("Password: ");
    input.echo = CPromptService::Echo::Password;
    input.parent = GetMainWindow();
    const std::optional<QString> typed = CPromptService::Instance().GetText(input);

    if (locked) {
        if (!typed) {
            SetBoolProperty(kLockSystemKey, false, kNotifyPartnersOnly);
            return;
        }
        // Only the salted hash of what was typed is kept; the text itself goes nowhere.
        SetStringProperty(kModelAuthorPasswordKey, HashModelPassword(*typed), kNotifyPartnersOnly);
        DelayedSubmit(LockLine());
        return;
    }
    if (typed && CheckModelPassword(*typed, GetStringProperty(kModelAuthorPasswordKey))) {
        DelayedSubmit(UnlockSystemLine());
        return;
    }
    SetBoolProperty(kLockSystemKey, true, kNotifyPartnersOnly);
}
