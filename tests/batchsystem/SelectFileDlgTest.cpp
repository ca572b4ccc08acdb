// The file selection dialog on a folder of six files: filters and their history, favourites,
// enable states, and handing files to the batch with Add, Open and Close.

#include "BatchFixture.h"

#include "batchsystem/FileTreeControl.h"
#include "batchsystem/FileTreeItem.h"
#include "batchsystem/SelectFileDlg.h"
#include "Platform/FakeDriveInfo.h"
#include "Platform/FakeSpecialFolders.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "Utilities/CFileUtils.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

namespace {

using batchtest::BatchFixture;
using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;
using List = CAllFileSelectedInformation;

class CNotifyCounter : public CSmartObject
{
public:
    CNotifyCounter() : CSmartObject(QStringLiteral("Counter"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != List::OPEN_CURRENT_FILE_REQUESTED && id != List::ADD_FILES_NOTIFICATION)
            return CSmartObject::OnNotify(sender, id, code, packet);
        if (id == List::OPEN_CURRENT_FILE_REQUESTED)
            ++openRequests;
        else
            addCodes.append(code);
        return false;
    }
    int openRequests = 0;
    QList<qint32> addCodes;
};

class SelectFileDlgTest : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        folders = std::make_unique<CSpecialFoldersGuard>(CFakeSpecialFolders::Below(folder.path()));
        drives.fake().roots = {"/"};
        drives.fake().kinds = {{"/", CDriveInfo::Kind::Fixed}};
        documents = CFileUtils::GetUserDocumentsPath();
        AddColumn(QStringLiteral("FileName"), QStringLiteral("File Attribs"));
        for (const char* name : {"a.fcs", "b.fcs", "c.hst", "d.dat", "X.FCS", "e.txt"})
            WriteFile(QStringLiteral("Documents/Data/") + name);
        for (int i = 1; i <= 6; ++i)
            QDir().mkpath(documents + QStringLiteral("F%1").arg(i));
        selection = new CAllFileSelectedInformation(QStringLiteral("FCS Selected Information"), columns, QString());
        ASSERT_NE(root->AddChild(selection), nullptr);
        selection->SetRememberActive(false);
        selection->SetStringProperty(List::kCurrentPathKey, "My Documents/Data", CPropertyManager::kSilent);
        reader->CIRegisterNotify(selection, List::READ_BATCH_FILE);
        list->CIRegisterNotify(selection, List::ADD_FILES_NOTIFICATION);
        counter = new CNotifyCounter;
        ASSERT_NE(root->AddChild(counter), nullptr);
        counter->CIRegisterNotify(selection, List::OPEN_CURRENT_FILE_REQUESTED);
        statusBar = std::make_unique<QStatusBar>();
        root->statusBar = statusBar.get();
        CDumbObject::ResetWellKnownObjects();
    }
    void TearDown() override
    {
        dialog.reset();
        BatchFixture::TearDown();
        statusBar.reset();
    }
    CSelectFileDlg* Open()
    {
        dialog = std::make_unique<CSelectFileDlg>(selection, nullptr, QStringLiteral("EditSelFiles"),
                                                  QStringLiteral("File Selection System."));
        return dialog.get();
    }
    QStringList Listed() const
    {
        QStringList names;
        for (CFileSelectedInformation* item : selection->GetItems())
            names << QFileInfo(selection->GetItemPath(item)).fileName();
        names.sort();
        return names;
    }
    QStringList FilterEntries() const
    {
        QStringList entries;
        for (int i = 0; i < dialog->FilterBox()->count(); ++i)
            entries << dialog->FilterBox()->itemText(i);
        return entries;
    }
    void SelectRows(const QList<int>& rows)
    {
        CSmartChildListTable* table = dialog->Table();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int Row(const QString& name) const
    {
        CSmartChildListTable* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            auto* item = dynamic_cast<CFileSelectedInformation*>(table->GetRowObject(row));
            if (item && QFileInfo(selection->GetItemPath(item)).fileName() == name)
                return row;
        }
        return -1;
    }

    CDriveInfoGuard drives;
    std::unique_ptr<CSpecialFoldersGuard> folders;
    QString documents;
    CAllFileSelectedInformation* selection = nullptr;
    CNotifyCounter* counter = nullptr;
    std::unique_ptr<QStatusBar> statusBar;
    std::unique_ptr<CSelectFileDlg> dialog;
};

const QStringList kAll = {"X.FCS", "a.fcs", "b.fcs", "c.hst", "d.dat", "e.txt"};

TEST_F(SelectFileDlgTest, OpensOnTheFolderShownLastWithEveryFile)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Select Files");
    EXPECT_EQ(dialog->Tree()->GetTreePath(), "My Documents/Data");
    EXPECT_EQ(selection->GetStringProperty(List::kCurrentSystemPathKey), documents + "Data");
    EXPECT_EQ(dialog->PathEdit()->text(), QDir::toNativeSeparators("My Documents/Data"));
    EXPECT_EQ(Listed(), kAll);
    EXPECT_EQ(dialog->SelectedText(), "0 selected out of 6");
    EXPECT_FALSE(dialog->Button("Find Files...")->isVisibleTo(dialog.get()));
    // Without a folder shown last it starts in the documents.
    selection->SetStringProperty(List::kCurrentPathKey, QString(), CPropertyManager::kSilent);
    Open();
    EXPECT_EQ(dialog->Tree()->GetTreePath(), "My Documents");
}

TEST_F(SelectFileDlgTest, FiltersChooseTheListedFiles)
{
    Open();
    struct Case
    {
        const char* filter;
        const char* stored;
        QStringList listed;
    };
    const Case cases[] = {
        {"*.*", "*", kAll},
        {"*.fcs;*.hst", "*.fcs;*.hst", {"a.fcs", "b.fcs", "c.hst"}},
        {"*.fcs *.hst", "*.fcs *.hst", {"a.fcs", "b.fcs", "c.hst"}},
        {"*.fcs ; *.dat", "*.fcs ; *.dat", {"a.fcs", "b.fcs", "d.dat"}},
        {"", "", kAll},
        {"*.fcs", "*.fcs", {"a.fcs", "b.fcs"}},
        {"?.FCS", "?.FCS", {"X.FCS"}},
        {"[ab].*", "[ab].*", {"a.fcs", "b.fcs"}},
    };
    for (const Case& c : cases) {
        dialog->OnFilterChange(QString::fromLatin1(c.filter));
        EXPECT_EQ(selection->GetStringProperty(List::kCurrentFilterKey), c.stored) << c.filter;
        EXPECT_EQ(Listed(), c.listed) << c.filter;
    }
}

TEST_F(SelectFileDlgTest, TheFilterHistoryPutsANewFilterFirst)
{
    Open();
    EXPECT_EQ(FilterEntries(), QStringList({"*", "*.fcs", "*.hst", "*.dat", "*.lmd"}));
    dialog->FilterBox()->setEditText("*.txt");
    dialog->OnFilterChange("*.txt");
    dialog->OnClose();
    EXPECT_EQ(selection->GetStringProperty(List::kFileFiltersKey), "*.txt\t*\t*.fcs\t*.hst\t*.dat\t*.lmd\t");
    Open();
    EXPECT_EQ(FilterEntries(), QStringList({"*.txt", "*", "*.fcs", "*.hst", "*.dat"}));
    EXPECT_EQ(dialog->FilterBox()->currentText(), "*.txt");
    EXPECT_EQ(Listed(), QStringList({"e.txt"}));

    // Choosing an entry of the history keeps the order.
    dialog->FilterBox()->setCurrentIndex(3);
    dialog->OnFilterChange("*.hst");
    dialog->OnClose();
    EXPECT_EQ(selection->GetStringProperty(List::kFileFiltersKey), "*.txt\t*\t*.fcs\t*.hst\t*.dat\t");
    EXPECT_EQ(selection->GetStringProperty(List::kCurrentFilterKey), "*.hst");

    // A filter typed but never applied is stored at Close all the same.
    Open();
    dialog->FilterBox()->setEditText("*.lmd");
    dialog->OnClose();
    EXPECT_EQ(selection->GetStringProperty(List::kCurrentFilterKey), "*.lmd");
    EXPECT_TRUE(selection->GetStringProperty(List::kFileFiltersKey).startsWith("*.lmd\t*.txt\t"));
}

TEST_F(SelectFileDlgTest, FavouritesKeepTheNewestFive)
{
    Open();
    EXPECT_FALSE(dialog->DeleteFavoriteButton()->isEnabled());
    for (int i = 1; i <= 6; ++i) {
        dialog->Tree()->SetTreePath(QStringLiteral("My Documents/F%1").arg(i), CPropertyManager::kNotifyWhenKeyNotifies);
        dialog->OnAddToFavorites();
    }
    const QStringList newest = {"My Documents/F2", "My Documents/F3", "My Documents/F4", "My Documents/F5",
                                "My Documents/F6"};
    EXPECT_EQ(dialog->Favorites(), newest);
    ASSERT_EQ(dialog->FavoritesMenu()->actions().size(), 5);
    EXPECT_EQ(dialog->FavoritesMenu()->actions().first()->text(), QDir::toNativeSeparators("My Documents/F2"));
    EXPECT_TRUE(dialog->DeleteFavoriteButton()->isEnabled());

    // The folder on show once more, in other letter case or with other separators.
    for (const char* again : {"my documents/f6", "My Documents\\F6"}) {
        prompts->ClearPrompts();
        dialog->Tree()->SetTreePath(QString::fromLatin1(again), CPropertyManager::kNotifyWhenKeyNotifies);
        dialog->OnAddToFavorites();
        ASSERT_EQ(prompts->Prompts().size(), 1) << again;
        EXPECT_EQ(prompts->Prompts()[0].title, "Favorites");
        EXPECT_EQ(prompts->Prompts()[0].text, "The favorite you are adding already exists.");
        EXPECT_EQ(dialog->Favorites(), newest);
    }

    // Deleting a folder that is no favourite changes nothing; deleting one removes its entry.
    dialog->PathEdit()->setText("My Documents/Data");
    dialog->OnDeleteFavorite();
    EXPECT_EQ(dialog->Favorites().size(), 5);
    dialog->PathEdit()->setText(QDir::toNativeSeparators("My Documents/F4"));
    dialog->OnDeleteFavorite();
    EXPECT_FALSE(dialog->Favorites().contains("My Documents/F4"));
    EXPECT_EQ(dialog->FavoritesMenu()->actions().size(), 4);

    // A chosen favourite is shown.
    prompts->Expect(Answer::Choice(QDir::toNativeSeparators("My Documents/F2")));
    dialog->FavoritesButton()->click();
    EXPECT_EQ(dialog->Tree()->GetTreePath(), "My Documents/F2");

    dialog->OnClose();
    EXPECT_EQ(selection->GetStringProperty(List::kFavoritePathsKey),
              "My Documents/F2\tMy Documents/F3\tMy Documents/F5\tMy Documents/F6\t");
}

TEST_F(SelectFileDlgTest, SevenStoredFavouritesOpenAsTheLastFive)
{
    selection->SetStringProperty(List::kFavoritePathsKey, "A\tB\tC\t\tD\tE\tF\tG\t", CPropertyManager::kSilent);
    Open();
    EXPECT_EQ(dialog->Favorites(), QStringList({"C", "D", "E", "F", "G"}));
}

TEST_F(SelectFileDlgTest, ButtonsFollowTheSelection)
{
    Open();
    for (const char* text : {"Open", "Add", "Information..."})
        EXPECT_FALSE(dialog->Button(text)->isEnabled()) << text;
    EXPECT_TRUE(dialog->Button("Select All")->isEnabled());
    SelectRows({0, 2});
    EXPECT_EQ(dialog->SelectedText(), "2 selected out of 6");
    for (const char* text : {"Open", "Add", "Information..."})
        EXPECT_TRUE(dialog->Button(text)->isEnabled()) << text;
    dialog->OnSelectAll();
    EXPECT_EQ(dialog->SelectedText(), "6 selected out of 6");

    dialog->OnFilterChange("*.none");
    EXPECT_FALSE(dialog->Button("Select All")->isEnabled());
    EXPECT_EQ(dialog->SelectedText(), "0 selected out of 0");
}

TEST_F(SelectFileDlgTest, ADoubleClickAddsTheFileAndTheDialogStays)
{
    Open();
    const int row = Row("b.fcs");
    ASSERT_GE(row, 0);
    SelectRows({row});
    dialog->Table()->ItemDoubleClicked(dialog->Table()->item(row, 0));
    ASSERT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(list->GetItemPath(list->GetItem(0)), documents + "Data/b.fcs");
    EXPECT_EQ(statusBar->currentMessage(), "File(s) have been added.");
    EXPECT_EQ(selection->GetChildCount(), 6);
    EXPECT_EQ(counter->openRequests, 0);
}

TEST_F(SelectFileDlgTest, OpenHandsTheSelectionOverAndClosesTheDialog)
{
    selection->SetBoolProperty(List::kUseEnhancedFileDialogKey, true, CPropertyManager::kSilent);
    prompts->Expect(Answer::Dialog([this](QDialog* shown) {
        auto* dlg = qobject_cast<CSelectFileDlg*>(shown);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        CSmartChildListTable* table = dlg->Table();
        table->clearSelection();
        for (int r = 0; r < table->rowCount(); ++r) {
            auto* item = dynamic_cast<CFileSelectedInformation*>(table->GetRowObject(r));
            const QString name = QFileInfo(selection->GetItemPath(item)).fileName();
            if (name == "a.fcs" || name == "c.hst")
                table->selectionModel()->select(table->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        dlg->Button("Open")->click();
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(selection->Edit(true, nullptr), 0);
    ASSERT_EQ(list->GetChildCount(), 2);
    QStringList added = {QFileInfo(list->GetItemPath(list->GetItem(0))).fileName(),
                         QFileInfo(list->GetItemPath(list->GetItem(1))).fileName()};
    added.sort();
    EXPECT_EQ(added, QStringList({"a.fcs", "c.hst"}));
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);
    EXPECT_EQ(counter->openRequests, 1);
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(SelectFileDlgTest, OpenWithFilesTheBatchRefusesOpensNothing)
{
    // The batch copies outside files into its folder, which does not exist here.
    list->SetStringProperty(List::kBasePathKey, folder.filePath("NoSuchBase"), CPropertyManager::kSilent);
    Open();
    SelectRows({Row("a.fcs")});
    prompts->SetDefaults({CPromptService::Ok, QDialog::Rejected, false});
    dialog->OnOpen();
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_EQ(counter->openRequests, 0);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SelectFileDlgTest, CloseSendsAnEmptyListAndEscapeWritesNothing)
{
    counter->CIRegisterNotify(selection, List::ADD_FILES_NOTIFICATION);
    Open();
    dialog->OnClose();
    EXPECT_EQ(counter->addCodes, QList<qint32>({-1}));
    EXPECT_EQ(list->GetChildCount(), 0);

    counter->addCodes.clear();
    const QString filters = selection->GetStringProperty(List::kFileFiltersKey);
    Open();
    dialog->FilterBox()->setEditText("*.new");
    dialog->Tree()->SetTreePath("My Documents/F1", CPropertyManager::kNotifyWhenKeyNotifies);
    dialog->OnAddToFavorites();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(selection->GetStringProperty(List::kFileFiltersKey), filters);
    EXPECT_TRUE(selection->GetStringProperty(List::kFavoritePathsKey).isEmpty());
    EXPECT_TRUE(counter->addCodes.isEmpty());
}

TEST_F(SelectFileDlgTest, DetailsStartOffAtEveryOpening)
{
    Open();
    dialog->DetailsBox()->click();
    EXPECT_TRUE(selection->GetBoolProperty(List::kShowAllDetailsKey));
    dialog->OnClose();
    Open();
    EXPECT_FALSE(dialog->DetailsBox()->isChecked());
    EXPECT_FALSE(selection->GetBoolProperty(List::kShowAllDetailsKey));
}

TEST_F(SelectFileDlgTest, SortingFollowsItsBoxAndTheTableMenuOffersTheColumns)
{
    Open();
    dialog->SortingBox()->click();
    EXPECT_TRUE(selection->GetBoolProperty(CSmartObject::kAllowTableSortKey));
    dialog->SortingBox()->click();
    EXPECT_FALSE(selection->GetBoolProperty(CSmartObject::kAllowTableSortKey));

    prompts->Expect(Answer::Cancel());
    dialog->OnTableContextMenu(QPoint(5, 5));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    const CScriptedPromptService::Prompt& menu = prompts->Prompts().last();
    EXPECT_EQ(menu.kind, Kind::Menu);
    EXPECT_EQ(menu.title, "TableClickMenu");
    EXPECT_EQ(menu.items, QStringList({"Edit columns..."}));
}

}  // namespace
