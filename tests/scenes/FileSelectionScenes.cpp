// Adding files to the batch: the "Select Files" dialog on a folder of corpus files with details
// and keyword columns, its favourites menu open and two rows selected; the box that names the
// files the batch could not add.

#include "SceneRegistry.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileTreeControl.h"
#include "batchsystem/SelectFileDlg.h"
#include "filesystem/CFCSFileManager.h"
#include "Graphics/InformedRoot.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "Platform/FakeDriveInfo.h"
#include "Platform/FakeSpecialFolders.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/FcsCorpus.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace {

// A file manager with its selection list under a root, as the program builds them.
struct SelectionTree
{
    SelectionTree()
    {
        CDumbObject::ResetWellKnownObjects();
        root = std::make_unique<zvtest::CInformedRoot>();
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QString());
        root->AddChild(manager);
        selection = dynamic_cast<CAllFileSelectedInformation*>(manager->GetChild(QStringLiteral("FCS Selected Information")));
        batch = new CAllFileSelectedInformation(
            QStringLiteral("Batch Files"),
            dynamic_cast<CAllDescriptiveInformation*>(manager->GetChild(QStringLiteral("All Descriptive Information"))),
            QString());
        root->AddChild(batch);
        manager->CIRegisterNotify(batch, CAllFileSelectedInformation::READ_BATCH_FILE);
        if (selection)
            batch->CIRegisterNotify(selection, CAllFileSelectedInformation::ADD_FILES_NOTIFICATION);
    }
    ~SelectionTree()
    {
        root.reset();
        CDumbObject::ResetWellKnownObjects();
    }
    std::unique_ptr<zvtest::CInformedRoot> root;
    CFCSFileManager* manager = nullptr;
    CAllFileSelectedInformation* selection = nullptr;
    CAllFileSelectedInformation* batch = nullptr;
};

}  // namespace

ZV_FILE_SCENE("FileSelection", "file-selection", 1280, 620)
{
    QTemporaryDir home;
    // Without the FCS corpus the dialog lists a folder of no files, the rest as ever.
    const QString corpus = zvtest::FcsCorpusDir();
    const QString instruments = corpus.isEmpty()
                                    ? home.path() + QStringLiteral("/Documents")
                                    : corpus + QStringLiteral("/files/cytoflow__cytoflow/cytoflow/tests/data/instruments");
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(home.path()));
    CDriveInfoGuard drives;
    drives.fake().roots = {QStringLiteral("/"), QStringLiteral("/media/stick/"), QStringLiteral("/mnt/cdrom/")};
    drives.fake().kinds = {{QStringLiteral("/"), CDriveInfo::Kind::Fixed},
                           {QStringLiteral("/media/stick/"), CDriveInfo::Kind::Removable},
                           {QStringLiteral("/mnt/cdrom/"), CDriveInfo::Kind::CdRom}};
    SelectionTree tree;
    if (!tree.selection)
        return QStringLiteral("the file manager has no selection list");
    CAllFileSelectedInformation* selection = tree.selection;
    selection->SetStringProperty(CAllFileSelectedInformation::kCurrentPathKey, instruments, CPropertyManager::kSilent);
    selection->SetStringProperty(CAllFileSelectedInformation::kCurrentFilterKey, QStringLiteral("A*;B*"),
                                 CPropertyManager::kSilent);
    selection->SetStringProperty(CAllFileSelectedInformation::kFavoritePathsKey,
                                 QStringLiteral("My Documents\tMy Documents/Runs 2026\t/media/stick\t"),
                                 CPropertyManager::kSilent);
    // The columns a user chose: the file's name and four of its keywords.
    auto* columns = selection->GetColumnInformation();
    for (const char* keyword : {"$CYT", "$TOT", "$PAR", "$DATE"}) {
        CInformationUnit* unit = tree.root->information->AddInformation(QString::fromLatin1(keyword), QString(),
                                                                         QStringLiteral("FCS Keywords"), QString());
        columns->GetOrCreateInformation(unit, QStringLiteral("FCS Keywords"));
    }
    CScriptedPromptGuard prompts;
    CSelectFileDlg dialog(selection, nullptr, QStringLiteral("EditSelFiles"), QStringLiteral("File Selection System."));
    dialog.DetailsBox()->click();
    CSmartChildListTable* table = dialog.Table();
    for (int column = 0; column < table->columnCount(); ++column)
        table->resizeColumnToContents(column);
    for (const int row : {1, 3})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.UpdateControls();
    dialog.resize(scene.size);
    dialog.show();
    zvscenes::SettleWindows();
    const int listed = corpus.isEmpty() ? 0 : 6;
    if (table->rowCount() != listed)
        return QStringLiteral("%1 rows listed instead of %2").arg(table->rowCount()).arg(listed);
    const QString error = zvscenes::ShootWindow(&dialog, scene.PngPath());
    if (!error.isEmpty())
        return error;

    // The favourites menu, pictured under its button over the dialog.
    QMenu* menu = dialog.FavoritesMenu();
    menu->popup(dialog.FavoritesButton()->mapToGlobal(QPoint(0, dialog.FavoritesButton()->height())));
    zvscenes::SettleWindows();
    QImage picture(scene.PngPath());
    QPainter painter(&picture);
    const QPoint at = dialog.FavoritesButton()->mapTo(&dialog, QPoint(0, dialog.FavoritesButton()->height()));
    painter.drawPixmap(at, menu->grab());
    painter.end();
    menu->hide();
    dialog.hide();
    return picture.save(scene.PngPath()) ? QString() : QStringLiteral("the picture could not be written");
}

ZV_FILE_SCENE("FileSelection", "add-file-alert", 640, 300)
{
    SelectionTree tree;
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // The batch copies files from outside into its folder, which is on a volume that went away.
    tree.batch->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, folder.filePath(QStringLiteral("gone")),
                                  CPropertyManager::kSilent);
    const QStringList paths = {write(QStringLiteral("PBMC_Donor07.fcs"), "FCS3.0"),
                               write(QStringLiteral("PBMC_Donor08 stained.fcs"), "FCS3.0")};
    return zvscenes::ShootModalBoxOnSheet(
        scene, [&] { tree.batch->AddFiles(paths, false, true, false, 0); }, QStringLiteral("OK"));
}
