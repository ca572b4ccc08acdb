#pragma once
// The common dictionary of Beckman Coulter Cytomics FC 500, Gallios and Navios files.
//
// These instruments write files of two data sets.  The first names the instrument in $CYT and
// carries its descriptive keywords, detector names, voltages, gains and compensation, and the
// offset of the acquisition protocol that the instrument stores in the file; the second carries
// fewer of them.  This class, the base of the FC 500 and the Gallios/Navios dictionaries:
//  - FixupKeywords widens the declared 10-bit width of 1024-channel parameters to 16 bits (before
//    the fix-up repairs, which read the widths, and again after them) and
//    exposes the stored acquisition protocol as the configuration section OTHER_1, which the read
//    road then carries along as an OTHER segment;
//  - the common merge copies descriptive keywords of the first data set into the other one under
//    their name followed by "_FCS2" (only where the other has none of its own);
//  - PrepareKeywordsForWrite, for the second data set of a file, drops those copies again, and when
//    the user left the first data set out of the file, turns the first into an emptied data set of
//    one event so that the instrument maker's analysis software can read the file, and gives the
//    second its copied keywords back under their own names.
// The subclasses match parameters of the two data sets and carry their keywords over.  None of the
// classes keeps state of its own beyond the attached data set; the operations raise no error of
// their own.
#include "filesystem/CFixupCytometer.h"

class CFCSConfig;

class CBeckmanCoulterDictionary : public CFixupCytometer
{
    ZV_CLASS(CBeckmanCoulterDictionary)
    Q_DECLARE_TR_FUNCTIONS(CBeckmanCoulterDictionary)

public:
    CBeckmanCoulterDictionary();
    CBeckmanCoulterDictionary(const QString& name, const QString& description);
    ~CBeckmanCoulterDictionary() override;

    void FixupKeywords() override;
    // The common merge: descriptive keywords and the acquisition protocol offset of the source
    // as "_FCS2" copies.
    void MergeKeywordsFrom(CFCSKeywords* source) override;
    void PrepareKeywordsForWrite() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // The value of a keyword of a list; empty when the list or the keyword is missing.
    static QString SourceValue(const CFCSKeywords* source, const QString& name);
    // Sets a keyword of the attached data set the merge made: not native, exported.
    void SetMerged(const QString& name, const QString& value);
    // $PtS, $PtV and $PtG from the source's $PjS, $PjV and $PjG where those are not empty, and
    // the display keywords of target t from the source's $PjE.
    void CopyParameterSettings(const CFCSKeywords* source, int j, int t);

private:
    void SetUpBeckmanCoulter();
    void RepairBitWidths(bool& complete);
    void AddAcquisitionProtocolSection();
    // The last byte of the protocol that starts at `start`, relative to the data set; -1 when it
    // cannot be placed.
    qint64 ProtocolEnd(const CFCSConfig* config, qint64 start);

    // Set while the dictionary is attached again to its own data set, which needs no repair.
    bool m_reattaching = false;
};
