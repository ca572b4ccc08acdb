// Batch items, their rows and the batch file list: level colours and status announcements, which
// file a row takes values from, database fields against file fields, how paths are stored and
// resolved, files copied into the batch folder, levels asked for, and items whose files no longer
// read or have vanished.

#include "batchsystem/BatchFixture.h"
#include "batchsystem/OutlineFileWidget.h"

#include "SmartSystem/CPropertyManager.h"
#include "StateModel/Batch/BatchRequests.h"
#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CTimedMessage.h"

using namespace batchtest;

namespace {

// Notes the property announcements of an object.
class CPropertyListener : public CSmartObject
{
public:
    CPropertyListener() : CSmartObject(QStringLiteral("Listener"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CPropertyManager::PROPERTY_CHANGED) {
            ids.append(packet->GetArg(QStringLiteral("PropID"))->toInt());
            return true;
        }
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
    QList<qint32> ids;
};

struct LevelColour
{
    qint32 level;
    QColor colour;
};

}  // namespace

using BatchItems = BatchFixture;

TEST_F(BatchItems, LevelsTakeTheirColoursModuloSevenAndASetToTheSameLevelStillColours)
{
    const LevelColour cases[] = {{0, Qt::black},   {1, QColor(0, 0, 255)}, {2, QColor(0, 255, 0)},
                                 {7, Qt::black},   {13, QColor(255, 0, 255)}, {-1, Qt::black},
                                 {-8, Qt::black}};
    for (const LevelColour& c : cases)
        EXPECT_EQ(COutlineFileWidget::GetLevelColor(c.level), c.colour) << "level " << c.level;

    CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("a.fcs")));
    ASSERT_NE(item, nullptr);
    item->SetVariantProperty(CDumbObject::kColorKey, CPropertyManager::ColorToVariant(Qt::red), CPropertyManager::kSilent);
    item->SetIntProperty(CFileSelectedInformation::kLevelKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CPropertyManager::VariantToColor(item->GetVariantProperty(CDumbObject::kColorKey)), QColor(Qt::black));
    item->SetIntProperty(CFileSelectedInformation::kLevelKey, 3, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CPropertyManager::VariantToColor(item->GetVariantProperty(CDumbObject::kColorKey)), QColor(255, 0, 0));
}

TEST_F(BatchItems, AStatusChangeAnnouncesTheStatusCellUnlessSetSilently)
{
    CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("a.fcs")));
    ASSERT_NE(item, nullptr);
    auto* listener = new CPropertyListener;
    root->AddChild(listener);
    listener->CIRegisterNotify(item, CPropertyManager::PROPERTY_CHANGED);

    item->SetIntProperty(CFileSelectedInformation::kFileStatusKey, 2, CPropertyManager::kSilent);
    EXPECT_FALSE(listener->ids.contains(CFileSelectedInformation::kFileLabelKey));
    item->SetIntProperty(CFileSelectedInformation::kFileStatusKey, 4, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(listener->ids.contains(CFileSelectedInformation::kFileLabelKey));
    listener->ids.clear();
    // Setting the value it already has changes nothing, so the cell is not redrawn.
    item->SetIntProperty(CFileSelectedInformation::kFileStatusKey, 4, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(listener->ids.contains(CFileSelectedInformation::kFileLabelKey));
}

TEST_F(BatchItems, ARowTakesFileValuesOnlyFromItsOwnFile)
{
    // "1.fcs" is contained in ".../21.fcs" but is another file.
    const QString one = WriteFile(QStringLiteral("1.fcs"), "TOT=1");
    const QString twentyOne = WriteFile(QStringLiteral("21.fcs"), "TOT=21");
    ASSERT_NE(AddItem(one), nullptr);
    ASSERT_NE(AddItem(twentyOne), nullptr);
    EXPECT_EQ(Cell(0, totalColumn), "1");
    EXPECT_EQ(Cell(1, totalColumn), "21");

    // The information describes 21.fcs now; the row of 1.fcs keeps its own value.
    CSelectedInformation* first = list->GetItem(0)->GetSelectedInformation();
    first->UpdateFromInformation(columns, true);
    EXPECT_EQ(Cell(0, totalColumn), "1");

    // A row without a file name never matches, even while the information names a file.
    first->SetStringProperty(CSelectedInformation::kCompleteFileNameKey, QString(), CPropertyManager::kSilent);
    EXPECT_FALSE(first->IsDescribedBy(columns));
    // With no file named, nothing is described.
    list->GetItem(1)->GetSelectedInformation()->SetStringProperty(CSelectedInformation::kCompleteFileNameKey,
                                                                  twentyOne, CPropertyManager::kSilent);
    columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, QString(), CPropertyManager::kSilent);
    EXPECT_FALSE(list->GetItem(1)->GetSelectedInformation()->IsDescribedBy(columns));
}

TEST_F(BatchItems, DatabaseFieldsStartEmptyAndTakeValuesOnlyInAFullUpdate)
{
    root->information->AddInformation(QStringLiteral("Result"), QStringLiteral("42"), QStringLiteral("General Analysis"),
                                      QString());
    CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("a.fcs"), "TOT=7"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Cell(0, totalColumn), "7");
    EXPECT_EQ(Cell(0, resultColumn), "");
    item->GetSelectedInformation()->UpdateFromInformation(columns, true);
    EXPECT_EQ(Cell(0, resultColumn), "42");
    // A later file-only update keeps the collected result.
    root->information->AddInformation(QStringLiteral("Result"), QStringLiteral("43"), QStringLiteral("General Analysis"),
                                      QString());
    item->GetSelectedInformation()->UpdateFromInformation(columns, false);
    EXPECT_EQ(Cell(0, resultColumn), "42");
}

TEST_F(BatchItems, DisabledColumnsLeaveTheRowsAndReorderedColumnsNoLongerMatch)
{
    CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("a.fcs")));
    ASSERT_NE(item, nullptr);
    CSelectedInformation* row = item->GetSelectedInformation();
    EXPECT_TRUE(row->MatchesInformation(columns, true));
    resultColumn->SetBoolProperty(CDescriptiveInformation::kEnableKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(row->MatchesInformation(columns, true));
    row->UpdateFromInformation(columns, false);
    EXPECT_EQ(row->FindEntry(resultColumn->GetName()), nullptr);
    EXPECT_TRUE(row->MatchesInformation(columns, true));

    columns->MoveChildToIndex(totalColumn, 0);
    row->UpdateFromInformation(columns, false);
    EXPECT_FALSE(row->MatchesInformation(columns, true));
}

TEST_F(BatchItems, PathsAreStoredBelowTheBaseFolderAndOutsideFilesAreCopiedIn)
{
    const QString base = folder.filePath(QStringLiteral("Method/FCS Files"));
    QDir().mkpath(base);
    list->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, base, CPropertyManager::kSilent);
    const QString inside = WriteFile(QStringLiteral("Method/FCS Files/sub/x.fcs"));
    const QString outside = WriteFile(QStringLiteral("Elsewhere/x.fcs"));

    struct Case
    {
        QString path;
        bool makeOriginal;
        QString stored;
    };
    const Case cases[] = {
        {inside, false, QStringLiteral("sub/x.fcs")},
        {outside, false, QStringLiteral("x.fcs")},
        {outside, false, QStringLiteral("x_1.fcs")},
        {outside, true, QStringLiteral("Original/x.fcs")},
    };
    for (const Case& c : cases) {
        if (c.makeOriginal)
            QDir().mkpath(base + QStringLiteral("/Original"));
        QString path = c.path;
        ASSERT_TRUE(list->CreateItemForFile(path, 0, true)) << c.stored.toStdString();
        CFileSelectedInformation* item = list->GetItem(list->GetChildCount() - 1);
        EXPECT_EQ(item->GetSelectedInformation()->GetStoredFileName(), c.stored);
        EXPECT_TRUE(QFileInfo::exists(list->GetItemPath(item))) << list->GetItemPath(item).toStdString();
    }

    // Without relative paths the file is stored as it is and never copied.
    list->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, false, CPropertyManager::kSilent);
    QString path = outside;
    ASSERT_TRUE(list->CreateItemForFile(path, 0, true));
    EXPECT_EQ(list->GetItem(list->GetChildCount() - 1)->GetSelectedInformation()->GetStoredFileName(), outside);

    // A stored absolute path resolves to itself in relative mode too.
    list->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(list->ResolvePath(outside), outside);
    EXPECT_EQ(list->ResolvePath(QStringLiteral("sub/x.fcs")), QDir::cleanPath(base + QStringLiteral("/sub/x.fcs")));
}

TEST_F(BatchItems, AnItemOnAHigherLevelAsksForTheMissingLevelsAndANegativeLevelStaysAtZero)
{
    const QString file = WriteFile(QStringLiteral("a.fcs"));
    CFileSelectedInformation* deep = AddItem(file, 2);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetLevel(), 2);
    EXPECT_EQ(levels->GetLevelCount(), 3);
    EXPECT_EQ(levels->GetLevel(2)->GetStringProperty(CDumbObject::kUserNameKey), "L3");
    CFileSelectedInformation* negative = AddItem(file, -3);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->GetLevel(), 0);
    // A file that does not read gets no item.
    EXPECT_EQ(AddItem(WriteFile(QStringLiteral("bad.fcs"), "BAD")), nullptr);
    EXPECT_EQ(list->GetChildCount(), 2);
}

TEST_F(BatchItems, ARebuildKeepsItemsWhoseFilesNoLongerReadMarkedFailed)
{
    const QString a = WriteFile(QStringLiteral("a.fcs"));
    const QString b = WriteFile(QStringLiteral("b.fcs"));
    ASSERT_NE(AddItem(a), nullptr);
    ASSERT_NE(AddItem(b), nullptr);
    QFile::remove(b);
    // A column fewer than before makes the rows rebuild.
    resultColumn->SetBoolProperty(CDescriptiveInformation::kEnableKey, false, CPropertyManager::kSilent);
    list->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, true, CPropertyManager::kNotifyAlways);
    list->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, false, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(Status(0), "0 ");
    EXPECT_EQ(Status(1), "4 Could not open the data file");
    // The columns: the status first, then the file attributes.
    ASSERT_FALSE(list->GetShownProperties().isEmpty());
    EXPECT_EQ(list->GetColumnWidthKey(0), "ColumnWidth/CAllFileSelectedInformation_Status");
    EXPECT_EQ(list->GetColumnWidthKey(99), "");
}

TEST_F(BatchItems, DroppingVanishedFilesKeepsTheSameItemCurrentOrTheNearestOne)
{
    const QString base = folder.filePath(QStringLiteral("Base"));
    QDir().mkpath(base);
    list->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, base, CPropertyManager::kSilent);
    QStringList names;
    for (const char* name : {"a.fcs", "b.fcs", "c.fcs", "d.fcs"}) {
        QString path = WriteFile(QStringLiteral("Base/") + QLatin1String(name));
        ASSERT_TRUE(list->CreateItemForFile(path, 0, true));
        names.append(QLatin1String(name));
    }
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 2, CPropertyManager::kSilent);
    QFile::remove(folder.filePath(QStringLiteral("Base/a.fcs")));
    list->RemoveMissingFiles();
    ASSERT_EQ(list->GetChildCount(), 3);
    // c.fcs stays current under its new index.
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    EXPECT_EQ(list->GetCurrentItem()->GetSelectedInformation()->GetStoredFileName(), "c.fcs");
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    const auto* message = qobject_cast<CTimedMessage*>(prompts->Prompts().last().widget.data());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Text(), "The following files were deleted from the batch because they couldn't be found. \n\na.fcs");

    // The current file itself vanished: the nearest index that is left.
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 2, CPropertyManager::kSilent);
    QFile::remove(folder.filePath(QStringLiteral("Base/d.fcs")));
    list->RemoveMissingFiles();
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
}

// The model moves the list to the method's folder by a message, knowing the list only as an object.
TEST_F(BatchItems, TheFolderMessageRebasesTheListAndInRelativeModeDropsWhatIsMissingThere)
{
    struct Case
    {
        bool relative;
        qint32 itemsLeft;
    };
    for (const Case c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.relative ? "relative" : "absolute");
        list->RemoveAllFiles(false);
        const QString base = folder.filePath(QStringLiteral("Base"));
        QDir().mkpath(base);
        list->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, base, CPropertyManager::kSilent);
        list->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, c.relative, CPropertyManager::kSilent);
        for (const char* name : {"a.fcs", "b.fcs"}) {
            QString path = WriteFile(QStringLiteral("Base/") + QLatin1String(name));
            ASSERT_TRUE(list->CreateItemForFile(path, 0, true));
        }
        // The new folder holds b.fcs only.
        const QString moved = folder.filePath(QStringLiteral("Moved"));
        QDir().mkpath(moved);
        QFile::copy(folder.filePath(QStringLiteral("Base/b.fcs")), moved + QStringLiteral("/b.fcs"));

        CSmartObject* asTree = list;
        asTree->ProcessMessage(nullptr, zv::batch::kFileListFolderMessage, 0, nullptr);  // no folder: nothing
        EXPECT_EQ(list->GetStringProperty(CAllFileSelectedInformation::kBasePathKey), base);

        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Folder"), moved);
        EXPECT_TRUE(asTree->ProcessMessage(nullptr, zv::batch::kFileListFolderMessage, 0, &packet));
        EXPECT_EQ(list->GetStringProperty(CAllFileSelectedInformation::kBasePathKey), moved);
        EXPECT_EQ(list->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey), moved);
        EXPECT_EQ(list->GetChildCount(), c.itemsLeft);
        qDeleteAll(prompts->Windows());
    }
}

TEST_F(BatchItems, TheModelAsksForThePathOfTheCurrentFile)
{
    const auto asked = [this] {
        CDataTransfer answer;
        EXPECT_TRUE(list->ProcessRequest(nullptr, zv::batch::kCurrentFilePathRequest, &answer));
        const QVariant* path = answer.GetArg(CDataTransfer::ReturnName());
        return path ? path->toString() : QStringLiteral("(no answer)");
    };
    EXPECT_EQ(asked(), QString());
    QStringList paths;
    for (const char* name : {"a.fcs", "b.fcs"}) {
        QString path = WriteFile(QLatin1String(name));
        ASSERT_TRUE(list->CreateItemForFile(path, 0, true));
        paths << path;
    }
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 1, CPropertyManager::kSilent);
    EXPECT_EQ(QFileInfo(asked()).fileName(), QStringLiteral("b.fcs"));
    EXPECT_TRUE(CFileUtils::IsSameFile(asked(), paths[1]));
}
