#include "InformationSystem/CTemplateEquation.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CTemplateEquation, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CTemplateEquation::kEquationFormatKey, "EquationFormat", PropertyType::Text, QString());

CTemplateEquation::CTemplateEquation()
{
    SetUp();
}

CTemplateEquation::CTemplateEquation(const QString& name, const QString& format, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
    SetStringProperty(kEquationFormatKey, format, kSilent);
}

void CTemplateEquation::SetUp()
{
    ClearProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CTemplateEquation::GetClassIcon()
{
    return zv::ClassIcon<CTemplateEquation>();
}

QString CTemplateEquation::GetSourceFileName()
{
    return QStringLiteral("TemplateEquation");
}
