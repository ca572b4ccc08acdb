#pragma once
// One marker row of the wizard's marker pages: Name (the measurement's lookup name for an
// available row, the profile's Name for a chosen one), UserName (the parameter-database entry's
// name, shown in both lists) and ParamLookupName (the measurement's lookup name).

#include "SmartSystem/CDumbObject.h"

class CZV_CTWizardParameter : public CDumbObject
{
    ZV_CLASS(CZV_CTWizardParameter)

public:
    static constexpr qint32 kParamLookupNameKey = zv::KeyIdOf("ParamLookupName");

    CZV_CTWizardParameter();
    explicit CZV_CTWizardParameter(const QString& name);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTWizardMarkerPage"); }
};
