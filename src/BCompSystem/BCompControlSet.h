#pragma once
// The controls of one signal: its "Unstained Control" and "Single Color Control", made when the
// set is added.  Attached, the set keeps a guarded pointer to its manager.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CBCompManager;

class CBCompControlSet : public CSmartObject
{
    ZV_CLASS(CBCompControlSet)
    Q_DECLARE_TR_FUNCTIONS(CBCompControlSet)

public:
    CBCompControlSet();
    CBCompControlSet(const QString& name, const QString& description);
    ~CBCompControlSet() override;

    CBCompManager* GetManager() const;

    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    CPointer m_manager;
};
