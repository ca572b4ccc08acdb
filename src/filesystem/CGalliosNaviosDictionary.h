#pragma once
// The dictionary of Beckman Coulter Gallios and Navios files.
//
// The second data set of such a file is completed from the first by matching parameters through
// their detector addresses ("@PnADDRESS"): each parameter of the second whose address the first
// has takes that parameter's name, voltage, gain and display scaling.  When two parameters of the
// first share an address, the later one counts.  Then the common merge runs.
#include "filesystem/CBeckmanCoulterDictionary.h"

class CGalliosNaviosDictionary : public CBeckmanCoulterDictionary
{
    ZV_CLASS(CGalliosNaviosDictionary)
    Q_DECLARE_TR_FUNCTIONS(CGalliosNaviosDictionary)

public:
    CGalliosNaviosDictionary();
    CGalliosNaviosDictionary(const QString& name, const QString& description);
    ~CGalliosNaviosDictionary() override;

    // -1 for the data set that names the instrument, else 0 (the first data set of the file).
    int GetKeywordSourceIndex() override;
    // Passes on the errors of ReadNumberOfParameters for the attached data set.
    void MergeKeywordsFrom(CFCSKeywords* source) override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpGalliosNavios();
};
