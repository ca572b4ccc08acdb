#pragma once
// The dictionary of the systems that recognition names as generic, and of every data set it
// cannot place.
//
// After the common repairs it completes the amplifier keywords: FACStar files state them as
// _PnG = LOG or LIN, other files get a $PnE from the parameter's short name (and a short name
// when there is none).  A $BYTEORD that begins 1,2 but is not a four-byte order becomes 1,2,3,4;
// a missing one is taken for little-endian with a read warning.  A DGEN_TOTAL keyword gives the
// event count.
#include "filesystem/CFixupCytometer.h"

class CGenericCytometer : public CFixupCytometer
{
    ZV_CLASS(CGenericCytometer)
    Q_DECLARE_TR_FUNCTIONS(CGenericCytometer)

public:
    CGenericCytometer();
    CGenericCytometer(const QString& name, const QString& description);
    ~CGenericCytometer() override;

    void FixupKeywords() override;
    // For a $CYT that says FACSTAR: $PnE from _PnG for parameters 1, 2 ... as long as _PnG exists.
    // True when parameter 1 had its _P1G.
    bool FixFACStarAmplifiers();
    // A $PnE for each of the first `count` parameters that has none.
    void FillMissingAmplifiers(int count);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpGeneric();
};
