#pragma once
// The list of synthesised test data sets; it has no members yet.

#include "SmartSystem/CSmartObject.h"

class CSD_AllTestData : public CSmartObject
{
    ZV_CLASS(CSD_AllTestData)
    Q_DECLARE_TR_FUNCTIONS(CSD_AllTestData)

public:
    CSD_AllTestData();
    CSD_AllTestData(const QString& name, const QString& description);
    ~CSD_AllTestData() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
