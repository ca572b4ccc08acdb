#pragma once
// The data sets of the open FCS file, in file order, as the children of one list.
//
// The file manager holds one list as its child "AllFCSDataSets".  ReadDataSets reads the chain of
// data sets of a file: the first at byte 0, each further one at the previous one's offset plus its
// $NEXTDATA.  In a file of several data sets the dictionaries that complete a data set from the
// keywords of another one take those keywords over, and the data set's parameters are read again.
// SelectDataSet gives the data set to open, asking the user through the prompt service when the
// file has several and the index asked for is none of them.  FindKeyword searches one data set or
// all of them, TEXT first, then ANALYSIS; FindKeywordValue does so by name alone, leaving the
// keyword lists plain values.  ResetDataSets brings the list back to one empty data set
// when the file is closed.
//
// Failures are thrown as bare error-table codes: IllegalConfiguration for an index outside the
// list and for a list without data sets; the data sets' own read errors pass through.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

#include <optional>
#include <utility>

class CDictionaryKeywords;
class CFCSDataSet;
class CFCSKeywords;
class CKeyword;
class CThesaurus;
class QIODevice;

class CAllFCSDataSets : public CSmartObject
{
    ZV_CLASS(CAllFCSDataSets)
    Q_DECLARE_TR_FUNCTIONS(CAllFCSDataSets)

public:
    static constexpr qint32 kAllDataSetsReadKey = zv::KeyIdOf("AllDataSetsRead");
    static constexpr qint32 kAllowUserDeleteDatasetKey = zv::KeyIdOf("AllowUserDeleteDataset");
    static constexpr qint32 kDataSetDescriptiveKeywordsKey = zv::KeyIdOf("DataSetDescriptiveKeywords");

    CAllFCSDataSets();
    CAllFCSDataSets(const QString& name, const QString& description);
    ~CAllFCSDataSets() override;

    // A new data set "Dataset n" for the position after the last, not added; deletable by the
    // user when AllowUserDeleteDataset is set.
    CDumbObject* CreateChild() override;
    // One data set, "Dataset 1", that the user cannot delete.
    void CreateChildren() override;
    void CreateAllCommunications() override;

    qint32 GetDataSetCount() const { return GetChildCount(); }
    // The data set at the 0-based position; IllegalConfiguration outside the list.
    CFCSDataSet* GetDataSet(qint32 index) const;

    // Reads every data set of the chain from the open device, once per open file, and answers the
    // first.  A position of the chain that holds no data set ends the chain with a read warning on
    // the data set whose $NEXTDATA led there.  A data set whose reading throws a code after its
    // $NEXTDATA is known is refused alone: it leaves the list (the others are numbered again) and
    // is kept in GetRefusedDataSets; the code is thrown only when no data set is left.
    CFCSDataSet* ReadDataSets(QIODevice* device, CDictionaryKeywords* recognition);
    // A data set the last ReadDataSets refused: its absolute offset and its error code.
    struct RefusedDataSet
    {
        qint64 offset = 0;
        qint32 code = 0;
    };
    const QList<RefusedDataSet>& GetRefusedDataSets() const { return m_refused; }
    // The data set to open: the only one, else the one at the index, else the one the user
    // chooses; IllegalConfiguration when no data set was chosen.
    CFCSDataSet* SelectDataSet(qint32 index);
    // Asks the user for one of the data sets; the row chosen, or the index given when the choice
    // was cancelled.
    qint32 ChooseDataSet(qint32 index);
    // Back to one unread data set; AllDataSetsRead false.
    void ResetDataSets();
    // The keyword of that name (any case) in the TEXT, else the ANALYSIS keywords of the data set
    // at the index, or of the first data set that has it for a negative index; null when none has
    // it or the chain has not been read.
    CKeyword* FindKeyword(const QString& name, qint32 index);
    // The value of the keyword FindKeyword finds, none when it finds none; no keyword object is
    // made, so a list of a million keywords answers at once.
    std::optional<QString> FindKeywordValue(const QString& name, qint32 index);

    // The two passes of a save.  The first prepares every data set marked IncludeInExport, in
    // list order, with the dictionary the file manager's recognition object chooses for it (the
    // source file must still be readable); the last of them ends the chain.  The second writes
    // them one after the other into the device, each at the previous one's offset plus its
    // $NEXTDATA, and answers whether the list has a data set at all; write errors pass through.
    // With sourceKept the device is a staged file that replaces the source only once it is
    // whole: DATA still in the source is copied straight from it while it is written (see
    // CFCSData::PrepareForWrite), and EndStagedWrite ends the save.
    void PrepareDataSetsForWrite(bool sourceKept = false);
    bool WriteDataSets(QIODevice* device);
    // After a staged save of the data sets marked for export.  Committed: their OTHER segments
    // copied from a range of a file point at their place in the written file, so a later save
    // copies them from there (the file they came from may be the one replaced).  Not committed:
    // their DATA is where it was before the save.
    void EndStagedWrite(bool committed, const QString& writtenFile);

    // The list's owner, the file manager.
    CSmartObject* GetFileManager() const;
    // The file manager's keyword thesaurus; not owned, null until the file manager sets it.
    void SetThesaurus(CThesaurus* thesaurus) { m_thesaurus = thesaurus; }
    CThesaurus* GetThesaurus() const { return m_thesaurus; }

    bool AreAllDataSetsRead() const { return GetBoolProperty(kAllDataSetsReadKey); }
    // The names of DataSetDescriptiveKeywords, split at commas (empty names kept) and trimmed.
    QStringList GetDescriptiveKeywordNames() const;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // The list (TEXT before ANALYSIS) and the name under which FindKeyword finds the keyword; a
    // null list when none has it.
    std::pair<CFCSKeywords*, QString> LocateKeyword(const QString& name, qint32 index);
    void SetUpList();
    // Lets each data set's dictionary take over keywords of another data set, and reads the
    // parameters of the data sets it completed again.
    void MergeKeywordsAcrossDataSets(CDictionaryKeywords* recognition);
    // The data sets marked IncludeInExport, in list order.
    QList<CFCSDataSet*> DataSetsForExport() const;
    // The open file's name without its folder, for the choose dialog's title.
    QString OpenFileName() const;

    CThesaurus* m_thesaurus = nullptr;  // not owned
    QList<RefusedDataSet> m_refused;
};
