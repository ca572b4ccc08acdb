#pragma once
// The road of a new user through the program, as the road tests walk it: the application with its
// window offscreen and every dialog answered by script, three list-mode files of the shared
// corpus, the cell-type wizard walked as the user walks it, the batch run by its background tick,
// ribbon commands clicked, PDF reports read back through poppler's tools.

#include "App/RoadCommands.h"
#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "App/ZorvaneFunction.h"
#include "SmartSystem/CAppInfo.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Reports/ZV_Report.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/Wizard/ZV_CTWizardEPPage.h"
#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTableWidget>

#include <vector>


namespace zv::test::road {

using Answer = CScriptedPromptService::Answer;


inline const QStringList kRoadFiles = {
    QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs"),
    QStringLiteral("whitews__FlowIO/data/fcs_files/100715.fcs"),
    QStringLiteral("whitews__FlowIO/data/fcs_files/data1.fcs"),
};
inline const QString kCellTypeName = QStringLiteral("Lymphocytes");

// The corpus paths of the road's files, found through the manifest; empty when one is missing.
inline QStringList RoadFiles()
{
    QStringList paths;
    for (const QString& wanted : kRoadFiles) {
        for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
            if (row.Value(QStringLiteral("file")) == wanted) {
                paths << zvtest::FcsCorpusPath(wanted);
                break;
            }
        }
    }
    return paths.size() == kRoadFiles.size() ? paths : QStringList();
}

// Why the road cannot be walked here (the corpus without one of its files, poppler's tools
// missing); empty when it can.  The corpus itself is checked by ZV_REQUIRE_FCS_CORPUS.
inline QString MissingForTheRoad()
{
    if (RoadFiles().isEmpty())
        return QStringLiteral("the corpus lacks one of the road's files: ") + kRoadFiles.join(QStringLiteral(", "));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return QStringLiteral("pdftotext or pdfinfo is not installed");
    return {};
}

inline QString RunPoppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page of a PDF in the order it is drawn, one entry a page; empty when the
// file cannot be read.
inline QStringList PdfPageTexts(const QString& file)
{
    qint32 pages = 0;
    for (const QString& line : RunPoppler(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
    QStringList texts;
    for (qint32 page = 1; page <= pages; ++page)
        texts << RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), file,
                                                         QStringLiteral("-")});
    return texts;
}

// With ZORVANE_ROAD_PICTURES set, the road leaves pictures of what it passes in that folder (the
// scenes of the road are made from them): widgets as they paint, a PDF's first page at 80 dpi.
inline QString PictureFolder() { return qEnvironmentVariable("ZORVANE_ROAD_PICTURES"); }

inline void Picture(const QString& name, QWidget* widget)
{
    if (!PictureFolder().isEmpty() && widget)
        widget->grab().save(PictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline void PdfPagePicture(const QString& name, const QString& pdf)
{
    if (!PictureFolder().isEmpty())
        RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("80"),
                                                QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                                PictureFolder() + QLatin1Char('/') + name});
}

// What a batch row says after the run: its status and a part of its message.
struct RowSays
{
    qint32 status;
    const char* message;
};

inline void ExpectRowsSay(const CAllFileSelectedInformation* list, const std::vector<RowSays>& rows)
{
    ASSERT_EQ(list->GetChildCount(), qint32(rows.size()));
    for (qint32 i = 0; i < qint32(rows.size()); ++i) {
        const CFileSelectedInformation* item = list->GetItem(i);
        ASSERT_NE(item, nullptr);
        const QString message = item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey);
        EXPECT_EQ(item->GetFileStatus(), rows[size_t(i)].status) << i << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(rows[size_t(i)].message))) << i << ": " << message.toStdString();
    }
}

// The cell of the table whose row object has that UserName.
inline QTableWidgetItem* CellOf(QTableWidget* table, const QString& userName)
{
    for (int row = 0; table && row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            if (!item || item->type() != CSmartTableItem::kItemType)
                continue;
            auto* object = dynamic_cast<CDumbObject*>(static_cast<CSmartTableItem*>(item)->GetObject());
            if (object && object->GetStringProperty(CDumbObject::kUserNameKey) == userName)
                return item;
        }
    }
    return nullptr;
}

// The profile graphs of the report (the "Other Markers" band of a cell type's report page), each
// named by the profile it draws; "-" for a graph that draws none.
inline QStringList ReportProfiles(CZV_CellTypeMap* document)
{
    auto* report = document ? dynamic_cast<CZV_Report*>(document->GetReport()) : nullptr;
    CCanvasWidget* canvas = report ? report->GetReportCanvas() : nullptr;
    QStringList profiles;
    if (canvas)
        for (const CZV_ParameterGraph* graph : canvas->findChildren<CZV_ParameterGraph*>())
            profiles << (graph->GetProfile() ? graph->GetProfile()->GetName() : QStringLiteral("-"));
    profiles.sort();
    return profiles;
}

inline QStringList GraphNames(const CZV_CellType* cellType)
{
    QStringList names;
    auto* frame = cellType ? dynamic_cast<QObject*>(cellType->GetChild(QStringLiteral("Cell Type Editor"))) : nullptr;
    if (frame)
        for (const CZV_CTParameterGraph* graph : frame->findChildren<CZV_CTParameterGraph*>())
            names << graph->GetName();
    names.sort();
    return names;
}

// The application of the road: made at the start, taken down and made again for the reopen.
struct UserRoad
{
    ZorvaneAppRun run;
    QTemporaryDir folder;
    QStringList files;
    QStringList wizardTrail;  // what the scripted user could not do in the wizard

    CZorvaneMainWindow* Window() const { return run.app->GetZorvaneMainWindow(); }
    CZV_CellTypeMap* Document() const { return dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap()); }
    CCommandProcessor* Processor() const
    {
        return dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    }
    CAllFileSelectedInformation* List() const { return dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles()); }
    CZV_CellType* Lymphocytes() const { return Document() ? Document()->FindCellTypeByName(kCellTypeName, true) : nullptr; }

    // The program started on the road's files, with its window, document and command processor.
    void Begin()
    {
        files = RoadFiles();
        ASSERT_FALSE(files.isEmpty());
        run.Start();
        ASSERT_TRUE(run.app->GetAppHasStarted());
        ASSERT_NE(Window(), nullptr);
        ASSERT_NE(Document(), nullptr);
        ASSERT_NE(Processor(), nullptr);
    }

    // The delayed lines and the events they post, until nothing is left.
    void Settle() { zv::test::road::SettleApplication(run); }

    // A ribbon command as a click runs it: the window's refresh first, then the action.
    void Click(int row)
    {
        Window()->UpdateActions();
        QAction* action = Window()->GetAction(row);
        ASSERT_NE(action, nullptr) << row;
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        Settle();
    }

    void Submit(const QString& script)
    {
        const CDataTransfer done = Processor()->Submit(script, false);
        ASSERT_EQ(done.m_errorCode, CDataTransfer::kSuccess) << script.toStdString() << ": " << done.m_errorMessage.toStdString();
        Settle();
    }

    // The wizard as the user walked it: a new cell type named on the properties page, two
    // markers on each marker page but the last, every profile looked at once, then Finish.
    int WalkWizard(QDialog* dialog)
    {
        auto* wizard = dynamic_cast<CZV_CellTypeWizard*>(dialog);
        if (!wizard) {
            wizardTrail << QStringLiteral("the dialog is not the cell-type wizard");
            return QDialog::Rejected;
        }
        // As on the screen: shown, the wizard starts at its first page.
        wizard->show();
        QCoreApplication::processEvents();
        wizard->next();
        CZV_CellType* made = wizard->GetEditedCellType();
        if (!made) {
            wizardTrail << QStringLiteral("no cell type is edited");
            return QDialog::Rejected;
        }
        made->SetStringProperty(CDumbObject::kUserNameKey, kCellTypeName, CPropertyManager::kNotifyAlways);
        const struct
        {
            int page;
            QStringList markers;
        } markerPages[] = {
            {CZV_CellTypeWizard::kSelectionPage, {QStringLiteral("CD45"), QStringLiteral("SSC-A")}},
            {CZV_CellTypeWizard::kStagingPage, {QStringLiteral("CD19"), QStringLiteral("CD20")}},
            {CZV_CellTypeWizard::kOtherMarkersPage, {QStringLiteral("CD38")}},
        };
        for (const auto& step : markerPages) {
            wizard->next();
            if (wizard->currentId() != step.page) {
                wizardTrail << QStringLiteral("page %1 instead of %2").arg(wizard->currentId()).arg(step.page);
                return QDialog::Rejected;
            }
            auto* page = dynamic_cast<CZV_CTWizardMarkerPage*>(wizard->currentPage());
            for (const QString& marker : step.markers) {
                QTableWidgetItem* cell = page ? CellOf(page->GetMarkerEditor()->GetPickList(), marker) : nullptr;
                if (!cell) {
                    wizardTrail << QStringLiteral("%1 is not offered on page %2").arg(marker).arg(step.page);
                    continue;
                }
                page->OnPickClicked(cell);
            }
        }
        wizard->next();
        if (wizard->currentId() != CZV_CellTypeWizard::kProfilePage) {
            wizardTrail << QStringLiteral("no profile page");
            return QDialog::Rejected;
        }
        for (int step = 0; step < 10 && !wizard->currentPage()->isComplete(); ++step)
            wizard->currentPage()->metaObject()->invokeMethod(wizard->currentPage(), "OnNextEP");
        wizard->next();
        if (wizard->currentId() != CZV_CellTypeWizard::kSummaryPage)
            wizardTrail << QStringLiteral("no summary page");
        return wizard->currentId() == CZV_CellTypeWizard::kSummaryPage ? QDialog::Accepted : QDialog::Rejected;
    }

    // The batch's automatic run, one background tick at a time, until it ends.
    void RunBatch()
    {
        auto* toolBar = dynamic_cast<CBatchToolBar*>(Window()->GetChild(QStringLiteral("File Batch Toolbar")));
        ASSERT_NE(toolBar, nullptr);
        toolBar->OnAutoAdvance();
        for (int tick = 0; tick < 30 && toolBar->IsAutoAdvancing(); ++tick) {
            run.app->RunBackgroundTick();
            Settle();
        }
        EXPECT_FALSE(toolBar->IsAutoAdvancing());
    }

    // The name the user sees for the document: the application's name and " Document".
    QString DocumentName() const
    {
        const CAppInfo* info = run.app->GetAppInfo();
        return (info ? info->GetAppName() : QString()) + QStringLiteral(" Document");
    }

    // The last file dialog: called by the user's words, and no keyword in the name it offers.
    void ExpectPlainFileDialog(const char* verb, const QString& name)
    {
        const QList<CScriptedPromptService::Prompt>& prompts = run.prompts->Prompts();
        ASSERT_FALSE(prompts.isEmpty());
        const CScriptedPromptService::Prompt& asked = prompts.back();
        EXPECT_EQ(asked.kind, CScriptedPromptService::Kind::Files);
        EXPECT_EQ(asked.title, QString::fromLatin1(verb) + name);
        EXPECT_FALSE(asked.folder.contains(QLatin1Char('['))) << asked.folder.toStdString();
    }

    // Save PDF Report with the file dialog answered by the path.
    void SavePdf(const QString& path)
    {
        run.prompts->Expect(Answer::Files({path}));
        ASSERT_NO_FATAL_FAILURE(Click(CZorvaneMainWindow::kSavePDFReportRow));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
};

}  // namespace zv::test::road
