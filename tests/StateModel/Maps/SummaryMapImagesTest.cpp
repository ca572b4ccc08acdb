// The cell-type list's image output with a summary map: the map's flagged objects are saved into
// the folder under the specimen name and the map's name (dots turned into "_"), a folder that
// does not exist takes nothing and is not made, and with "Show" the save dialog is the map's.

#include "Graphics/DragObjects/CDragLabel.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CanvasObjects/SummaryMapFixture.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

using maptest::MapFixture;

CDataTransfer RunList(MapFixture& f, const QVariantList& arguments)
{
    CDataTransfer transfer;
    for (qint32 i = 0; i < qint32(arguments.size()); ++i)
        transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
    CRegisterAction* action =
        CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QStringLiteral("SaveAllSelectedImages"));
    EXPECT_NE(action, nullptr);
    if (action)
        action->handler(f.model.document->GetAllCellTypes(), &transfer);
    return transfer;
}

// A flagged label on the summary map's canvas, the map named with a dot.
CCanvasWidget* FlagALabelOnTheMap(MapFixture& f)
{
    f.model.document->SetStringProperty(CZV_CellTypeMap::kSpecimenNameKey, QStringLiteral("Tube.01"),
                                        CPropertyManager::kSilent);
    CFDGraph* graph = dynamic_cast<CFDGraph*>(f.registry->CreateFDGraph());
    if (!graph)
        return nullptr;
    graph->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Map v1.2"), CPropertyManager::kSilent);
    auto* canvas = dynamic_cast<CCanvasWidget*>(graph->GetMapCanvas());
    if (!canvas)
        return nullptr;
    auto* label = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Legend"), QString());
    label->SetStringProperty(CDragLabel::kLabelTextKey, QStringLiteral("Nodes"), CPropertyManager::kSilent);
    label->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Legend"), CPropertyManager::kSilent);
    label->SetObjectPoints({QPointF(20, 20), QPointF(220, 20), QPointF(220, 60), QPointF(20, 60)});
    canvas->AddDragWidget(label, false);
    label->SetBoolProperty(CDragWidget::kFlagForSavingImageKey, true, CPropertyManager::kSilent);
    QCoreApplication::processEvents();
    return canvas;
}

}  // namespace

TEST(SummaryMapImages, TheMapsFlaggedObjectsAreSavedUnderItsNameAndAMissingFolderIsLeftAlone)
{
    MapFixture f;
    zvtest::ScriptedPrompts prompts;
    CCanvasWidget* canvas = FlagALabelOnTheMap(f);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->HasFlaggedImages());

    QTemporaryDir kept;
    const QString missing = kept.filePath(QStringLiteral("not/there"));
    const CDataTransfer none = RunList(f, {missing, QStringLiteral("NoShow")});
    EXPECT_EQ(none.m_errorCode, CDataTransfer::kSuccess) << none.m_errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing)) << "a folder that does not exist is not made";

    const CDataTransfer saved = RunList(f, {kept.path(), QStringLiteral("NoShow")});
    EXPECT_EQ(saved.m_errorCode, CDataTransfer::kSuccess) << saved.m_errorMessage.toStdString();
    const QStringList files = QDir(kept.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Tube_01_Map v1_2_Legend"))) << files.first().toStdString();
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}

TEST(SummaryMapImages, WithShowTheSaveDialogIsOfferedForTheMap)
{
    MapFixture f;
    zvtest::ScriptedPrompts prompts;
    ASSERT_NE(FlagALabelOnTheMap(f), nullptr);
    QTemporaryDir kept;
    prompts.service->Expect(CScriptedPromptService::Answer::Cancel());
    RunList(f, {kept.path(), QStringLiteral("Show")});
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts().first().kind, CScriptedPromptService::Kind::Files);
}
