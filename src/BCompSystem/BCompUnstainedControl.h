#pragma once
// An unstained control (the compensation's own and one in every control set), with its own
// detector list ("All Detectors", which mirrors the master list once attached).

#include "SmartSystem/CSmartObject.h"

class CBCompUnstainedControl : public CSmartObject
{
    ZV_CLASS(CBCompUnstainedControl)
    Q_DECLARE_TR_FUNCTIONS(CBCompUnstainedControl)

public:
    CBCompUnstainedControl();
    CBCompUnstainedControl(const QString& name, const QString& description);
    ~CBCompUnstainedControl() override;

    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
