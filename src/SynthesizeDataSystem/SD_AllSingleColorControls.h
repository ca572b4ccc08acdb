#pragma once
// The single-colour controls of the synthesised test data: one control's data per signal of the
// master signal list, named after the signal and kept in step with the list.

#include "SmartSystem/CSmartObject.h"

class CSD_AllSingleColorControls : public CSmartObject
{
    ZV_CLASS(CSD_AllSingleColorControls)
    Q_DECLARE_TR_FUNCTIONS(CSD_AllSingleColorControls)

public:
    CSD_AllSingleColorControls();
    CSD_AllSingleColorControls(const QString& name, const QString& description);
    ~CSD_AllSingleColorControls() override;

    // A new unnamed control's data (the mirror names it after its signal).
    CDumbObject* CreateChild() override;
    // Under a manager with a signal list, follows that list.
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
