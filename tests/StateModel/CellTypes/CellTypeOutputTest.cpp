// The cell-type list's output commands: one PDF of the flagged pages of the enabled cell types
// (names, replacing, keeping the old file when the user says no, a cell type without a page),
// printing, and the folders of the saved images.

#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Reports/ReportFixture.h"
#include "Graphics/Canvas/CanvasPageOutput.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

using Answer = CScriptedPromptService::Answer;

struct OutputFixture : reporttest::ReportFixture
{
    QList<CZV_CellType*> cellTypes;

    // Three enabled cell types, each with a page whose header names it; the second's page is not
    // flagged for printing.  A fourth is disabled.
    OutputFixture()
    {
        // Cell types the document starts with (such as "Other Events") take no part.
        for (CDumbObject* existing : model.document->GetAllCellTypes()->GetChildren())
            existing->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        for (const char* name : {"Lymphocytes", "Blasts", "Monocytes", "Granulocytes"}) {
            CZV_CellType* cellType = model.AddCellType(QString::fromLatin1(name), 0);
            auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
            cellType->AddChild(canvas);
            canvas->resize(900, 700);
            canvas->SetBackgroundDrawing(new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString()));
            auto* header = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Header"), QString());
            header->SetStringProperty(CDragLabel::kLabelTextKey, QStringLiteral("Page of %1").arg(QString::fromLatin1(name)),
                                      CPropertyManager::kSilent);
            const QPointF at = QPointF(canvas->GetBackgroundDrawing()->GetPageRect().topLeft()) + QPointF(20, 20);
            header->SetObjectPoints({at, at + QPointF(300, 0), at + QPointF(300, 40), at + QPointF(0, 40)});
            canvas->AddDragWidget(header, false);
            canvas->SetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey, qstrcmp(name, "Blasts") != 0,
                                    CPropertyManager::kSilent);
            cellTypes << cellType;
        }
        cellTypes.last()->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        QCoreApplication::processEvents();
    }

    CDataTransfer RunList(const char* command, const QVariantList& arguments)
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(model.document->GetAllCellTypes(), &transfer);
        return transfer;
    }
};

}  // namespace

TEST(CellTypePdf, FlaggedPagesOfEnabledCellTypesOnePerPage)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    OutputFixture f;
    zvtest::ScriptedPrompts prompts;
    QTemporaryDir folder;
    CDataTransfer result = f.RunList("SavePDF", {folder.filePath(QStringLiteral("All")), QStringLiteral("NoShow")});
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    const QString file = folder.filePath(QStringLiteral("All.pdf"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(reporttest::PdfPages(file), 2);
    const QString text = reporttest::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Page of Lymphocytes"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page of Monocytes"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Page of Blasts"))) << "not flagged";
    EXPECT_FALSE(text.contains(QStringLiteral("Page of Granulocytes"))) << "disabled";
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}

TEST(CellTypePdf, NamesReplacingAndKeepingTheOldFile)
{
    OutputFixture f;
    zvtest::ScriptedPrompts prompts;
    QTemporaryDir folder;
    const QString all = folder.filePath(QStringLiteral("All"));
    f.RunList("SavePDF", {folder.filePath(QStringLiteral("All.PDF")), QStringLiteral("NoShow")});
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("All.PDF.pdf")))) << "the suffix test keeps case";
    f.RunList("SavePDF", {all, QStringLiteral("NoShow")});
    ASSERT_TRUE(QFileInfo::exists(all + QStringLiteral(".pdf")));
    f.RunList("SavePDF", {all, QStringLiteral("NoShow"), QStringLiteral("NoReplace")});
    EXPECT_TRUE(QFileInfo::exists(all + QStringLiteral("_1.pdf")));

    const QByteArray before = reporttest::Bytes(all + QStringLiteral(".pdf"));
    prompts.service->Expect(Answer::Button(CPromptService::No));
    CDataTransfer refused = f.RunList("SavePDF", {all});
    EXPECT_EQ(refused.m_errorMessage,
              QStringLiteral("Could not replace file: %1.  Make sure no other application has it open.")
                  .arg(all + QStringLiteral(".pdf")));
    EXPECT_EQ(reporttest::Bytes(all + QStringLiteral(".pdf")), before) << "the old file is untouched";
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts().first().title, QStringLiteral("Confirmation"));

    prompts.service->Expect(Answer::Button(CPromptService::Yes));
    CDataTransfer agreed = f.RunList("SavePDF", {all});
    EXPECT_EQ(agreed.m_errorCode, CDataTransfer::kSuccess) << agreed.m_errorMessage.toStdString();
}

TEST(CellTypePdf, AnEnabledCellTypeWithoutPageStopsWithItsMessage)
{
    OutputFixture f;
    zvtest::ScriptedPrompts prompts;
    CZV_CellType* bare = f.model.AddCellType(QStringLiteral("Bare"), 0);
    ASSERT_NE(bare, nullptr);
    QTemporaryDir folder;
    for (const char* command : {"SavePDF", "PrintAllCellTypes"}) {
        QVariantList arguments;
        if (qstrcmp(command, "SavePDF") == 0)
            arguments = {folder.filePath(QStringLiteral("All")), QStringLiteral("NoShow")};
        else
            arguments = {QStringLiteral("noshow ")};
        CDataTransfer result = f.RunList(command, arguments);
        EXPECT_EQ(result.m_errorMessage, QStringLiteral("No associated canvas widget found.")) << command;
    }
    for (const CScriptedPromptService::Prompt& prompt : prompts.service->Prompts())
        EXPECT_NE(prompt.kind, CScriptedPromptService::Kind::Dialog) << "\"noshow \" shows no print dialog";
}

TEST(CellTypeImages, FolderAndBaseNamesAreSafe)
{
    struct Case
    {
        const char* name;
        const char* folder;
    };
    for (const Case& c : {Case{"T cells", "T cells"}, Case{"CD4/CD8", "CD4_CD8"}, Case{"a\\b", "a_b"}, Case{".", "_"},
                          Case{"..", "_"}, Case{"", "_"}}) {
        EXPECT_EQ(zv::report::SafeFolderName(QString::fromLatin1(c.name)), QString::fromLatin1(c.folder)) << c.name;
    }
    EXPECT_EQ(zv::report::SafeBaseName(QStringLiteral("Tube.01")), QStringLiteral("Tube_01"));
    EXPECT_EQ(zv::report::SafeBaseName(QStringLiteral("Tube.01") + QStringLiteral("_Report")), QStringLiteral("Tube_01_Report"));
}

TEST(CellTypeImages, ACellTypesFolderIsMadeForItsFlaggedObjectsAndAnImpossibleOneNamed)
{
    OutputFixture f;
    zvtest::ScriptedPrompts prompts;
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("new/deeper"));
    CDataTransfer nothing = f.RunList("SaveAllSelectedImages", {target, QStringLiteral("NoShow")});
    EXPECT_EQ(nothing.m_errorCode, CDataTransfer::kSuccess) << nothing.m_errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing flagged: no folder is made";

    auto* canvas = dynamic_cast<CCanvasWidget*>(f.cellTypes.first()->GetChild(QStringLiteral("CanvasWidget")));
    ASSERT_NE(canvas, nullptr);
    CDragWidget* header = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragLabel")).value(0);
    ASSERT_NE(header, nullptr);
    header->SetBoolProperty(CDragWidget::kFlagForSavingImageKey, true, CPropertyManager::kSilent);
    CDataTransfer made = f.RunList("SaveAllSelectedImages", {target, QStringLiteral("NoShow")});
    EXPECT_EQ(made.m_errorCode, CDataTransfer::kSuccess) << made.m_errorMessage.toStdString();
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Lymphocytes")).isDir()) << "made with its parents";

    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CDataTransfer refused = f.RunList("SaveAllSelectedImages", {folder.filePath(QStringLiteral("file/inside")),
                                                                QStringLiteral("NoShow")});
    EXPECT_NE(refused.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_TRUE(refused.m_errorMessage.contains(QStringLiteral("file/inside"))) << refused.m_errorMessage.toStdString();
}
