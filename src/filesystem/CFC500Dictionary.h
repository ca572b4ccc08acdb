#pragma once
// The dictionary of Beckman Coulter Cytomics FC 500 files.
//
// The second data set of an FC 500 file is completed from the first: its parameters are matched
// by the detector names of the first (FS, SS and FLn give the parameter numbers 1, 2 and n + 2),
// their names, voltages, gains and display scaling copied, and the first data set's compensation
// kept as "$DFCjTOk_FCS2" copies, which the compensation reader turns into the matrix.  A source
// whose names would give two parameters one number gets only the common merge.
#include "filesystem/CBeckmanCoulterDictionary.h"

class CFC500Dictionary : public CBeckmanCoulterDictionary
{
    ZV_CLASS(CFC500Dictionary)
    Q_DECLARE_TR_FUNCTIONS(CFC500Dictionary)

public:
    CFC500Dictionary();
    CFC500Dictionary(const QString& name, const QString& description);
    ~CFC500Dictionary() override;

    // -1 for the data set that names the instrument, else 0 (the first data set of the file).
    int GetKeywordSourceIndex() override;
    void MergeKeywordsFrom(CFCSKeywords* source) override;

    // The parameter number a source parameter of that short name goes to; -1 for none.  `seenFS`
    // and `seenSS` record the first FS and SS names, as every later one goes nowhere.
    static int TargetOf(const QString& name, bool& seenFS, bool& seenSS);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpFC500();
};
