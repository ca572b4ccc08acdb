#pragma once
// A list of signals of the synthesised test data.  The manager's own list is the master: its
// members are Signal1, Signal2, ..., rebuilt by the manager's signal count.  Every population has
// a list of the same class that mirrors the master, one signal per master signal and named after
// it.

#include "SmartSystem/CSmartObject.h"

class CSD_AllSignals : public CSmartObject
{
    ZV_CLASS(CSD_AllSignals)
    Q_DECLARE_TR_FUNCTIONS(CSD_AllSignals)

public:
    CSD_AllSignals();
    CSD_AllSignals(const QString& name, const QString& description);
    ~CSD_AllSignals() override;

    // Deletes the members the user may delete, then adds count new signals with default values;
    // members the user may not delete are kept, and no new member takes the name of one.
    void SetNumSignals(int count);

    // Whether the list is the manager's own list, known once it has found its place in a tree.
    bool IsMaster() const { return m_master; }

    // A new unnamed signal (a mirror names it after its master signal).
    CDumbObject* CreateChild() override;
    // The manager's list becomes the master; any other list mirrors the master list it is given
    // by the manager above it, and is left alone when none answers.
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    bool m_master = false;
};
