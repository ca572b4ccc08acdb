#include "InformationSystem/CInfoEquation.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "InformationSystem/CInfoEquationItem.h"
#include "InformationSystem/CTemplateEquation.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CResultData.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtCore/QRegularExpression>

ZV_REGISTER_CLASS(CInfoEquation, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kEquationNameKey, "EquationName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kEquationFormatKey, "EquationFormat", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kEquationStringKey, "EquationString", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kEquationValueKey, "EquationValue", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOnKey, "AlertOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOnTextKey, "AlertOnText", PropertyType::Text, QStringLiteral("Alert On"));
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOffTextKey, "AlertOffText", PropertyType::Text,
                         QStringLiteral("Alert Off"));
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOnColorKey, "AlertOnColor", PropertyType::Colour, 0xFFFF0000u);
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOffColorKey, "AlertOffColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(CInfoEquation::kAlertOnDialogKey, "AlertOnDialog", PropertyType::Switch, false);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CInfoEquation::kEquationNameKey, QT_TRANSLATE_NOOP("CInfoEquation", "Description"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Enter a name that describes the equation.")},
    {CInfoEquation::kEquationFormatKey, QT_TRANSLATE_NOOP("CInfoEquation", "Format"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Enter the format for the equation (e.g. %1*100/%2 )"), true},
    {CInfoEquation::kEquationStringKey, QT_TRANSLATE_NOOP("CInfoEquation", "Equation"),
     QT_TRANSLATE_NOOP("CInfoEquation", "View the equation string."), true},
    {CInfoEquation::kEquationValueKey, QT_TRANSLATE_NOOP("CInfoEquation", "Value"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Shows the current equation value."), true},
    {CInfoEquation::kAlertOnKey, QT_TRANSLATE_NOOP("CInfoEquation", "Alert"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Check to turn alert system on.  Uncheck to turn off.  Alert is ON if value is "
                                        "not zero.  OFF if value is zero."),
     true},
    {CInfoEquation::kAlertOnTextKey, QT_TRANSLATE_NOOP("CInfoEquation", "On Text"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Concise text to store for an alert on condition."), true},
    {CInfoEquation::kAlertOffTextKey, QT_TRANSLATE_NOOP("CInfoEquation", "Off Text"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Concise text to store for an alert off condition."), true},
    {CInfoEquation::kAlertOnColorKey, QT_TRANSLATE_NOOP("CInfoEquation", "On Color"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Color of text for an alert on condition."), true},
    {CInfoEquation::kAlertOffColorKey, QT_TRANSLATE_NOOP("CInfoEquation", "Off Color"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Color of text for an alert off condition."), true},
    {CInfoEquation::kAlertOnDialogKey, QT_TRANSLATE_NOOP("CInfoEquation", "Show Dialog"),
     QT_TRANSLATE_NOOP("CInfoEquation", "Check to stop processing with a dialog."), true},
};

// The placeholder number after "%": 0 when it does not fit a 32-bit int.
qint32 PlaceholderNumber(const QString& digits)
{
    bool ok = false;
    const qint32 n = digits.toInt(&ok);
    return ok ? n : 0;
}

// Replaces every whole occurrence of placeholder (a "%" and its digits) in text: an occurrence
// followed by a further digit is a longer placeholder and stays.
void ReplacePlaceholder(QString& text, const QString& placeholder, const QString& replacement)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(placeholder, from);
        if (at < 0)
            return;
        const qsizetype end = at + placeholder.size();
        if (end < text.size() && text.at(end).isDigit()) {
            from = end;
            continue;
        }
        text.replace(at, placeholder.size(), replacement);
        from = at + replacement.size();
    }
}

}  // namespace

CInfoEquation::CInfoEquation()
{
    SetUp();
}

CInfoEquation::CInfoEquation(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CInfoEquation::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CInfoEquation", kKeyTexts); });
    ClearProperties();
    AddProperty(kAlertOnKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kEquationNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Alert On"), QColor(Qt::gray), QColor());
    AddProperty(kAlertOnTextKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kAlertOnColorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kAlertOnDialogKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Alert Off"), QColor(Qt::gray), QColor());
    AddProperty(kAlertOffTextKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kAlertOffColorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CInfoEquationItem::kInfoTextItemKey, 1, 1, QString());
    AddShownProperty(CInfoEquationItem::kUnprocessedInfoTextKey, 0, 1, QString());
}

CListModeEngine* CInfoEquation::GetEngine() const
{
    return dynamic_cast<CListModeEngine*>(m_engine.Get());
}

CSmartObject* CInfoEquation::GetResults() const
{
    CListModeEngine* engine = GetEngine();
    return engine ? dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData"))) : nullptr;
}

void CInfoEquation::FetchEngine()
{
    CDataTransfer request;
    if (!SendRequest(CListModeEngine::ENGINE_REQUEST, &request))
        return;
    if (const QVariant* address = request.GetArg(QStringLiteral("ListModeEnginePtr")))
        m_engine.Set(::FindLiveObject<CListModeEngine>(*address));
}

void CInfoEquation::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    FetchEngine();
}

bool CInfoEquation::UpdateEquation()
{
    CListModeEngine* engine = GetEngine();
    if (!engine)
        return false;
    SyncPlaceholders();
    BuildEquationString();
    auto* results = dynamic_cast<CAllResultsData*>(GetResults());
    if (!results || !results->SetResultEquation(GetName(), GetStringProperty(kEquationStringKey)))
        return false;
    engine->ProcessCurrentPacket();
    return true;
}

bool CInfoEquation::UpdateValue()
{
    if (!GetEngine())
        return false;
    if (auto* results = dynamic_cast<CAllResultsData*>(GetResults()))
        if (CResultData* result = results->GetResult(GetName()))
            SetDoubleProperty(kEquationValueKey, result->GetDoubleProperty(CResultData::kResultValueKey),
                              kNotifyWhenKeyNotifies);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        const QString section = QStringLiteral("Equations");
        information->FindOrCreateSection(section);
        const QString equationName = GetStringProperty(kEquationNameKey);
        if (CInformationUnit* unit = information->AddInformation(
                GetName(), GetDoubleProperty(kEquationValueKey), section, equationName))
            unit->SetStringProperty(kUserNameKey, GetName() + QLatin1Char(':') + equationName, kNotifyWhenKeyNotifies);
    }
    return true;
}

void CInfoEquation::SyncPlaceholders()
{
    static const QRegularExpression placeholder(QStringLiteral("\\D*%(\\d+)"));
    const QString format = GetStringProperty(kEquationFormatKey);
    qint32 highest = 0;
    for (qsizetype offset = 0;;) {
        const QRegularExpressionMatch match = placeholder.match(format, offset);
        if (!match.hasMatch())
            break;
        highest = std::max(highest, PlaceholderNumber(match.captured(1)));
        offset = match.capturedEnd(1);
    }
    const qint32 count = GetChildCount();
    if (highest == count)
        return;
    if (highest <= 0) {
        RemoveChildren(true);
    } else if (count < highest) {
        for (qint32 i = count; i < highest; ++i)
            AddChild(CreateChild());
    } else {
        for (qint32 i = count - 1; i >= highest; --i)
            DeleteChild(GetChildAt(i), false, false);
    }
}

void CInfoEquation::BuildEquationString()
{
    static const QRegularExpression placeholder(QStringLiteral("\\D*(%\\d+)"));
    const QString format = GetStringProperty(kEquationFormatKey);
    QString text = format;
    const qint32 count = GetChildCount();
    for (qsizetype offset = 0;;) {
        const QRegularExpressionMatch match = placeholder.match(format, offset);
        if (!match.hasMatch())
            break;
        offset = match.capturedEnd(1);
        const QString p = match.captured(1);
        const qint32 n = PlaceholderNumber(p.mid(1));
        CDumbObject* item = n >= 1 && n <= count ? GetChildAt(n - 1) : nullptr;
        if (!item)
            break;
        ReplacePlaceholder(text, p, item->GetStringProperty(CInfoEquationItem::kInfoTextItemKey));
    }
    SetStringProperty(kEquationStringKey, text, kNotifyWhenKeyNotifies);
}

bool CInfoEquation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CResultData::s_commandBase) {
        if (code == CResultData::kValueSet) {
            UpdateValue();
            return true;
        }
        if (code == CResultData::kAskReady && packet) {
            packet->SetArg(QStringLiteral("Ready"), true);
            return true;
        }
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CInfoEquation::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kEquationFormatKey && !(control && control->toInt() == kNotifyLoaded))
        UpdateEquation();
}

void CInfoEquation::CopyFrom(CDumbObject* source)
{
    if (auto* example = dynamic_cast<CTemplateEquation*>(source)) {
        SetStringProperty(kEquationFormatKey, example->GetStringProperty(CTemplateEquation::kEquationFormatKey),
                          kSilent);
        SetStringProperty(kEquationNameKey, example->GetName(), kSilent);
        return;
    }
    CSmartObject::CopyFrom(source);
}

void CInfoEquation::OnRemoveFromParent()
{
    if (auto* results = dynamic_cast<CAllResultsData*>(GetResults()))
        results->RemoveResult(GetName());
    CSmartObject::OnRemoveFromParent();
}

void CInfoEquation::OnAddedToParent()
{
    CSmartObject::OnAddedToParent();
    auto* results = dynamic_cast<CAllResultsData*>(GetResults());
    if (!results)
        return;
    results->AddResultForPartner(this, GetName(), GetStringProperty(kEquationStringKey), true, nullptr);
    if (!CArchive::IsArchiveActive())
        UpdateEquation();
}

CDumbObject* CInfoEquation::CreateChild()
{
    return new CInfoEquationItem(QStringLiteral("%") + QString::number(GetChildCount() + 1), QString());
}

bool CInfoEquation::OnRefresh(CCommonInterface* sender, qint64 message, qint32 parameter)
{
    CSmartObject::OnRefresh(sender, message, parameter);
    UpdateEquation();
    return true;
}

void CInfoEquation::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    SetStringProperty(kDescriptionKey, tr("Use context menu to insert information."), kNotifyWhenKeyNotifies);
    if (editor) {
        editor->SetButtonStates(0x380);
        editor->SetPropertiesButtonCaption(tr("Alert System..."));
    }
}

void CInfoEquation::OnEditSmartAccepted(CEditSmart* editor)
{
    CSmartObject::OnEditSmartAccepted(editor);
    UpdateEquation();
}

QPixmap CInfoEquation::GetClassIcon()
{
    return zv::ClassIcon<CInfoEquation>();
}

QString CInfoEquation::GetSourceFileName()
{
    return QStringLiteral("InfoEquation");
}
