#pragma once
// Where a file action finds or puts its file: one object per action (opening and saving
// documents, images, reports ...).  The location option picks the data file's own name and folder,
// its name in a target folder, a specified target file or a custom path template.
//
// In relative path mode the target folder and file are stored relative to a base folder (a
// method's folder, say) so that the method can be moved.  While the properties dialog is open the
// keys hold the absolute form; the close hook turns them back into the stored form and refuses a
// choice outside the base, keeping the previous value.  A folder counts as inside the base only
// when it lies below it component by component (a folder whose path merely starts with the
// base's text is outside).

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CFileIOOptions : public CDumbObject
{
    ZV_CLASS(CFileIOOptions)
    Q_DECLARE_TR_FUNCTIONS(CFileIOOptions)

public:
    static constexpr qint32 kFileIOOptionsKey = zv::KeyIdOf("FileIOOptions");
    static constexpr qint32 kFileIOValidateSelectionKey = zv::KeyIdOf("FileIOValidateSelection");
    static constexpr qint32 kFileIOReplaceFileKey = zv::KeyIdOf("FileIOReplaceFile");
    static constexpr qint32 kFileIOPathKey = zv::KeyIdOf("FileIOPath");
    static constexpr qint32 kFileIOCompleteFileNameKey = zv::KeyIdOf("FileIOCompleteFileName");
    static constexpr qint32 kFileIOCustomUserPathKey = zv::KeyIdOf("FileIOCustomUserPath");
    static constexpr qint32 kFileIOEnableReplaceKey = zv::KeyIdOf("FileIOEnableReplace");
    static constexpr qint32 kFileIORelativePathModeKey = zv::KeyIdOf("FileIORelativePathMode");
    static constexpr qint32 kFileIOBasePathKey = zv::KeyIdOf("FileIOBasePath");
    static constexpr qint32 kFileIOSubFolderKey = zv::KeyIdOf("FileIOSubFolder");
    static constexpr qint32 kOpenFileOperationKey = zv::KeyIdOf("OpenFileOperation");

    // Location options (values of FileIOOptions).
    enum Location : qint32 { DataFileNameAndPath = 0, DataFileNameInTargetPath = 1, TargetFile = 2, CustomPath = 3 };

    CFileIOOptions();
    // A non-null parent takes the object as its last child.
    CFileIOOptions(bool openOperation, const QString& name, bool enableReplace, CSmartObject* parent);

    // The folder of the target; in relative path mode the base plus the stored folder, repairing
    // an absolute stored folder under the base and clearing one that no longer exists.
    QString GetTargetPath();
    // The target file; in relative path mode looked for in the base (plus its sub-folder).  A
    // missing file clears the stored name unless keepMissing is set.
    QString GetTargetFile(bool keepMissing);

    void OnPropertyChanged(CDataTransfer* packet) override;
    // Before the properties dialog: lock states, and in relative path mode the absolute form.
    void PrepareForEdit() override;
    // After the properties dialog (accepted or not): back to the stored form.
    void ReservedHook47(bool accepted) override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    QString GetDescription() override;

private:
    void SetUp();
    void ApplyLockStates(qint32 option);
    bool InRelativeMode() const;

    QString m_previousPath;
    QString m_previousFileName;
};
