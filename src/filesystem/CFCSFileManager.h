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
// the file and answers false; the manager is then empty and ready for the next open.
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
class QFile;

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
    // True when that file is held and unchanged on disk since it was opened (the paths compared
    // without regard to case).
    bool IsAlreadyOpen(const QString& name) const;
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

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpManager();
    // The open road after the device is open; error codes are thrown.
    void ReadHeldFile(const QString& name);
    void ChooseDataSet(const QString& name);
    // Shows the code with the file name (without folder) as context.
    void ShowError(qint32 code, const QString& name);
    // Announces the opened file; false when a receiver refused it.
    bool AnnounceOpenedFile(const QString& name);

    QFile* m_device = nullptr;
    CFCSDataSet* m_currentDataSet = nullptr;  // a child of "AllFCSDataSets"; checked before use
    qint32 m_lastDataSetIndex = 0;
    QString m_lastFileName;
    QDateTime m_lastModified;
    qint64 m_lastSize = -1;
    bool m_sendsFileMessages = false;
    bool m_open = false;
};
