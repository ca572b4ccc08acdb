#pragma once
// The dictionary of FACScan instruments, whose files come from Macintosh and HP acquisition
// systems (CONSORT 30, LYSYS, the Pascal version 3 software and others).
//
// Those files store list-mode values most significant byte first and often have no $BYTEORD, and
// they keep the amplifier type, gain and range in the acquisition software's own keywords: a gain
// keyword named after the parameter ("FL1 GAIN" = LOG or LIN), the log decades in $PnM, the gain
// in PnAMP and only the bit count $PnB instead of $PnR.  FixupKeywords turns these into the
// standard $PnE, $PnG and $PnR once, as the dictionary is attached, so that the standard readers
// find complete keywords; which repair runs depends on $SYS.  A missing $BYTEORD reads as
// 4,3,2,1, and written data sets always carry 4,3,2,1.
//
// The repairs only add missing keywords or write the same values again, so attaching the
// dictionary a second time changes nothing more.  Repaired keywords are marked as not the file's
// own (IsNative false) and stay in the export.
#include "filesystem/CFixupCytometer.h"

#include <optional>

class CFACSCANCytometer : public CFixupCytometer
{
    ZV_CLASS(CFACSCANCytometer)
    Q_DECLARE_TR_FUNCTIONS(CFACSCANCytometer)

public:
    CFACSCANCytometer();
    CFACSCANCytometer(const QString& name, const QString& description);
    ~CFACSCANCytometer() override;

    void FixupKeywords() override;
    // $BYTEORD 4,3,2,1 whatever DefaultByteOrder holds.
    void WriteByteOrder() override;
    // The per-width list of $BYTEORD, most significant byte first when it is missing;
    // DefaultByteOrder is neither read nor changed.
    QString ReadByteOrder() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpFACSCAN();

    // Each answers true when the data set is one it serves (and then has repaired it).
    bool FixupConsort30Keywords();
    bool FixupLysysKeywords();
    bool FixupPascal3Keywords();
    bool FixupFacscanKeywords();

    // $PnE of parameters 1 to count from $PnM or the gain keywords, up to the first parameter that
    // has a $PnE.  With nextGroupGain, a parameter without a gain keyword named after its $PnN
    // takes the one named after $G(n+1)N.
    void FillAmplifiers(int count, bool nextGroupGain);
    // $PnR = 2 to the power of $PnB for parameters 1 to max(count, 1) that have none, up to the
    // first parameter without a bit count.
    void FillRanges(int count);
    // The value of the keyword "<value of name> GAIN"; none when name is missing (or, with
    // needsValue, empty) or that keyword does not exist.  Read from the plain values: the repairs
    // make no keyword objects.
    std::optional<QString> GainKeywordNamedBy(const QString& name, bool needsValue) const;
};
