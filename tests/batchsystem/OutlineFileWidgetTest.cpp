// The outline buttons and their operations: levels made deeper and shallower with their tabs,
// levels deleted only when unused and last, the level tabs the files need, moving a file, removing
// files with and without asking, clearing marks and fields, which buttons are enabled, and the
// drawing of the status cell.

#include "batchsystem/BatchFixture.h"
#include "batchsystem/OutlineFileWidget.h"
#include "batchsystem/OutlinePropertyEditor.h"

#include "PropertySystem/CSmartChildListTable.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QToolButton>

using namespace batchtest;

class OutlineFixture : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        BuildRunState();
        outline = runState->GetOutline();
        table = runState->GetTable();
        ASSERT_NE(outline, nullptr);
    }
    void AddFiles(std::initializer_list<qint32> fileLevels)
    {
        int n = list->GetChildCount();
        for (const qint32 level : fileLevels) {
            CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("f%1.fcs").arg(n++)), 0);
            ASSERT_NE(item, nullptr);
            item->SetIntProperty(CFileSelectedInformation::kLevelKey, level, CPropertyManager::kNotifyWhenKeyNotifies);
        }
        table->Rebuild();
    }
    void Select(std::initializer_list<int> rows)
    {
        table->clearSelection();
        for (const int row : rows) {
            table->setCurrentCell(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QStringList LevelTitles() const
    {
        QStringList titles;
        for (int i = 0; i < levels->count(); ++i)
            titles.append(levels->tabText(i));
        return titles;
    }
    QList<qint32> FileLevels() const
    {
        QList<qint32> result;
        for (const CFileSelectedInformation* item : list->GetItems())
            result.append(item->GetLevel());
        return result;
    }
    QColor LevelColour(int index) const
    {
        return CPropertyManager::VariantToColor(levels->GetLevel(index)->GetVariantProperty(CDumbObject::kColorKey));
    }

    COutlineFileWidget* outline = nullptr;
    CSmartChildListTable* table = nullptr;
};

TEST_F(OutlineFixture, IndentMakesTheNextLevelWithItsColourAndOutdentStopsAtTheFirst)
{
    levels->EnsureLevels(1);
    AddFiles({1});
    Select({0});
    outline->OnIndent();
    EXPECT_EQ(FileLevels(), QList<qint32>{2});
    EXPECT_EQ(LevelTitles(), (QStringList{"L1", "L2", "L3"}));
    EXPECT_EQ(LevelColour(2), QColor(0, 255, 0));
    EXPECT_EQ(levels->currentIndex(), 2);
    outline->OnIndent();
    EXPECT_EQ(LevelColour(3), QColor(255, 0, 0));

    // Two files at 0 and 2 with levels up to L4: they go to 1 and 3, no level is made.
    AddFiles({0});
    Select({0, 1});
    outline->OnOutdent();
    outline->OnOutdent();
    outline->OnOutdent();
    outline->OnOutdent();
    EXPECT_EQ(FileLevels(), (QList<qint32>{0, 0}));
    EXPECT_EQ(levels->currentIndex(), 0);
    EXPECT_EQ(levels->GetLevelCount(), 4);
}

TEST_F(OutlineFixture, OnlyTheLastUnusedLevelIsDeletedAndTheFirstStays)
{
    levels->EnsureLevels(2);
    AddFiles({0, 1});
    outline->OnDeleteLevel(1);
    outline->OnDeleteLevel(2);
    EXPECT_EQ(levels->GetLevelCount(), 2);
    outline->OnDeleteLevel(1);
    EXPECT_EQ(levels->GetLevelCount(), 2);
    QStringList notices;
    for (const auto& prompt : prompts->Prompts())
        notices.append(prompt.text);
    EXPECT_EQ(notices, (QStringList{"Sorry, only the last level can be deleted, and it must not have files in it.",
                                    "Sorry, you must remove files from this level before deleting it."}));

    // The tabs' menu asks for the current tab's level.
    levels->setCurrentIndex(1);
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Delete level")));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QCoreApplication::sendEvent(levels, &event);
    EXPECT_EQ(prompts->Prompts().last().text, "Sorry, you must remove files from this level before deleting it.");

    list->RemoveAllFiles(false);
    AddFiles({0});
    levels->EnsureLevels(3);
    outline->OnDeleteMaxGroupLevel();
    EXPECT_EQ(LevelTitles(), QStringList{"L1"});
    outline->OnDeleteLevel(0);
    EXPECT_EQ(prompts->Prompts().last().text, "Sorry, the first level cannot be deleted.");
}

TEST_F(OutlineFixture, TheLevelTabsFollowTheFilesAndTheCurrentTabStays)
{
    levels->EnsureLevels(0);
    AddFiles({3});
    outline->UpdateLevelTabs();
    EXPECT_EQ(LevelTitles(), (QStringList{"L1", "L2", "L3", "L4"}));
    EXPECT_EQ(LevelColour(1), QColor(0, 0, 255));
    EXPECT_EQ(LevelColour(2), QColor(0, 255, 0));
    EXPECT_EQ(LevelColour(3), QColor(255, 0, 0));
    EXPECT_EQ(levels->currentIndex(), 0);
}

TEST_F(OutlineFixture, MoveUpSwapsTheFileWithTheOneAboveAndMakesItCurrent)
{
    AddFiles({0, 0, 0});
    const CDumbObject* third = list->GetItem(2);
    table->setCurrentCell(2, 0);
    outline->OnUp();
    EXPECT_EQ(list->GetItem(1), third);
    EXPECT_EQ(table->GetRowObject(1), third);
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    table->setCurrentCell(0, 0);
    outline->OnUp();
    EXPECT_EQ(list->GetItem(1), third);
}

TEST_F(OutlineFixture, RemoveWithoutPromptAsksNothingAndSaysWhetherFilesWent)
{
    AddFiles({0, 0, 0});
    Select({1});
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("noprompt"));
    outline->DoRemoveFCSFiles(&packet);
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(list->GetChildCount(), 2);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->Prompts().first().Describe().toStdString();

    table->clearSelection();
    outline->DoRemoveFCSFiles(&packet);
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    outline->DoRemoveFCSFiles(&packet);
    EXPECT_FALSE(packet.GetArg(CDataTransfer::ReturnName())->toBool());

    // With the prompt, No keeps the files.
    AddFiles({0});
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No).ForTitle("Remove All Files"));
    CDataTransfer asking;
    outline->DoRemoveFCSFiles(&asking);
    EXPECT_EQ(list->GetChildCount(), 1);
    EXPECT_FALSE(asking.GetArg(CDataTransfer::ReturnName())->toBool());
}

TEST_F(OutlineFixture, ClearingResetsMarksAndEmptiesOnlyTheDatabaseFields)
{
    AddColumn(QStringLiteral("Score"), QStringLiteral("file attribs"));
    AddFiles({0, 0});
    for (CFileSelectedInformation* item : list->GetItems()) {
        item->SetStatus(CFileSelectedInformation::kProcessed, QStringLiteral("Successfully processed"));
        CSelectedInformation* row = item->GetSelectedInformation();
        row->UpdateFromInformation(columns, false);
        for (CDumbObject* entry : row->GetChildren())
            if (entry->GetStringProperty(CInformationUnit::kSectionNameKey) != QLatin1String("FCS Keywords"))
                entry->SetVariantProperty(CDumbObject::kValueKey, QStringLiteral("x"), CPropertyManager::kSilent);
    }
    outline->OnClearFlags();
    EXPECT_EQ(Status(0), "0 Not processed");
    EXPECT_EQ(Status(1), "0 Not processed");

    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes).ForTitle("Are You Sure?"));
    outline->ClearFields();
    EXPECT_EQ(Cell(0, totalColumn), "100");
    EXPECT_EQ(Cell(0, resultColumn), "");
    // "file attribs" is not "File Attribs": emptied.
    const CDumbObject* score = list->GetItem(0)->GetSelectedInformation()->FindEntry(QStringLiteral("Score:file attribs"));
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(score->GetVariantProperty(CDumbObject::kValueKey).isValid());
}

TEST_F(OutlineFixture, TheButtonsFollowTheSelectionAndTheRowCount)
{
    const auto enabled = [this] {
        QStringList tips;
        for (const QToolButton* button : outline->GetButtons())
            if (button->isEnabled())
                tips.append(button->toolTip());
        return tips;
    };
    outline->UpdateButtons();
    EXPECT_EQ(enabled(), QStringList{"Add"});
    AddFiles({0, 0});
    table->clearSelection();
    outline->UpdateButtons();
    EXPECT_EQ(enabled(), (QStringList{"Add", "Remove", "Read current file"}));
    Select({0});
    outline->UpdateButtons();
    EXPECT_EQ(enabled(), (QStringList{"Add", "Remove", "Read current file", "Indent", "Outdent", "Move Up", "Move Down",
                                      "Start At Selected"}));
    Select({0, 1});
    outline->UpdateButtons();
    EXPECT_EQ(enabled(), (QStringList{"Add", "Remove", "Read current file", "Indent", "Outdent"}));
}

TEST(OutlineCell, TheCurrentMarkerTheStatusPictureAndTheLevelLabelArePainted)
{
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    COutlinePropertyEditor::CellState state;
    state.current = true;
    state.status = 2;
    state.level = 1;
    state.color = QColor(0, 0, 255);
    {
        QPainter painter(&image);
        COutlinePropertyEditor::PaintCell(&painter, QRect(0, 0, 120, 24), state, QFont(), 3);
    }
    // The triangle: u = 3, half = 12, from x 3 to 15 around the middle row.
    EXPECT_EQ(image.pixelColor(5, 11), QColor(0, 187, 0));
    // The success picture sits at x = half + 2u = 18, centred on the middle row: green on its disc.
    const QColor picture = image.pixelColor(21, 8);
    EXPECT_GT(picture.green(), 100);
    EXPECT_LT(picture.red(), 120);
    // The label "L2" is drawn in blue from x = 16 + 5 + 12 + 9 = 42.
    bool blue = false;
    for (int x = 42; x < 80 && !blue; ++x)
        for (int y = 0; y < 24 && !blue; ++y)
            blue = image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100;
    EXPECT_TRUE(blue);
    for (int x = 0; x < 42; ++x)
        for (int y = 0; y < 24; ++y)
            ASSERT_FALSE(image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 60
                         && image.pixelColor(x, y).green() < 60);

    EXPECT_EQ(COutlinePropertyEditor::StatusPicture(1), "");
    EXPECT_EQ(COutlinePropertyEditor::StatusPicture(4), ":/BatchSystem/Error.png");
    EXPECT_TRUE(COutlinePropertyEditor::LevelFont(QFont(), 1).italic());
    EXPECT_FALSE(COutlinePropertyEditor::LevelFont(QFont(), 0).italic());
    EXPECT_EQ(COutlinePropertyEditor::Unit(96, 1), 3);
}
