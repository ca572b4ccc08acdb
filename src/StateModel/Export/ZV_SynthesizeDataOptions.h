#pragma once
// The two settings of a batch level's data-synthesis step, and the script text of that step.
//
// A level that synthesises data after each file's analysis appends GetScript to its per-file
// script: the model document synthesises a new list-mode packet from the current analysis, each
// measurement's intensities scaled by a random factor between the low and the high factor, and
// takes that packet in place of the file's own.  The factors are passed on as they are: a low
// factor above the high one is the user's choice.  The editor keeps the low factor within 0.01 to
// 5 and the high factor within 0.01 to 10, both shown with two decimals.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CZV_SynthesizeDataOptions : public CDumbObject
{
    ZV_CLASS(CZV_SynthesizeDataOptions)
    Q_DECLARE_TR_FUNCTIONS(CZV_SynthesizeDataOptions)

public:
    static constexpr qint32 kSynthIntensityLowFactorKey = zv::KeyIdOf("SynthIntensityLowFactor");
    static constexpr qint32 kSynthIntensityHighFactorKey = zv::KeyIdOf("SynthIntensityHighFactor");

    CZV_SynthesizeDataOptions();
    CZV_SynthesizeDataOptions(const QString& name, const QString& description);

    // "newPacket = SynthesizeData("","Analysis",low,high);SetListModePacket(newPacket); ", the
    // factors in the general number form with at most six significant digits.
    virtual QString GetScript();

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_SynthesizeDataOptions"); }

private:
    void SetUp();
};
