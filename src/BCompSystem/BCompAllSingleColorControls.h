#pragma once
// The control sets of the compensation, one per signal: the list mirrors "All Signals" (the
// manager links the two), so that each signal has a set named after it.  Attached, the list
// keeps a guarded pointer to its manager.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CBCompManager;

class CBCompAllSingleColorControls : public CSmartObject
{
    ZV_CLASS(CBCompAllSingleColorControls)
    Q_DECLARE_TR_FUNCTIONS(CBCompAllSingleColorControls)

public:
    CBCompAllSingleColorControls();
    CBCompAllSingleColorControls(const QString& name, const QString& description);
    ~CBCompAllSingleColorControls() override;

    CBCompManager* GetManager() const;

    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CPointer m_manager;
};
