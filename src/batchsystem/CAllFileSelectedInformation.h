#pragma once
// The list of data files of the batch, in its least form: its settings, its identifiers and the
// read request through which it asks an FCS file manager to read a file for it.
//
// Two lists exist in the running program: the batch's own list and the file manager's child
// "FCS Selected Information", which shows the files a user picks.  The list asks its partners
// (the file manager links itself for READ_BATCH_FILE) to read a file with a read packet:
// "ReadMode" 0 opens the file as the current data file, 1 reads its HEADER and keywords for the
// information sections, 2 describes the file only; "Success" comes back, and after a conversion
// the name of the new file in "CompleteFileName".  A request nobody answers counts as failed.
//
// The column-information object it is built with is referred to, never owned nor saved.  Unlike
// other remembered objects the list joins no settings save or load: its state travels in the
// archive of its parent.  Its items, columns and editor are the batch system's.
#include "Configuration/CRemember.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QCoreApplication>

class CAllDescriptiveInformation;

class CAllFileSelectedInformation : public CRemember
{
    ZV_CLASS(CAllFileSelectedInformation)
    Q_DECLARE_TR_FUNCTIONS(CAllFileSelectedInformation)

public:
    static constexpr qint32 kBasePathKey = zv::KeyIdOf("BasePath");
    static constexpr qint32 kCurrentFileIndexKey = zv::KeyIdOf("CurrentFileIndex");
    static constexpr qint32 kCurrentFilterKey = zv::KeyIdOf("CurrentFilter");
    static constexpr qint32 kCurrentPathKey = zv::KeyIdOf("CurrentPath");
    static constexpr qint32 kCurrentSystemPathKey = zv::KeyIdOf("CurrentSystemPath");
    static constexpr qint32 kFavoritePathsKey = zv::KeyIdOf("FavoritePaths");
    static constexpr qint32 kFileFiltersKey = zv::KeyIdOf("FileFilters");
    static constexpr qint32 kFilterObjectPathKey = zv::KeyIdOf("FilterObjectPath");
    static constexpr qint32 kImportSubPathKey = zv::KeyIdOf("ImportSubPath");
    static constexpr qint32 kLastSearchedDomainKey = zv::KeyIdOf("LastSearchedDomain");
    static constexpr qint32 kMaxFavoritesKey = zv::KeyIdOf("MaxFavorites");
    static constexpr qint32 kMaxFiltersKey = zv::KeyIdOf("MaxFilters");
    static constexpr qint32 kOutlineModeKey = zv::KeyIdOf("OutlineMode");
    static constexpr qint32 kRelativePathModeKey = zv::KeyIdOf("RelativePathMode");
    static constexpr qint32 kShowAllDetailsKey = zv::KeyIdOf("ShowAllDetails");
    static constexpr qint32 kUseEnhancedFileDialogKey = zv::KeyIdOf("UseEnhancedFileDialog");

    // Identifiers on the list's command base.
    static constexpr qint64 ADD_FILES_NOTIFICATION = s_commandBase + 0;
    static constexpr qint64 READ_BATCH_FILE = s_commandBase + 1;
    static constexpr qint64 FILE_LIST_EDITING = s_commandBase + 2;
    static constexpr qint64 BATCH_FILES_REQUEST = s_commandBase + 3;
    static constexpr qint64 OPEN_CURRENT_FILE_REQUESTED = s_commandBase + 4;
    static constexpr qint64 CURRENT_FILE_OPENED = s_commandBase + 5;
    static constexpr qint64 BATCH_ITEM_PROCESSED = s_commandBase + 6;
    static constexpr qint64 FILES_ADDED = s_commandBase + 7;
    static constexpr qint64 DELETE_FROM_DISK_REQUEST = s_commandBase + 8;
    static constexpr qint64 CURRENT_FILE_CHANGING = s_commandBase + 9;

    // Read modes of the read packet.
    static constexpr qint32 kReadOpen = 0;
    static constexpr qint32 kReadInformation = 1;
    static constexpr qint32 kReadAttributes = 2;

    CAllFileSelectedInformation();
    CAllFileSelectedInformation(const QString& name, CAllDescriptiveInformation* columns, const QString& description);
    ~CAllFileSelectedInformation() override;

    // The column information the list was built with; null for a default list or once it is gone.
    CAllDescriptiveInformation* GetColumnInformation() const;
    // Whether files are converted as they are added; always true.
    bool ConvertsWhenAdding() const { return m_convertWhenAdding; }

    // Sends READ_BATCH_FILE with the packet to the partners; the reply's "Success" when one of
    // them handled it, else false.
    bool RequestFileRead(CDataTransfer* packet);
    // Fills a read packet and sends it: "ReadMode", "FullInfoMode" (ShowAllDetails),
    // "CompleteFileName", "ShowInformation", "AutoConvert", "AutoConvertSuccess" (false) and
    // "ErrorTypeLabel" (2 for the second error presentation, else 1).  On success with convert
    // set, path becomes the name the reply gives (a converted file).
    bool ReadFileInformation(QString& path, qint32 mode, bool showInformation, bool convert,
                             bool secondErrorPresentation);

    // No links: the list keeps no settings file of its own.
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpList();

    CPointer m_columns;  // the column information, not owned
    bool m_convertWhenAdding = true;
};
