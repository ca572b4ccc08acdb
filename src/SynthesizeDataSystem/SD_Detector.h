#pragma once
// One detector of the synthesised test data: its Q and B values and its ADC resolution.

#include "SmartSystem/CSmartObject.h"

class CSD_Detector : public CSmartObject
{
    ZV_CLASS(CSD_Detector)
    Q_DECLARE_TR_FUNCTIONS(CSD_Detector)

public:
    static constexpr qint32 kQKey = zv::KeyIdOf("SD_Q");
    static constexpr qint32 kBKey = zv::KeyIdOf("SD_B");
    static constexpr qint32 kADCResKey = zv::KeyIdOf("SD_ADCRes");

    CSD_Detector();
    CSD_Detector(const QString& name, const QString& description);
    ~CSD_Detector() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
