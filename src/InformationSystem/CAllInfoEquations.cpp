#include "InformationSystem/CAllInfoEquations.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "InformationSystem/CInfoEquation.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CUtils.h"


ZV_REGISTER_CLASS(CAllInfoEquations, CSmartObject);

CAllInfoEquations::CAllInfoEquations()
{
    SetUp();
}

CAllInfoEquations::CAllInfoEquations(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CAllInfoEquations::SetUp()
{
    ClearProperties();
    // The file last used by the editor's Open and Save is remembered in the settings.
    for (qint32 key : {kFileNameKey, kFilePathKey})
        if (CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow))
            item->remembered = true;
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CInfoEquation::kEquationNameKey, 1, 1, QString());
    AddShownProperty(CInfoEquation::kEquationFormatKey, 1, 1, QString());
    AddShownProperty(CInfoEquation::kAlertOnKey, 0, 1, QString());
    AddShownProperty(CInfoEquation::kEquationStringKey, 0, 1, QString());
    AddShownProperty(CInfoEquation::kEquationValueKey, 0, 1, QString());
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Eq"), kSilent);
}

CListModeEngine* CAllInfoEquations::GetEngine() const
{
    return dynamic_cast<CListModeEngine*>(m_engine.Get());
}

void CAllInfoEquations::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    CDataTransfer request;
    if (!SendRequest(CListModeEngine::ENGINE_REQUEST, &request))
        return;
    if (const QVariant* address = request.GetArg(QStringLiteral("ListModeEnginePtr")))
        m_engine.Set(::FindLiveObject<CListModeEngine>(*address));
}

CDumbObject* CAllInfoEquations::CreateChild()
{
    auto* equation = new CInfoEquation(QString(), QString());
    OnBeforeAddChild(equation, nullptr, false);
    return equation;
}

void CAllInfoEquations::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CSmartObject::OnBeforeAddChild(child, before, noCreateChildren);
    if (child && child->GetName().isEmpty())
        child->SetStringProperty(kNameKey, QStringLiteral("Eq%1").arg(GetChildCount() + 1), kSilent);
}

void CAllInfoEquations::ProcessEquations()
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    CListModeEngine* engine = GetEngine();
    auto* results = engine ? dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData"))) : nullptr;
    if (!results)
        return;
    results->SetUpdateFlag(true);
    results->SetReady(true);
    engine->ProcessCurrentPacket();

    if (alertsDue) {
        const QString section = QStringLiteral("Alerts");
        QString message;
        for (CDumbObject* child : GetChildren()) {
            auto* equation = dynamic_cast<CInfoEquation*>(child);
            if (!equation || !equation->GetBoolProperty(CInfoEquation::kAlertOnKey))
                continue;
            const double value = equation->GetDoubleProperty(CInfoEquation::kEquationValueKey);
            // NaN is no 0: the alert is on.
            const bool on = value != 0;
            equation->SetAlertActive(on);
            const QString name = equation->GetStringProperty(CInfoEquation::kEquationNameKey);
            const QString text = equation->GetStringProperty(on ? CInfoEquation::kAlertOnTextKey
                                                                : CInfoEquation::kAlertOffTextKey);
            CInformationUnit* unit = information->AddInformation(name, text, section, QStringLiteral("Alert Condition"));
            if (unit)
                unit->SetUIntProperty(kColorKey,
                                      equation->GetUIntProperty(on ? CInfoEquation::kAlertOnColorKey
                                                                   : CInfoEquation::kAlertOffColorKey),
                                      kNotifyWhenKeyNotifies);
            if (!on)
                continue;
            message += name + QStringLiteral(": ") + text + QLatin1Char('\n');
            if (equation->GetBoolProperty(CInfoEquation::kAlertOnDialogKey)) {
                CWidgetServices::Pause({.parent = CUtils::GetMainWindow(),
                                        .title = QStringLiteral("Alert: ") + name,
                                        .message = name + QStringLiteral(": ") + text,
                                        .settings = GetAppInfo()});
            }
        }
        if (message.isEmpty())
            message = QStringLiteral("OK");
        information->AddInformation(QStringLiteral("General Alert"), message, section, QStringLiteral("General Alert"));
    }
    alertsDue = false;
}

void CAllInfoEquations::TestAlerts()
{
    alertsDue = true;
    ProcessEquations();
}

void CAllInfoEquations::ResetAlerts()
{
    for (CDumbObject* child : GetChildren())
        if (auto* equation = dynamic_cast<CInfoEquation*>(child))
            equation->SetAlertActive(false);
}

void CAllInfoEquations::AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second)
{
    CSmartObject::AddEditorButtons(editor, first, second);
    CWidgetServices::AddEditorButton(first, {.text = tr("Test Alerts"),
                                             .toolTip = tr("Test alerts associated with the equations."),
                                             .spacingBefore = 10,
                                             .context = this,
                                             .clicked = [this] { TestAlerts(); }});
}

QPixmap CAllInfoEquations::GetClassIcon()
{
    return zv::ClassIcon<CAllInfoEquations>();
}

QString CAllInfoEquations::GetSourceFileName()
{
    return QStringLiteral("AllInfoEquations");
}
