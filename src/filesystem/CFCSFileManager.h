#pragma once
// The object through which FCS files are opened, held, closed and their data set changed.
//
// A file manager owns the data sets of the file it holds ("AllFCSDataSets"), the recognition of
// the instrument that wrote them ("DictionaryKeywords"), the keyword thesaurus ("Thesaurus"), its
// table of errors ("AllFCSErrors") and the information that describes the file ("FCS Information",
// "All Descriptive Information", "FCS Selected Information").  A child whose class is not part of
// the program is left out with a log line.
//
// OpenFile holds the file by name: it reads the HEADER of data set 0, every data set along the
// $NEXTDATA chain, and chooses the data set to work with (the one asked for in DesiredDataSet,
// the one chosen for the last file with as many data sets, else the user's choice).  The file is
// kept closed between reads; data sets reopen it for their DATA and ANALYSIS segments through the
// file-information request.  A manager that sends file messages announces an opened file
// (FILE_OPENED, which a receiver may refuse) and a closed one (FILE_CLOSED) up the object tree.
//
// Every failure of an open is shown through "AllFCSErrors" with the file name as context, closes
// the file and answers false; the manager is then empty and ready for the next open.  A data set
// of a file of several that cannot be read is refused alone (its error shown once); the open
// fails only when no data set can be read.
//
// Besides the full open there are two lighter reads for the file-selection list: ReadFile reads
// a file's data sets for information through a private file object that is gone afterwards (the
// manager then holds nothing), ReadAttributesOnly only describes the file.  The list asks for
// them with its read request (OnNotify).  Three information sections describe the file: "File
// Attribs" (what the file system says), "FCS Keywords" (number of data sets, detected instrument,
// the keywords) and "External Information" (keywords of an XML file beside the FCS file).
//
// UniqueFileID identifies the held file's contents cheaply: the CRC-32 of the HEADER and TEXT
// bytes of every data set as they stand in the file, in file order; 0 whenever nothing is held.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

class CAllErrors;
class CAllFCSDataSets;
class CAllInformation;
class CAllDescriptiveInformation;
class CCytometerDictionary;
class CDictionaryKeywords;
class CFCSDataSet;
class CFCSKeywords;
class CInfoSection;
class QFile;
class QFileInfo;

class CFCSFileManager : public CSmartObject
{
    ZV_CLASS(CFCSFileManager)
    Q_DECLARE_TR_FUNCTIONS(CFCSFileManager)

public:
    static constexpr qint32 kAccessModeKey = zv::KeyIdOf("AccessMode");
    static constexpr qint32 kAllKeywordsToInformationKey = zv::KeyIdOf("AllKeywordsToInformation");
    static constexpr qint32 kDefaultRangeForTextConversionKey = zv::KeyIdOf("DefaultRangeForTextConversion");
    static constexpr qint32 kDesiredDataSetKey = zv::KeyIdOf("DesiredDataSet");
    static constexpr qint32 kIDPrefixKey = zv::KeyIdOf("IDPrefix");
    static constexpr qint32 kLastNumberDataSetsKey = zv::KeyIdOf("LastNumberDataSets");
    static constexpr qint32 kNumberOfLinesToSkipKey = zv::KeyIdOf("NumberOfLinesToSkip");
    static constexpr qint32 kReadExternalXMLFileKey = zv::KeyIdOf("ReadExternalXMLFile");
    static constexpr qint32 kSkipFirstNumberKey = zv::KeyIdOf("SkipFirstNumber");
    static constexpr qint32 kTextConversionTypeKey = zv::KeyIdOf("TextConversionType");
    static constexpr qint32 kUniqueFileIDKey = zv::KeyIdOf("UniqueFileID");

    // Messages of a manager that sends file messages (parameter -1).  The opened file's packet holds
    // "FileName", "FilePath", "CompleteFileName", "FCS File Manager" and "TotalEvents"; a receiver
    // refuses the file by setting "Return" to false.  The closed file has no packet.
    static constexpr qint64 FILE_OPENED = s_commandBase + 0;
    static constexpr qint64 FILE_CLOSED = s_commandBase + 2;
    // The file-manager request: the manager answers with itself under "FCS File Manager".
    static constexpr qint64 FILE_MANAGER_REQUEST = s_commandBase + 4;
    // The data-set-information request (command base of CFCSDataSet + 0): "KW Information" and
    // "FMID"; the information request (command base of CAllInformation + 4): "All Information".
    static constexpr qint64 kDataSetInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSDataSet")) + 0;
    static constexpr qint64 kInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllInformation")) + 4;
    // The request of the batch's file list (batchsystem/AllFileSelectedInformation.h) to read a
    // file, and the read modes of its packet's "ReadMode".
    static constexpr qint64 kReadBatchFileRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllFileSelectedInformation")) + 1;
    static constexpr qint32 kReadOpen = 0;
    static constexpr qint32 kReadInformation = 1;
    static constexpr qint32 kReadAttributes = 2;

    // Makes the file list the manager keeps as its child "FCS Selected Information", its columns
    // those of the descriptive information; the batch window's layer enters it.  Without a maker
    // the child is left out.  Answers the previous maker.
    using SelectionListMaker = CDumbObject* (*)(const QString& name, CAllDescriptiveInformation* columns);
    static SelectionListMaker SetSelectionListMaker(SelectionListMaker maker);

    // "FCSFileManager", "Manages FCS files.".
    CFCSFileManager();
    CFCSFileManager(const QString& name, const QString& description);
    ~CFCSFileManager() override;

    // Only the application's main manager sends file messages.
    void SetSendsFileMessages(bool sends) { m_sendsFileMessages = sends; }
    bool SendsFileMessages() const { return m_sendsFileMessages; }

    // Holds the file, reads its data sets and chooses one; true on success.  The held, unchanged
    // file is not read again.
    bool OpenFile(const QString& name);
    // True when that file is held and unchanged on disk since it was opened (the same file as the
    // file system decides it: letter case counts, links and ".." are resolved).
    bool IsAlreadyOpen(const QString& name) const;
    // Reads the file's data sets for information without holding it: with attributes "File
    // Attribs" is filled, with full read every data set's keywords and parameters are read and
    // "FCS Keywords" and "External Information" rebuilt.  Afterwards nothing is held and no
    // data set reaches the file.  True on success; the held, unchanged file answers true at once.
    bool ReadFile(const QString& name, bool withAttributes, bool fullRead);
    // Refills "File Attribs" only; false when the file does not exist.
    bool ReadAttributesOnly(const QString& name);
    // Rebuilds "FCS Keywords": number of data sets, detected cytometer of the current data set,
    // the keywords of the current data set (of every one with AllKeywordsToInformation), sorted.
    void UpdateKeywordInformation();
    // Shows in "FCS Keywords" what a data set's keyword list gained after the file was opened
    // (the warning of a DATA that ends early): the units of that data set are set again and new
    // ones added, when the section describes that data set; the rest of the section stays.
    void UpdateKeywordInformation(const CFCSKeywords* changed);
    // Rebuilds "External Information" from name + ".xml", else the file's base name + ".xml".
    void ReadExternalKeywords(const QString& name);
    // Sets the seven units of "File Attribs" from the file's information.
    static void FillFileAttributes(const QFileInfo& file, CInfoSection* section);
    // Lets the file go and empties the data sets; a manager that sends file messages announces it
    // even when nothing was held.
    void CloseFile();
    // Closes the file but keeps it and the data sets.
    void CloseDevice();
    // Reads the held file again and chooses the data set at the index (-1: the user chooses).
    void ChangeDataset(qint32 index);
    bool ConvertTextFile(const QString& name, QString* newName);

    bool IsOpen() const { return m_open; }
    // The held file, null when none.
    QFile* GetDevice() const { return m_device; }
    // The data set chosen at the last open; null when no file is held.
    CFCSDataSet* GetCurrentDataSet() const;

    CAllFCSDataSets* GetAllDataSets() const;
    CDictionaryKeywords* GetDictionaryKeywords() const;
    CAllErrors* GetAllErrors() const;
    CAllInformation* GetFCSInformation() const;
    CAllDescriptiveInformation* GetDescriptiveInformation() const;
    // The dictionary the recognition chooses for data set 0; null when there is none.
    CCytometerDictionary* GetCytometerDictionary() const;

    qint32 GetUniqueFileID() const { return GetIntProperty(kUniqueFileIDKey); }

    // --- Writing ------------------------------------------------------------------------------------
    // Writes every data set marked IncludeInExport into the target, after moving each data set's
    // $FIL into "ORIGINAL_$FIL" and naming the target in $FIL.  The target is replaced only once
    // the whole file is written and verified; afterwards the written file is the manager's
    // device (closed) and nothing is held open.  0 on success, else the error code (shown).
    qint32 SaveFile(const QString& target);
    // Why the last SaveFile could not write its target (see DescribeWriteFailure); empty after
    // a save that succeeded or failed for another reason.
    const QString& GetLastSaveFailure() const { return m_lastSaveFailure; }
    // Why the last OpenFile failed: the numbered message it showed, its title (naming the file)
    // and its text on lines of their own; empty after an open that succeeded or was cancelled.
    const QString& GetLastOpenFailure() const { return m_lastOpenFailure; }
    // A warning of the read of the file open now (a DATA segment cut short, a CRC that does not
    // match): kept until another file is opened, written to the log and shown in the status bar.
    void ReportReadWarning(const QString& text);
    // The read warnings of the file at the path, in the order they came; empty when it had none
    // or another file was opened since.
    QStringList GetReadWarnings(const QString& path) const;
    // Hands a read warning to the file manager that holds the part (a data set or its DATA); a
    // part of no manager keeps it in its keywords only.
    static void ReportReadWarningOf(CDumbObject* part, const QString& text);
    // Copies the source file into the target: the data set at the index opened, its FCS version
    // replaced when one is given, only it written when asked, the keywords of the list set and
    // those of the removal names removed in it (each earlier value kept as "ORIGINAL_" + name),
    // OTHER segments dropped unless kept.  A target that is the source file itself gives 5
    // (shown) without opening anything; a source that does not open gives 5.  Afterwards the
    // manager is empty and DesiredDataSet as before.  0 on success, else the code.
    qint32 CopyDataSets(const QString& source, const QString& target, qint32 index, const CFCSKeywords* keywords,
                        const QStringList* removals, const QString& version, bool onlyChosen, bool keepOther);

    // --- Script commands (packet entries "Arg1", "Arg2"; "Return") ---------------------------------
    // FCSOpen: OpenFile of "Arg1"; "Arg2", when passed, receives the chosen data set's path.
    void Open(CDataTransfer* packet);
    // FCSWrite: "Return" = SaveFile of "Arg1".
    void Save(CDataTransfer* packet);
    // FCSFindKeyword: "Return" = the value of the keyword "Arg1" (through the thesaurus), or empty.
    void FindKeyword(CDataTransfer* packet);
    void DoClose(CDataTransfer* packet);
    // FCSChangeDataset: the index of "Arg1" (a text converts, to 0 when no number), else asks.
    void DoChangeDataset(CDataTransfer* packet);
    // FCSSelectAndAddFiles: the file-selection entry of "FCS Selected Information"; no "Return".
    void DoSelectAndAddFiles(CDataTransfer* packet);
    // The commands in the class's list of action names, in their order.
    static void EnterActionNames();
    // The file name (without folder) of the last FCSOpen, for the status line.
    const QString& GetStatusName() const { return m_statusName; }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    // The read request of the file-selection list.
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpManager();
    // The open road after the device is open; error codes are thrown.
    // Both false when the user cancelled the choice of data set (nothing is chosen then).
    bool ReadHeldFile(const QString& name);
    bool ChooseDataSet(const QString& name);
    // Shows the code with the file name (without folder) as context.
    void ShowError(qint32 code, const QString& name);
    // ShowError for a failed OpenFile, whose message is kept as the last open failure.
    void ShowOpenError(qint32 code, const QString& name);
    // With the known cause of the failure in place of the entry's corrective action.
    void ShowErrorWithCause(qint32 code, const QString& name, const QString& cause);
    // Announces the opened file; false when a receiver refused it.
    bool AnnounceOpenedFile(const QString& name);
    // Shows the data sets the list refused while reading (each once).
    void ShowRefusedDataSets(const QString& name);
    // The CRC-32 of the HEADER and TEXT bytes of every data set of the device, in file order.
    qint32 ComputeUniqueFileID(QIODevice* device) const;
    // Resets the information sections and names the described file.
    void ResetInformation(const QString& name);
    // Opens the editor of "FCS Information" (nothing when no editor can be made).
    void ShowFileInformation();

    QFile* m_device = nullptr;
    QFile* m_readFile = nullptr;  // the private file of a running ReadFile, not owned
    CFCSDataSet* m_currentDataSet = nullptr;  // a child of "AllFCSDataSets"; checked before use
    qint32 m_lastDataSetIndex = 0;
    QString m_lastFileName;
    QString m_lastSaveFailure;
    QString m_lastOpenFailure;
    QString m_readWarningFile;  // absolute path of the file the warnings are of
    QStringList m_readWarnings;
    QString m_statusName;
    QDateTime m_lastModified;
    qint64 m_lastSize = -1;
    bool m_sendsFileMessages = false;
    bool m_open = false;
};
