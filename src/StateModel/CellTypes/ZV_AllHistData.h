#pragma once
// A list of histogram-analysis records of the model graphs (CZV_HistData); every new member is
// named "Data".  The records' class belongs to the graphs and is made through the class registry
// by name, so this list needs none of their headers; while that class is not registered the list
// makes no member and says so in the log.

#include "SmartSystem/CSmartObject.h"

class CZV_AllHistData : public CSmartObject
{
    ZV_CLASS(CZV_AllHistData)

public:
    CZV_AllHistData();
    CZV_AllHistData(const QString& name, const QString& description);

    // A new CZV_HistData named "Data" (siblings may share the name); null when the class is not
    // registered.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllHistData"); }

private:
    void SetUp();
};
