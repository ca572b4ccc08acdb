// The seeds a whole-tree target and its twin below the tree share: files the program's own roads
// saved (a model document, a canvas page, a batch file), as FuzzSupport.h describes them.
#include "FuzzSupport.h"

#include "BatchFuzzTree.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/CanvasTransferFixture.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Utilities/CScriptedPromptService.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupLevelFunction.h"
#include "batchsystem/SelectedInformation.h"

#include <cstdlib>
#include <iostream>

// The test tree checks that a command it runs exists through the test framework, which a fuzz
// target does not link; here a missing command is a fault of the build and aborts.
#define EXPECT_NE(value, unwanted) \
    if ((value) != (unwanted)) {   \
    } else                         \
        (std::abort(), std::cerr)

#include "DocumentTestTree.h"
#include "StateModel/Export/ProxyManagerTree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>

namespace zvfuzz {

QByteArray SavedDocument(bool withModel)
{
    doctest::DocumentTree tree;
    if (withModel) {
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        doctest::DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        buffer->SetUsedRows(std::min<qint32>(buffer->GetAllocatedRows(), 50));
    }
    const QString path = TempFolder() + QStringLiteral("seed.zv");
    tree.Run("SaveDocument", {path, "NoShow", "Replace"});
    return ReadFileBytes(path);
}

// Seeds are written before the process has its prompt service, so the export brings its own.
QByteArray ExportedPage(bool withObjects)
{
    CScriptedPromptGuard prompts;
    transfertest::CTransferFixture canvas(true, 2);
    if (withObjects) {
        canvas.canvas->RenamePage(1, QStringLiteral("Gates"));
        canvas.AddBox(QStringLiteral("Box"), 1, 60, 70);
        canvas.AddBox(QStringLiteral("R1"), 1, 200, 90);
        canvas.AddBox(QStringLiteral("R1_Label"), 1, 200, 160);
        canvas.AddBox(QStringLiteral("Elsewhere"), 2);
        QPixmap pixmap(6, 4);
        pixmap.fill(QColor(200, 40, 90));
        auto* picture = new CDragBitmap(pixmap);
        picture->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
        picture->FitToPixmap();
        canvas.canvas->AddDragWidget(picture, false);
    }
    const QString path = TempFolder() + QStringLiteral("seed.cpd");
    QFile::remove(path);
    prompts->Expect(CScriptedPromptService::Answer::Files({path}));
    canvas.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kSilent);
    canvas.canvas->ExportPage();
    return ReadFileBytes(path);
}

QByteArray SavedBatch(bool withFiles)
{
    const QString folder = TempFolder() + QStringLiteral("seed/");
    QDir().mkpath(folder);
    BatchFuzzTree tree;
    if (withFiles) {
        CDescriptiveInformation* total = tree.AddColumn(QStringLiteral("$TOT"), QStringLiteral("FCS Keywords"));
        tree.AddColumn(QStringLiteral("Result"), QStringLiteral("General Analysis"));
        for (int level = 0; level < 2; ++level) {
            tree.levels->EnsureLevels(tree.levels->GetLevelCount());
            CGroupLevelFunction* function = tree.levels->GetLevel(tree.levels->GetLevelCount() - 1);
            function->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
            function->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey,
                                        QStringLiteral("BatchRecord(\"level %1\"); ").arg(level), CPropertyManager::kSilent);
        }
        for (int i = 0; i < 3; ++i) {
            QString name = folder + QStringLiteral("tube %1.fcs").arg(i);
            QFile file(name);
            if (file.open(QIODevice::WriteOnly))
                file.write("TOT=100");
            file.close();
            if (!tree.list->CheckFile(name, true, false, i % 2, false))
                continue;
            CFileSelectedInformation* item = tree.list->GetItem(tree.list->GetChildCount() - 1);
            if (i == 1)
                item->SetStatus(CFileSelectedInformation::kFailed, QStringLiteral("Model did not converge"));
            CSelectedInformation* row = item->GetSelectedInformation();
            row->UpdateFromInformation(tree.columns, true);
            if (CDumbObject* cell = row->FindEntry(total->GetName()))
                cell->SetVariantProperty(CDumbObject::kValueKey, 100 + i, CPropertyManager::kSilent);
        }
        tree.list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 1, CPropertyManager::kSilent);
    }
    const QString path = folder + QStringLiteral("BatchSystem.zbv");
    if (!tree.document->Save(path, false, true, false))
        std::fprintf(stderr, "zorvane fuzz: the seed batch was not saved: %s\n",
                     qPrintable(tree.document->GetLastSaveFailure()));
    return ReadFileBytes(path);
}

// A proxy model file the manager's SaveProxyModel wrote: the snapshot of a model document of two
// cell types (profiles with their transforms and points, active and inactive stages).
QByteArray SavedProxyModel()
{
    CScriptedPromptGuard prompts;
    proxytest::ManagerTree tree;
    tree.BuildFixture();
    const QString path = tree.Path(QStringLiteral("tube.pzv"));
    CDataTransfer transfer;
    transfer.SetArg(CDataTransfer::ArgName(1), path);
    transfer.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
    transfer.SetArg(CDataTransfer::ArgName(3), QStringLiteral("Replace"));
    if (CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_ProxyModelManager"), QStringLiteral("SaveProxyModel")))
        action->handler(tree.manager, &transfer);
    return ReadFileBytes(path);
}

}  // namespace zvfuzz
