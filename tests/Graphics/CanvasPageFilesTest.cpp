// The canvas's page files and saved-object files, and the script command that opens the latter.

#include "Graphics/CanvasTransferFixture.h"

#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

using transfertest::CTransferFixture;
using Answer = CScriptedPromptService::Answer;

TEST(CanvasPageFiles, AnExportedPageImportsAsANewPageWithItsObjectsInPlace)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(true);
    CCanvasWidget* canvas = f.canvas;
    canvas->RenamePage(1, QStringLiteral("Gates"));
    CDragWidget* label = f.AddBox(QStringLiteral("Label"), 1, 60, 70);
    label->SetBoolProperty(CDragWidget::kSelectedKey, true, CPropertyManager::kSilent);
    f.AddBox(QStringLiteral("Elsewhere"), 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gates.cpd"));

    prompts->Expect(Answer::Files({path}));
    canvas->ExportPage();
    ASSERT_TRUE(QFile::exists(path)) << prompts->Prompts().value(0).Describe().toStdString();

    prompts->Expect(Answer::Files({path}));
    canvas->ImportPage();
    prompts->Expect(Answer::Files({path}));
    canvas->ImportPage();
    ASSERT_EQ(canvas->GetPageCount(), 4);
    EXPECT_EQ(canvas->GetAllCanvasPages()->GetChildAt(2)->GetName(), QStringLiteral("Gates_Import"));
    EXPECT_EQ(canvas->GetAllCanvasPages()->GetChildAt(3)->GetName(), QStringLiteral("Gates_Import1"));
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 3);
    EXPECT_EQ(f.NamesOnPage(2), QStringList{QStringLiteral("Label1")});
    EXPECT_EQ(f.NamesOnPage(3), QStringList{QStringLiteral("Label2")});
    CDragWidget* imported = f.Find(QStringLiteral("Label1"));
    EXPECT_EQ(imported->GetDisplayedRect(), label->GetDisplayedRect()) << "at its exported place";
    EXPECT_FALSE(imported->GetBoolProperty(CDragWidget::kSelectedKey));

    // A cancelled dialog adds nothing.
    prompts->Expect(Answer::Cancel());
    canvas->ImportPage();
    EXPECT_EQ(canvas->GetPageCount(), 4);
}

TEST(CanvasPageFiles, SavedObjectsReturnToTheirPagesAndNeverShareANameOnReturn)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(true, 2);
    CCanvasWidget* canvas = f.canvas;
    CDragWidget* one = f.AddBox(QStringLiteral("One"), 1);
    CDragWidget* two = f.AddBox(QStringLiteral("Two"), 2, 300, 300);
    CDragWidget* region = f.AddBox(QStringLiteral("R1"), 1, 300, 100);
    CDragWidget* label = f.AddBox(QStringLiteral("R1_Label"), 1, 300, 170);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("objects.bin"));

    // No selection: nothing asked.
    canvas->SaveSelectedObjects();
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    canvas->SelectDragWidget(one, false);
    canvas->SelectDragWidget(two, true);
    canvas->SelectDragWidget(region, true);
    canvas->SelectDragWidget(label, true);
    prompts->Expect(Answer::Files({path}));
    canvas->SaveSelectedObjects();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(canvas->GetChild(QStringLiteral("AllCanvasTempDragWidgets")), nullptr) << "the holder is gone";

    canvas->DeleteDragWidget(one);
    canvas->DeleteDragWidget(two);
    canvas->DeleteDragWidget(region);
    canvas->DeleteDragWidget(label);
    EXPECT_TRUE(canvas->OpenSavedObjects(path));
    ASSERT_NE(f.Find(QStringLiteral("One")), nullptr);
    ASSERT_NE(f.Find(QStringLiteral("Two")), nullptr);
    EXPECT_EQ(f.Find(QStringLiteral("One"))->GetIntProperty(CDragWidget::kPageNumberKey), 1);
    EXPECT_EQ(f.Find(QStringLiteral("Two"))->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_EQ(f.Find(QStringLiteral("Two"))->GetDisplayedRect().topLeft(), QPointF(300, 300));

    // Opened again, the taken names are made unique as paste makes them.
    EXPECT_TRUE(canvas->OpenSavedObjects(path));
    EXPECT_EQ(f.NamesOnPage(1), (QStringList{QStringLiteral("One"), QStringLiteral("R1"), QStringLiteral("R1_Label"),
                                             QStringLiteral("One1"), QStringLiteral("R2"), QStringLiteral("R2_Label")}))
        << "a region's label follows its region's new name";
    EXPECT_EQ(f.NamesOnPage(2), (QStringList{QStringLiteral("Two"), QStringLiteral("Two1")}));

    // A missing file places nothing.
    const int count = canvas->GetDragWidgetCollection()->GetChildCount();
    EXPECT_FALSE(canvas->OpenSavedObjects(folder.filePath(QStringLiteral("missing.bin"))));
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), count);

    // The script command answers what OpenSavedObjects answers.
    for (const QString& file : {path, folder.filePath(QStringLiteral("missing.bin"))}) {
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), file);
        canvas->DoOpenSavedDragObjects(&packet);
        ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toBool(), file == path);
    }
}

TEST(CanvasPageFiles, TheWholeCanvasSavesAndOpensWithItsObjects)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(true, 2);
    f.AddBox(QStringLiteral("Kept"), 2, 150, 160);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("canvas.cvs"));
    prompts->Expect(Answer::Files({path}));
    f.canvas->SaveAllDragObjects();
    ASSERT_TRUE(QFile::exists(path)) << prompts->Prompts().value(0).Describe().toStdString();
    f.canvas->DeleteDragWidget(f.Find(QStringLiteral("Kept")));
    prompts->Expect(Answer::Files({path}));
    f.canvas->OpenAllDragObjects();
    CDragWidget* kept = f.Find(QStringLiteral("Kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_EQ(kept->GetDisplayedRect().topLeft(), QPointF(150, 160));
    EXPECT_EQ(f.canvas->GetPageCount(), 3);
}
