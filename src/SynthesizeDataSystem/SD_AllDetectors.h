#pragma once
// The list of detectors of the synthesised test data: members Detector1, Detector2, ...  The
// manager's detector count rebuilds it.

#include "SmartSystem/CSmartObject.h"

class CSD_AllDetectors : public CSmartObject
{
    ZV_CLASS(CSD_AllDetectors)
    Q_DECLARE_TR_FUNCTIONS(CSD_AllDetectors)

public:
    CSD_AllDetectors();
    CSD_AllDetectors(const QString& name, const QString& description);
    ~CSD_AllDetectors() override;

    // Deletes the members the user may delete, then adds count new detectors; members the user
    // may not delete are kept, and no new member takes the name of one.
    void SetNumDetectors(int count);

    // A new detector named from ChildBaseName and the member count.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
