// The cell type page's context menu (the script lines its entries submit, its questions, the
// system lock) and the common-properties object with its editor.

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "support/CTestLogSink.h"
#include "support/StandInEditors.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

using CT = CZV_CellType;
using Answer = CScriptedPromptService::Answer;
using analysistest::AnalysisFixture;

// Restores the properties-dialog creator the test replaced.
struct StandInPropertiesDialog
{
    StandInPropertiesDialog() : previous(CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog))
    {
        g_editorLog.Reset();
    }
    ~StandInPropertiesDialog()
    {
        CObjectEditorFactory::SetPropertiesDialogCreator(previous);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CObjectEditorFactory::ObjectCreator<CEditProperties> previous;
};

}  // namespace

TEST(CellTypeContextMenu, EntriesSubmitTheirScriptLines)
{
    struct Case
    {
        const char* entry;
        std::optional<CPromptService::Button> answer;  // of the entry's question
        QStringList delayed;
    };
    const Case cases[] = {
        {"Add Celltype", std::nullopt, {"AddCellType(); AnalyzeData();"}},
        {"Duplicate Celltype", CPromptService::Yes, {"DuplicateCellType(\"CD4\",\"Link\"); AnalyzeData();"}},
        {"Duplicate Celltype", CPromptService::No, {"DuplicateCellType(\"CD4\",\"NoLink\"); AnalyzeData();"}},
        {"Duplicate Celltype", CPromptService::Cancel, {}},
        {"Delete Celltype", CPromptService::Yes,
         {"t1 = FindObjectUsingPath(\"/CT_Map/AllCellTypes/\"); t1.DeleteChild(\"CD4\");"}},
        {"Delete Celltype", CPromptService::No, {}},
        {"Reorder Celltypes", std::nullopt, {"CZV_AllCellTypes.Edit(\"Modeless\");"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.entry)).arg(c.answer.value_or(CPromptService::NoButton)).toStdString());
        AnalysisFixture f;
        CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
        ct->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), CPropertyManager::kSilent);
        CTestLogSink log;
        f.prompts->Expect(Answer::Choice(QString::fromLatin1(c.entry)));
        if (c.answer)
            f.prompts->Expect(Answer::Button(*c.answer));
        ct->RunContextMenu(QPoint(10, 10));

        EXPECT_EQ(f.prompts->UnansweredReport(), QString());
        const auto& prompts = f.prompts->Prompts();
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_EQ(prompts[0].kind, CScriptedPromptService::Kind::Menu);
        EXPECT_EQ(prompts[0].items, (QStringList{"Add Celltype", "Duplicate Celltype", "Delete Celltype",
                                                 "Edit Celltype...", "Reorder Celltypes"}));
        EXPECT_EQ(f.tree.root->processor.delayed, c.delayed);
        EXPECT_TRUE(f.tree.root->processor.submitted.isEmpty());
        EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Cell Type Context Menu")));
        EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Helper T:") + QString::fromLatin1(c.entry)));
        if (c.answer) {
            ASSERT_EQ(prompts.size(), 2);
            const bool duplicate = QByteArray(c.entry) == "Duplicate Celltype";
            EXPECT_EQ(prompts[1].title, duplicate ? QStringLiteral("Duplicate Cell Type") : QStringLiteral("Are You Sure?"));
            EXPECT_EQ(prompts[1].text,
                      duplicate ? QStringLiteral("Should the new cell type's selection markers be linked to CD4?")
                                : QStringLiteral("Are you sure you want to delete this cell type?  "));
            EXPECT_EQ(prompts[1].buttons, duplicate ? (CPromptService::Yes | CPromptService::No | CPromptService::Cancel)
                                                    : (CPromptService::Yes | CPromptService::No));
        } else {
            EXPECT_EQ(prompts.size(), 1);
        }
    }
}

TEST(CellTypeContextMenu, NothingOpensWhileTheSystemIsLockedOrNothingWasChosen)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    EXPECT_TRUE(ct->IsContextMenuEnabled());
    ct->OnNotify(nullptr, SYSTEM_LOCKED, 0, nullptr);
    EXPECT_FALSE(ct->IsContextMenuEnabled());
    ct->RunContextMenu(QPoint());
    EXPECT_TRUE(f.prompts->Prompts().isEmpty());

    ct->OnNotify(nullptr, SYSTEM_UNLOCKED, 0, nullptr);
    EXPECT_TRUE(ct->IsContextMenuEnabled());
    ct->RunContextMenu(QPoint());
    EXPECT_EQ(f.prompts->Prompts().size(), 1);
    EXPECT_TRUE(f.tree.root->processor.delayed.isEmpty());
}

TEST(CellTypeCommonProperties, FiveEntriesEditTheCellTypeItself)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 2);
    ct->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), CPropertyManager::kSilent);
    ct->SetStringProperty(CT::kCellTypeDescriptionKey, QStringLiteral("CD3+ CD4+"), CPropertyManager::kSilent);
    ct->SetUIntProperty(CT::kCellTypeColorKey, 0xFF00FF00u, CPropertyManager::kSilent);

    CDumbObject* common = ct->GetCommonPropertiesObject();
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(common->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Helper T"));
    EXPECT_EQ(common->GetStringProperty(CT::kCellTypeDescriptionKey), QStringLiteral("CD3+ CD4+"));
    EXPECT_EQ(common->GetUIntProperty(CT::kCellTypeColorKey), 0xFF00FF00u);
    EXPECT_EQ(common->GetIntProperty(CT::kClassificationTypeKey), 2);
    EXPECT_TRUE(common->GetBoolProperty(CT::kCellTypeEnableKey));
    EXPECT_EQ(common->GetStringProperty(CDumbObject::kDescriptionKey), ct->GetDescription());

    const QList<CEditPropertyItem*>& items = common->GetPropertyItems();
    ASSERT_EQ(items.size(), 5);
    const qint32 keys[] = {CDumbObject::kUserNameKey, CT::kCellTypeDescriptionKey, CT::kCellTypeEnableKey,
                           CT::kCellTypeColorKey, CT::kClassificationTypeKey};
    for (qint32 i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i]->propertyId, keys[i]) << i;
        EXPECT_EQ(items[i]->owner, static_cast<CPropertyManager*>(ct)) << i;
    }
    EXPECT_EQ(items[0]->name, QStringLiteral("Cell Type Name"));

    // Asked for again it is the same object, refreshed, with its list rebuilt rather than grown.
    ct->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Th"), CPropertyManager::kSilent);
    EXPECT_EQ(ct->GetCommonPropertiesObject(), common);
    EXPECT_EQ(common->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Th"));
    EXPECT_EQ(common->GetPropertyItems().size(), 5);
}

TEST(CellTypeCommonProperties, MenuEntryAndDoubleClickOpenTheEditor)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    StandInPropertiesDialog dialogs;
    CTestLogSink log;
    f.prompts->Expect(Answer::Choice(QStringLiteral("Edit Celltype...")));
    f.prompts->Expect(Answer::DialogResult(1));
    ct->RunContextMenu(QPoint());
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_TRUE(g_editorLog.modal);
    EXPECT_EQ(g_editorLog.edited, ct->GetCommonPropertiesObject());
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Cell Type Edit Common Properties")));

    // The page widget takes the double click and the context menu for its cell type.
    ct->BuildPage();
    QWidget* page = ct->GetPageWidget();
    ASSERT_NE(page, nullptr);
    f.prompts->Expect(Answer::DialogResult(0));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(page, &doubleClick);
    EXPECT_EQ(g_editorLog.made, 2);
    EXPECT_EQ(g_editorLog.edited, ct->GetCommonPropertiesObject());
    EXPECT_EQ(f.prompts->UnansweredReport(), QString());
    EXPECT_TRUE(f.tree.root->processor.delayed.isEmpty());

    f.prompts->Expect(Answer::Choice(QStringLiteral("Reorder Celltypes")));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 50));
    QCoreApplication::sendEvent(page, &menu);
    EXPECT_EQ(f.prompts->UnansweredReport(), QString());
    ASSERT_FALSE(f.prompts->Prompts().isEmpty());
    EXPECT_EQ(f.prompts->Prompts().back().kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(f.tree.root->processor.delayed, QStringList{QStringLiteral("CZV_AllCellTypes.Edit(\"Modeless\");")});
}
