#pragma once
// Where and how a batch level exports each analysed file as an FCS file with the model's
// classification columns.
//
// The object does no export itself: GetScript is the script text the level appends to its
// per-file script (the current file, the target path made of the export folder, the file's name,
// the suffix and "fcs", then ExportModelData with the level to add the new file to, the replace
// and confirm choices and the event filter).  Folder and suffix are quoted literals of the script,
// so no name can end the statement or add one.
//
// In relative path mode the export folder is stored relative to a base folder (the current
// method's folder, given by the level at run time): ResolveExportFolder repairs a stored complete
// folder under the base to its relative form and replaces one that exists nowhere by the
// sub-folder when that exists, else clears it, so the export then lands beside the data file.  While the properties dialog is open the folder is shown as a
// complete path.  The base, the sub-folder and the mode describe the running program, not the
// stored batch: they are written with the object but never read back or copied.
//
// Replace mode needs a suffix, or the export would overwrite the data file it reads: switching
// replace on with an empty suffix restores "_export", clearing the suffix while replace is on
// switches replace off.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CZV_ExportDataOptions : public CDumbObject
{
    ZV_CLASS(CZV_ExportDataOptions)
    Q_DECLARE_TR_FUNCTIONS(CZV_ExportDataOptions)

public:
    static constexpr qint32 kExportFCSPathKey = zv::KeyIdOf("ExportFCSPath");
    static constexpr qint32 kExportFCSReplaceFileKey = zv::KeyIdOf("ExportFCSReplaceFile");
    static constexpr qint32 kExportFCSReplaceConfirmKey = zv::KeyIdOf("ExportFCSReplaceConfirm");
    static constexpr qint32 kExportFCSSuffixKey = zv::KeyIdOf("ExportFCSSuffix");
    static constexpr qint32 kExportFCSAddToLevelKey = zv::KeyIdOf("ExportFCSAddToLevel");
    static constexpr qint32 kExportCellTypeIDFilterKey = zv::KeyIdOf("ExportCellTypeIDFilter");
    static constexpr qint32 kExportRelativePathModeKey = zv::KeyIdOf("ExportRelativePathMode");
    static constexpr qint32 kExportBasePathKey = zv::KeyIdOf("ExportBasePath");
    static constexpr qint32 kExportSubFolderKey = zv::KeyIdOf("ExportSubFolder");

    CZV_ExportDataOptions();
    CZV_ExportDataOptions(const QString& name, const QString& description);

    // The export statements; may rewrite ExportFCSPath (ResolveExportFolder).
    virtual QString GetScript();
    // The folder the file is exported into; empty means beside the data file.  Creates nothing.
    QString ResolveExportFolder();

    void OnPropertyChanged(CDataTransfer* packet) override;
    // The complete folder while the dialog shows it, and back to the relative form after.
    void PrepareForEdit() override;
    void ReservedHook47(bool flag) override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ExportDataOptions"); }

private:
    void SetUp();
    // The base folder ending with "/" in relative path mode; empty when the mode is off or
    // there is no base.
    QString RelativeBase() const;
};
