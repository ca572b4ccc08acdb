#include "SmartSystem/CPropertyTextConversion.h"

#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CUtils.h"

namespace {

qint32 descriptorTypeCode(qint32 propertyId)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    return descriptor ? descriptor->typeCode : -1;
}

bool isIntegerType(int type)
{
    return type == QMetaType::Int || type == QMetaType::UInt;
}

}  // namespace

CPropertyTextConversion::CPropertyTextConversion(qint32 propertyId, qint32 typeCode, int)
    : propertyId(propertyId), typeCode(typeCode), falseWord(tr("No")), trueWord(tr("Yes"))
{
}

CPropertyTextConversion::CPropertyTextConversion(qint32 propertyId, const QStringList& choiceTexts)
    : CPropertyTextConversion(propertyId, descriptorTypeCode(propertyId), 0)
{
    this->choiceTexts = choiceTexts;
}

CPropertyTextConversion::CPropertyTextConversion(qint32 propertyId, const QString& falseWord, const QString& trueWord)
    : CPropertyTextConversion(propertyId, descriptorTypeCode(propertyId), 0)
{
    this->falseWord = falseWord;
    this->trueWord = trueWord;
}

CPropertyTextConversion::CPropertyTextConversion(qint32 propertyId, qint32 decimals)
    : CPropertyTextConversion(propertyId, descriptorTypeCode(propertyId), 0)
{
    this->decimals = decimals;
}

CPropertyTextConversion::CPropertyTextConversion(qint32 propertyId, TypeCode typeCode)
    : CPropertyTextConversion(propertyId, typeCode.code, 0)
{
}

QString CPropertyTextConversion::ValueToText(const QVariant& value) const
{
    if (!value.isValid())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? trueWord : falseWord;
    if (isIntegerType(type)) {
        if (choiceTexts.isEmpty())
            return type == QMetaType::UInt ? QLocale().toString(value.toUInt()) : CUtils::IntToLocaleString(value.toInt());
        const qlonglong index = type == QMetaType::UInt ? qlonglong(value.toUInt()) : qlonglong(value.toInt());
        if (index < 0 || index >= choiceTexts.size())
            return QStringLiteral("Unknown value");
        return choiceTexts.at(int(index));
    }
    if (type == QMetaType::Double)
        return CUtils::DoubleToLocaleString(value.toDouble(), 'f', EffectiveDecimals());
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}

void CPropertyTextConversion::TextToValue(const QString& text, qint32 targetType, QVariant& value) const
{
    if (targetType == QMetaType::Bool) {
        if (text == falseWord)
            value = false;
        else if (text == trueWord)
            value = true;
        return;
    }
    if (isIntegerType(targetType)) {
        value = 0;
        if (choiceTexts.isEmpty()) {
            value = CUtils::StringToIntLocale(text, true, nullptr);
        } else {
            const int index = choiceTexts.indexOf(text);
            if (index >= 0)
                value = index;
        }
        return;
    }
    if (targetType == QMetaType::Double) {
        value = CUtils::StringToDouble(text, true, nullptr);
        return;
    }
    value = text;
}
