#pragma once
// Requests about the batch that objects of the model send up the tree, so that they need not
// know the batch's widgets: the application answers them.
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CSmartObject.h"

namespace zv::batch {

// "Return" := true while the batch tool bar advances through the batch by itself.  A tree
// without an application answers nothing, which counts as stepping by hand.
inline constexpr qint64 kAutoAdvancingRequest = zv::CommandBaseOf(zv::ClassIdOf("CBatchToolBar")) + 4110;

// To the batch tool bar (the main window's child "File Batch Toolbar"): stop the batch run.
inline constexpr qint64 kStopBatchMessage = zv::CommandBaseOf(zv::ClassIdOf("CBatchToolBar")) + 4111;

// Messages between the model and the batch's file list (batchsystem/AllFileSelectedInformation.h),
// which the model knows only as an object of the tree.
inline constexpr qint64 kFileListCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CAllFileSelectedInformation"));
// Sent up by the list once the current item's file was opened as the current data file.
inline constexpr qint64 kCurrentFileOpenedMessage = kFileListCommandBase + 5;
// To the list: "Folder" is where its files live from now on (its BasePath and CurrentPath); in
// relative mode the items whose file is missing there are dropped.
inline constexpr qint64 kFileListFolderMessage = kFileListCommandBase + 4101;
// To the list: read the current item's information again.
inline constexpr qint64 kRefreshCurrentFileMessage = kFileListCommandBase + 4102;
// To the list: add the files of "AddFiles" (the paths joined by "\n") at the level of the
// message's parameter (0 the first), without converting, messages or making one current.
inline constexpr qint64 kAddFilesAtLevelMessage = kFileListCommandBase + 4103;
// Asked of the list: "Return" := the path of the current item's file; empty without one.
inline constexpr qint64 kCurrentFilePathRequest = kFileListCommandBase + 4104;

// The batch's file list of the application whose root is given (its "Batch System"), or null.
inline CDumbObject* FindFileList(const CSmartObject* root)
{
    const CSmartObject* batch = root ? CSmartObject::AsTree(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    return batch ? batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")) : nullptr;
}

}  // namespace zv::batch
