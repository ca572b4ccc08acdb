#pragma once
// One population of the synthesised test data: its probability and event count, and its own
// "All Signals", a mirror of the master signal list.

#include "SmartSystem/CSmartObject.h"

class CSD_Population : public CSmartObject
{
    ZV_CLASS(CSD_Population)
    Q_DECLARE_TR_FUNCTIONS(CSD_Population)

public:
    static constexpr qint32 kPopProbabilityKey = zv::KeyIdOf("SD_PopProbability");
    static constexpr qint32 kPopNumEventsKey = zv::KeyIdOf("SD_PopNumEvents");

    CSD_Population();
    CSD_Population(const QString& name, const QString& description);
    ~CSD_Population() override;

    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
