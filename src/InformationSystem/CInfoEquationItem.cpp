#include "InformationSystem/CInfoEquationItem.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtCore/QRegularExpression>

ZV_REGISTER_CLASS(CInfoEquationItem, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CInfoEquationItem::kInfoTextItemKey, "InfoTextItem", PropertyType::Text, QStringLiteral("1"));
ZV_REGISTER_PROPERTY_KEY(CInfoEquationItem::kInfoValueKey, "InfoValue", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CInfoEquationItem::kUnprocessedInfoTextKey, "UnprocessedInfoText", PropertyType::Text,
                         QString());

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CInfoEquationItem::kInfoTextItemKey, QT_TRANSLATE_NOOP("CInfoEquationItem", "Information"),
     QT_TRANSLATE_NOOP("CInfoEquationItem", "Enter text to display or use context menu to insert information keyword. "
                                            "Press F2 to maximize the editor."),
     true},
    {CInfoEquationItem::kInfoValueKey, QT_TRANSLATE_NOOP("CInfoEquationItem", "Value"),
     QT_TRANSLATE_NOOP("CInfoEquationItem", "Show the value associated with the info text.")},
    {CInfoEquationItem::kUnprocessedInfoTextKey, QT_TRANSLATE_NOOP("CInfoEquationItem", "Keywords"),
     QT_TRANSLATE_NOOP("CInfoEquationItem", "View the information keywords."), true},
};

}  // namespace

CInfoEquationItem::CInfoEquationItem()
{
    SetUp();
}

CInfoEquationItem::CInfoEquationItem(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CInfoEquationItem::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        zv::ApplyKeyCaptions("CInfoEquationItem", kKeyTexts);
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kInfoTextItemKey))
            descriptor->SetEditor(
                CPropertyEditorFactory::CreateKindEditor(CPropertyEditorFactory::kInformationTextEditor));
    });
    ClearProperties();
    AddProperty(kInfoTextItemKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kUnprocessedInfoTextKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

double CInfoEquationItem::LeadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double value = match.captured(0).toDouble(&ok);
    return ok ? value : 0;
}

void CInfoEquationItem::InterpretText()
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    const QString text = GetStringProperty(kInfoTextItemKey);
    SetDoubleProperty(kInfoValueKey, LeadingNumber(information->InterpretKeywords(text)), kNotifyWhenKeyNotifies);
    SetStringProperty(kUnprocessedInfoTextKey, text, kNotifyWhenKeyNotifies);
}

void CInfoEquationItem::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kInfoTextItemKey && !(control && control->toInt() == kNotifyLoaded))
        InterpretText();
}

QPixmap CInfoEquationItem::GetClassIcon()
{
    return zv::ClassIcon<CInfoEquationItem>();
}

QString CInfoEquationItem::GetSourceFileName()
{
    return QStringLiteral("InfoEquationItem");
}
