#pragma once
// The single-colour control of one signal, with its own detector list ("All Detectors", which
// mirrors the master list once attached).  Attached, it keeps a guarded pointer to its manager.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CBCompManager;

class CBCompSingleColorControl : public CSmartObject
{
    ZV_CLASS(CBCompSingleColorControl)
    Q_DECLARE_TR_FUNCTIONS(CBCompSingleColorControl)

public:
    CBCompSingleColorControl();
    CBCompSingleColorControl(const QString& name, const QString& description);
    ~CBCompSingleColorControl() override;

    CBCompManager* GetManager() const;

    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    CPointer m_manager;
};
