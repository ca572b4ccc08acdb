// The merge's options dialog with three files collected, the main window's status bar during a
// merge, and the normalisation's property sheet
// and measurement choice.

#include "SceneRegistry.h"

#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Export/ZV_NormalizeData.h"

#include "SmartSystem/CWidgetServices.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <memory>

namespace {

// The dialog of a scene owns the object it shows; the object goes first and the dialog forgets it.
class SceneProperties : public CEditPropertiesDialog
{
public:
    explicit SceneProperties(CDumbObject* object) : CEditPropertiesDialog(object, false, nullptr), m_object(object) {}

private:
    std::unique_ptr<CDumbObject> m_object;
};

class SceneChoices : public CEditSmartDialog
{
public:
    explicit SceneChoices(std::unique_ptr<CZV_NormalizeData> owner, CQlxCBChoiceDlg* choices)
        : CEditSmartDialog(choices, false, nullptr), m_owner(std::move(owner))
    {
    }

private:
    std::unique_ptr<CZV_NormalizeData> m_owner;
};

}  // namespace

ZV_WIDGET_SCENE("Export", "merge-file-options", 620, 360)
{
    auto* exporter = new CZV_ExportData(QStringLiteral("ExportData"), QString());
    for (const char* file : {"C:/Data/Run 12/A.fcs", "C:/Data/Run 12/B.fcs", "C:/Data/Run 12/C.fcs"})
        exporter->AddMergeFile(QString::fromLatin1(file));
    exporter->SetStringProperty(CZV_ExportData::kExportDataPathKey, QStringLiteral("C:/Methods/Panel A/FCS Files/Merged/"),
                                CPropertyManager::kSilent);
    exporter->SetIntProperty(CZV_ExportData::kExportSampleSizeKey, 5000, CPropertyManager::kSilent);
    exporter->SetBoolProperty(CZV_ExportData::kExportKeywordModeKey, true, CPropertyManager::kSilent);
    exporter->SetStringProperty(CZV_ExportData::kExportKeywordKey, QStringLiteral("Dose"), CPropertyManager::kSilent);
    auto dialog = std::make_unique<SceneProperties>(exporter);
    exporter->PrepareEditProperties(dialog.get());
    dialog->CreateLayout();
    return dialog;
}

ZV_WIDGET_SCENE("Export", "normalisation-sheet", 620, 520)
{
    auto* normalizer = new CZV_NormalizeData(QStringLiteral("NormalizeData"), QStringLiteral("Normalization System"));
    normalizer->SetStringProperty(CZV_NormalizeData::kReferenceCellTypeNameKey, QStringLiteral("All Cell Types"),
                                  CPropertyManager::kSilent);
    normalizer->SetStringProperty(CZV_NormalizeData::kMonitorCellTypeNameKey, QStringLiteral("All Cell Types"),
                                  CPropertyManager::kSilent);
    normalizer->SetStringProperty(CZV_NormalizeData::kTargetFileKey, QStringLiteral("C:/Data/Run 12/A.fcs"),
                                  CPropertyManager::kSilent);
    auto dialog = std::make_unique<SceneProperties>(normalizer);
    dialog->CreateLayout();
    return dialog;
}

ZV_WIDGET_SCENE("Export", "normalisation-choose-measurements", 620, 360)
{
    auto owner = std::make_unique<CZV_NormalizeData>(QStringLiteral("NormalizeData"), QString());
    owner->CreateChildren();
    CQlxCBChoiceDlg* choices = owner->GetChoiceDialog();
    struct Row
    {
        const char* lookup;
        const char* shown;
        bool ticked;
        double target;
        double current;
    };
    const Row rows[] = {{"FL1-A_CD4", "CD4", true, 8.0, 7.592}, {"FL2-A_cd8", "cd8", true, 6.5, 6.888},
                        {"FL3-A_CD10", "CD10", true, 12.0, 11.694}, {"SSC-A", "SSC-A", false, 0.0, 0.0}};
    for (const Row& row : rows) {
        CQlxOptionItem* option = choices->AddOption(QString::fromLatin1(row.lookup), row.ticked);
        option->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(row.shown), CPropertyManager::kSilent);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField1Key, QString::number(row.target, 'f', 3),
                                  CPropertyManager::kSilent);
        option->SetStringProperty(CQlxOptionItem::kQlxStrField2Key, QString::number(row.current, 'f', 3),
                                  CPropertyManager::kSilent);
    }
    auto dialog = std::make_unique<SceneChoices>(std::move(owner), choices);
    choices->SetupEditor(dialog.get());
    dialog->CreateLayout();
    return dialog;
}

ZV_WIDGET_SCENE("Export", "merge-status-bar", 720, 120)
{
    // The widgets a merge puts into the status bar, made by the same services, at file 2 of 5.
    auto window = std::make_unique<QMainWindow>();
    auto* central = new QLabel(QStringLiteral("Merging the files of the batch level..."));
    central->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(central);
    QStatusBar* bar = window->statusBar();
    QObject* progress = CWidgetServices::AddProgressBar(bar, 5);
    CWidgetServices::SetProgressValue(progress, 2);
    CWidgetServices::StatusCheckBox box;
    box.text = CZV_ExportData::tr("Abort Merge");
    box.toolTip = CZV_ExportData::tr("Check to abort merging process.  May take a moment to register.");
    box.maximumWidth = 100;
    box.permanent = true;
    CWidgetServices::AddStatusCheckBox(bar, box);
    CWidgetServices::ShowStatus(bar, CZV_ExportData::tr("Pass: %1 Working on %2").arg(0).arg(QStringLiteral("B.fcs")), 0);
    return window;
}
