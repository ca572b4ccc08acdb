// The batch panel: the file table with its status cells, the outline buttons and two level tabs
// over the batch tool bar; the "File Not Found" question; the action sequence of a level with its
// Step, Run Until, Run, Pause and Test buttons.

#include "SceneRegistry.h"

#include "batchsystem/AllActions.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupLevelFunction.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/OutlineFileWidget.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CBrilliantObject.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

namespace {

// A widget that owns the object tree its batch widgets belong to.
class CBatchSceneHost : public QWidget
{
public:
    CBatchSceneHost()
    {
        root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QString());
        root->CreateChildren();
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(information);
        document = new CZV_BatchSystem(QStringLiteral("Batch System"), QString());
        root->AddChild(document);
        document->SetRememberActive(false);
        columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), information,
                                                 QStringLiteral("Batch File Columns"));
        document->AddChild(columns);
        columns->SetRememberActive(false);
        list = new CAllFileSelectedInformation(QStringLiteral("Batch Files"), columns, QStringLiteral("Batch Files"));
        document->AddChild(list);
        list->SetRememberActive(false);
        list->SetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey, true, CPropertyManager::kSilent);
        levels = new CAllGroupLevelFunctions(nullptr, QStringLiteral("Zorvane Functions"), QString());
        document->AddChild(levels);
        for (CDumbObject* column : columns->GetChildren())
            column->SetBoolProperty(CDescriptiveInformation::kEnableKey, true, CPropertyManager::kSilent);
    }
    ~CBatchSceneHost() override { root.reset(); }

    // Items for the names, with their statuses and levels; their "FileName" cells filled in.
    void AddItems(const QStringList& names, const QList<qint32>& statuses, const QList<qint32>& itemLevels)
    {
        static const char* const kMessages[] = {"Not processed", "", "Successfully processed", "Check the gates",
                                                "Could not open the data file"};
        for (int i = 0; i < names.size(); ++i) {
            QString path = QStringLiteral("/data/2026-12-18/") + names[i];
            list->CreateItemForFile(path, itemLevels[i], false);
            CFileSelectedInformation* item = list->GetItem(i);
            item->SetStatus(statuses[i], QLatin1String(kMessages[statuses[i]]));
            CSelectedInformation* row = item->GetSelectedInformation();
            row->UpdateFromInformation(columns, false);
            if (CDumbObject* cell = row->FindEntry(columns->GetFileNameField()))
                cell->SetVariantProperty(CDumbObject::kValueKey, names[i], CPropertyManager::kSilent);
            if (CDumbObject* cell = row->FindEntry(columns->GetCompleteFileNameField()))
                cell->SetVariantProperty(CDumbObject::kValueKey, path, CPropertyManager::kSilent);
        }
        list->RebuildColumns();
    }

    std::unique_ptr<CBrilliantObject> root;
    CAllInformation* information = nullptr;
    CZV_BatchSystem* document = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("Batch", "batch-panel", 560, 680)
{
    auto host = std::make_unique<CBatchSceneHost>();
    host->levels->SetBoolProperty(CTabWidget::kColorPanesKey, true, CPropertyManager::kSilent);
    host->levels->SetIntProperty(CTabWidget::kTabMinimumYSizeKey, 230, CPropertyManager::kSilent);
    for (qint32 level = 0; level < 2; ++level)
        host->levels->ShowLevel(level, COutlineFileWidget::GetLevelColor(level));
    host->levels->setCurrentIndex(0);
    host->AddItems({QStringLiteral("PBMC_Donor01.fcs"), QStringLiteral("PBMC_Donor02.fcs"),
                    QStringLiteral("PBMC_Donor03.fcs"), QStringLiteral("PBMC_Donor04_stim.fcs"),
                    QStringLiteral("PBMC_Donor05.fcs")},
                   {2, 2, 3, 4, 0}, {0, 0, 0, 1, 0});
    auto* runState = new CGroupSelectedFiles(host.get(), QStringLiteral("Batch Files"), host->list, host->levels);
    host->root->AddChild(runState);
    auto* toolBar = new CBatchToolBar(0);
    toolBar->setParent(host.get());
    host->root->AddChild(toolBar);
    runState->CIRegisterNotify(toolBar, CBatchToolBar::BATCH_BUTTON_PRESSED);
    toolBar->CIRegisterNotify(runState, CBatchToolBar::BATCH_STATE_CHANGED);
    runState->GetTable()->Rebuild();
    runState->SetCurrentIndex(1);
    runState->OnFileListChanged();
    runState->GetTable()->resizeColumnsToContents();
    // The user picked the current row once the panel is on screen.
    QTimer::singleShot(0, runState, [runState] {
        runState->GetTable()->selectRow(1);
        runState->GetOutline()->UpdateButtons();
    });
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caption = new QLabel(runState->FileCountLabel(), host.get());
    caption->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(caption);
    layout->addWidget(runState, 1);
    layout->addWidget(toolBar);
    return host;
}

ZV_FILE_SCENE("Batch", "batch-file-not-found", 480, 140)
{
    CBatchSceneHost host;
    host.AddItems({QStringLiteral("PBMC_Donor07.fcs")}, {0}, {0});
    auto* runState = new CGroupSelectedFiles(&host, QStringLiteral("Batch Files"), host.list, host.levels);
    host.root->AddChild(runState);
    CScriptedPromptGuard prompts;
    QString failure = QStringLiteral("the dialog was not shown");
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        dialog->resize(scene.size);
        dialog->show();
        zvscenes::SettleWindows();
        failure = zvscenes::ShootWindow(dialog, scene.PngPath());
        return int(QDialog::Rejected);
    }));
    runState->LocateMissingFile(0);
    return failure;
}

ZV_WIDGET_SCENE("Batch", "batch-action-editor", 720, 300)
{
    auto host = std::make_unique<CBatchSceneHost>();
    host->levels->EnsureLevels(0);
    CGroupLevelFunction* level = host->levels->GetLevel(0);
    auto* actions = dynamic_cast<CAllActions*>(level->GetChild(QStringLiteral("AllActions")));
    actions->LoadFromCommandString(QStringLiteral(
        "ZVTimer(\"Start\"); curFile = GetCurrentFile(); FCSOpen(curFile,openDataSet); riDizuvi = GetListModeEngine(); "
        "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0); "
        "ExportBatchDatabase(\"\", \"txt\", \"NoShow\", \"Single\", \"Add\"); "));
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(6, 6, 6, 6);
    auto* table = new CSmartChildListTable(actions, host.get(), 1, true);
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    auto* buttons = new QWidget(host.get());
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    actions->AddEditorButtons(nullptr, buttons, table);
    row->addStretch();
    layout->addWidget(buttons);
    table->SelectRow(2, true);
    actions->SetCurrentRow(2);
    return host;
}
