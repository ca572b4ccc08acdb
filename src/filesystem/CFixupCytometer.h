#pragma once
// The dictionary that repairs the commonest defects of FCS data sets as it is attached to one.
//
// Many instruments and programs write data sets without $DATATYPE, without $PAR or the widths of
// float parameters, or with a $TOT that promises more events than DATA holds.  FixupKeywords
// mends those keywords in the attached TEXT list before any reader of the dictionary runs:
// $DATATYPE missing becomes integer (with a read warning), float and double parameters get their
// 32 or 64 bits, a missing $PAR is counted from the $PnB keywords, and the $TOT of list-mode data
// is made to fit the DATA section (a reduction is a read warning).  Every instrument dictionary
// but the standard one derives from this class and runs these repairs first.
//
// A repaired keyword is marked as not the file's own (IsNative false) and stays in the export.
// The repairs read and set the keywords by name and make no keyword objects, so a list of plain
// values stays one however many keywords it holds.
// Running the repairs again over repaired keywords changes nothing more.  Errors of the readers
// the repairs use (ReadNumberOfParameters, ReadDataType, ReadNumberOfBytes) reach the caller of
// the attachment; the repairs made before the error stay.
#include "filesystem/CCytometerDictionary.h"

class CKeyword;

class CFixupCytometer : public CCytometerDictionary
{
    ZV_CLASS(CFixupCytometer)
    Q_DECLARE_TR_FUNCTIONS(CFixupCytometer)

public:
    CFixupCytometer();
    CFixupCytometer(const QString& name, const QString& description);
    ~CFixupCytometer() override;

    void FixupKeywords() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // "$P" + number + suffix with the 1-based parameter number.
    static QString NumberedKeyword(const char* prefix, int number, const char* suffix);
    // A decimal whole number that fits 32 bits, else 0.
    static int ReadInteger(const QString& text);
    // The parameters the per-parameter repairs go through: `count`, or none when the list holds
    // fewer keywords than that.  Every real parameter has keywords of its own, so such a count is
    // damaged; the parameter reader refuses it, and the repairs make no keywords for it.
    int RepairableCount(int count) const;
    // The value of the keyword, empty when it is missing.
    QString ValueOf(const QString& name) const;
    // Sets a repaired keyword: made when missing, marked as not the file's own, exported.
    void Repair(const QString& name, const QString& value);
    // FCS_READ_STATUS "WARNING" and FCS_READ_WARNING the message (the latest message wins).
    void RaiseReadWarning(const QString& message);
    // Gives parameter `number` an amplifier keyword when its $PnE is missing (or, with
    // blankIsMissing, holds only blanks): "4,0" for a short name that says LOG, "0,0" otherwise;
    // a parameter without a short name is named "Parameter" + number and gets "0,0".
    void FillAmplifier(int number, bool blankIsMissing);
    // Gives every parameter of $PAR without a $PnG the gain that the instrument's keyword
    // "P" + number + statedSuffix holds (blanks trimmed), or 1.0 where that is missing or no
    // finite number.  An existing $PnG is kept.
    void CompleteGains(const char* statedSuffix);

private:
    void SetUpFixup();
};
