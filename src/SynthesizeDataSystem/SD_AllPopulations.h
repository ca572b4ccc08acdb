#pragma once
// The list of populations of the synthesised test data: members Pop1, Pop2, ..., each with its
// own mirror of the master signal list.

#include "SmartSystem/CSmartObject.h"

class CSD_AllPopulations : public CSmartObject
{
    ZV_CLASS(CSD_AllPopulations)
    Q_DECLARE_TR_FUNCTIONS(CSD_AllPopulations)

public:
    CSD_AllPopulations();
    CSD_AllPopulations(const QString& name, const QString& description);
    ~CSD_AllPopulations() override;

    // A new population named from ChildBaseName and the member count.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
