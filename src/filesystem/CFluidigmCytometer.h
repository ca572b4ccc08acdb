#pragma once
// The dictionary of Fluidigm (DVS Sciences) CyTOF mass cytometers.
//
// It makes the common repairs and otherwise reads and writes as the standard dictionary does;
// it exists so that recognition can name the family and CytometerType tells it apart.
#include "filesystem/CFixupCytometer.h"

class CFluidigmCytometer : public CFixupCytometer
{
    ZV_CLASS(CFluidigmCytometer)

public:
    CFluidigmCytometer();
    CFluidigmCytometer(const QString& name, const QString& description);
    ~CFluidigmCytometer() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
