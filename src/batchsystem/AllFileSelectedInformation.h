#pragma once
// The list of data files of the batch: an ordered list of batch items, each with a level, a
// status and a row of information values, and the way item paths are stored.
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
// archive of its parent.
//
// Paths: in relative mode an item stores its path below BasePath (the method's file folder), so
// the batch moves with its method; a stored absolute path, or any path while BasePath is empty,
// resolves to itself.  Files from outside BasePath are copied into it (its ImportSubPath folder
// when that exists) as they are added.
//
// Items whose file no longer reads are kept, marked failed ("Could not open the data file"),
// never dropped silently; items dropped because their file vanished leave the same item current,
// or the nearest one.
//
// Adding (AllFileSelectedInformationAdding.cpp): every way in (the add-files notification with
// "AddFiles", the paths joined by "\n", answered with the count in "Return"; drops of files and
// folders on the list's table; the file-selection entry Edit; the main window's drop; the model's
// export) ends in AddFiles, which reads each file through the partners, converts it when asked,
// copies it in from outside BasePath, tells the user which files failed and which were converted,
// and counts the added files in the status bar.  A file already listed is added again.
//
// Written into a binary memory archive (the batch saved after every file), each item's bytes are
// kept by the item and written again as they are while the item has not changed, so such a save
// costs the items that changed; the bytes are the very bytes a whole write gives.  Other archives
// write every item.
#include "Configuration/CRemember.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QCoreApplication>

class CAllDescriptiveInformation;
class QUrl;
class CFileSelectedInformation;
class CGroupSelectedFiles;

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

    // The add-files notification type that makes the first added file current (open mode).
    static constexpr qint32 kOpenMode = 4099;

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

    // The items, in list order.
    QList<CFileSelectedInformation*> GetItems() const;
    CFileSelectedInformation* GetItem(qint32 index) const;
    CFileSelectedInformation* GetCurrentItem() const;
    qint32 GetCurrentFileIndex() const { return GetIntProperty(kCurrentFileIndexKey); }

    // The file a stored name stands for (see the header).
    QString ResolvePath(const QString& storedName) const;
    // The full path of an item's file; empty for an item without a row.
    QString GetItemPath(const CFileSelectedInformation* item) const;
    // The name to store for a path: below BasePath in relative mode when it lies there, else the
    // path itself.
    QString FormStoredName(const QString& path) const;
    // Stores the path on the item's row in the list's convention.
    void StoreItemPath(CFileSelectedInformation* item, const QString& path);

    // The current item's row takes every column's value, without reading a file.
    void UpdateCurrentFileInformation();
    // Reads the current item's file in the mode; mode 0 also updates its row and announces
    // CURRENT_FILE_OPENED.  False without a current item or when the read failed.
    bool OpenCurrentFile(qint32 mode);
    // A new item for a file that was read; in relative mode with import a file outside BasePath
    // is copied in first (path becomes the copy).  A negative level leaves the item at level 0;
    // a level above the highest asks for the missing levels.  False when the copy failed (the item
    // is removed again).
    bool CreateItemForFile(QString& path, qint32 level, bool import);
    // Copies source into folder (its ImportSubPath sub-folder when it exists) under a free name;
    // the copy's path, or empty when source or folder is missing or the copy failed.
    QString ImportFile(const QString& source, const QString& folder);
    // Reads a file's information; with createItem a new item is made and its row filled.
    bool CheckFile(QString& path, bool createItem, bool convert, qint32 level, bool import);
    // Adds the files in order at the level and returns how many were added.  convert turns a file
    // that is no FCS file into one (the reader asks how); showMessages names the failed files in
    // a box and the converted ones in a self-closing message.  With makeCurrent the first added
    // file becomes current and is opened (analysed when convert is set); otherwise, and when
    // nothing was added, the current file is opened for its attributes only.  An empty list, or one
    // empty path, adds nothing.
    qint32 AddFiles(const QStringList& paths, bool convert, bool showMessages, bool makeCurrent, qint32 level);
    // Reads one file of an add packet ("CompleteFileName", "CreateChild", "AutoConvert",
    // "AddToLevel", "ImportFiles") and, with "CreateChild", gives it an item with its row; the path
    // actually added (converted or copied) comes back in "CompleteFileName".  False when the file
    // did not read or its copy failed.
    bool AddOneFile(CDataTransfer* packet);
    // The local files the URLs name, a folder replaced by every file below it, depth first, the
    // entries of each folder in name order ignoring case, links not followed.
    static QStringList CollectDroppedFiles(const QList<QUrl>& urls);
    // The file-selection entry: the file selection dialog when UseEnhancedFileDialog is on, else
    // the plain multiple-file dialog; 1 when files were handed on to the partners.
    int Edit(bool modal, QWidget* parent) override;
    bool CanAcceptChildDrop(QDropEvent* event) override;
    void InsertDroppedChild(QDropEvent* event, QList<CDumbObject*>& inserted, bool sameTable) override;

    // Rebuilds the shown columns, and the rows when they no longer match the columns.
    void RebuildColumns();
    // Removes every item, after a question when ask is set.
    void RemoveAllFiles(bool ask);
    // Removes the items whose rows are selected in the run state's table, after a question.
    void RemoveSelectedFiles(CGroupSelectedFiles* runState);
    // Drops the items whose files are no longer found below BasePath, with a message.
    void RemoveMissingFiles();

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // The model's file-list messages (StateModel/Batch/BatchRequests.h): a new folder of the files,
    // reading the current item again, adding files at a level.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void WriteChildEntry(CArchive& archive, CDumbObject* child) override;
    CDumbObject* CreateChild() override;
    QString GetColumnWidthKey(qint32 column) override;

    // No links: the list keeps no settings file of its own.
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpList();
    // Asks whether to remove; the check-box answer goes to deleteFromDisk.  True for Yes.
    bool ConfirmRemoval(const QString& title, const QString& text, bool* deleteFromDisk);
    void ClearColumnFileName();
    bool HandleAddFilesNotification(qint32 code, CDataTransfer* packet);

    CPointer m_columns;  // the column information, not owned
    bool m_convertWhenAdding = true;
};
