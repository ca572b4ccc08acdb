#include "StateModel/Wizard/ZV_CTWizardParameter.h"

#include "SmartSystem/CPropertyRegisterItem.h"

ZV_REGISTER_CLASS(CZV_CTWizardParameter, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CZV_CTWizardParameter::kParamLookupNameKey, "ParamLookupName", PropertyType::Text, QString());

CZV_CTWizardParameter::CZV_CTWizardParameter() : CDumbObject() {}

CZV_CTWizardParameter::CZV_CTWizardParameter(const QString& name) : CDumbObject(name, QString()) {}

QPixmap CZV_CTWizardParameter::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}
