#pragma once
// One signal of the synthesised test data: the mean and spread of its positive intensity and of
// its autofluorescence.  A member of the master signal list, or a mirror of one in a population.

#include "SmartSystem/CSmartObject.h"

class CSD_Signal : public CSmartObject
{
    ZV_CLASS(CSD_Signal)
    Q_DECLARE_TR_FUNCTIONS(CSD_Signal)

public:
    static constexpr qint32 kSignalMeanKey = zv::KeyIdOf("SD_SignalMean");
    static constexpr qint32 kSignalSDKey = zv::KeyIdOf("SD_SignalSD");
    static constexpr qint32 kAutoFluorescenceMeanKey = zv::KeyIdOf("SD_AutoFluorescenceMean");
    static constexpr qint32 kAutoFluorescenceSDKey = zv::KeyIdOf("SD_AutoFluorescenceSD");

    CSD_Signal();
    CSD_Signal(const QString& name, const QString& description);
    ~CSD_Signal() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
