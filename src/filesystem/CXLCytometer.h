#pragma once
// The dictionary of Beckman Coulter XL and EPICS instruments.
//
// After the common repairs: a missing, blank or two-byte $BYTEORD (1,2 or 12) becomes 1,2,3,4
// without a warning; every parameter gets a $PnE (from its short name, as the generic dictionary
// does), a $PnR of 32 where the range is missing or not a positive whole number, and a $PnG from
// the instrument's own PnGAIN keyword (1.0 where that is missing or no number).
#include "filesystem/CFixupCytometer.h"

class CXLCytometer : public CFixupCytometer
{
    ZV_CLASS(CXLCytometer)
    Q_DECLARE_TR_FUNCTIONS(CXLCytometer)

public:
    CXLCytometer();
    CXLCytometer(const QString& name, const QString& description);
    ~CXLCytometer() override;

    void FixupKeywords() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpXL();
};
