// The cell-type wizard: pages 0 to 6 of a run that edits a cell type with a selection, a staging
// and a functional marker over synthetic events.

#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Wizard/WizardHost.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/ZV_CTWizardStartPage.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;
// The main window's stand-in with a model of T cells over 4000 synthetic events.
class CWizardScene : public QWidget
{
public:
    CWizardScene()
    {
        resize(1200, 800);
        auto* layout = new QVBoxLayout(this);
        tabs = new CTabWidget(this, QStringLiteral("CTTabWidget"), QString());
        tabs->setObjectName(QStringLiteral("CTTabWidget"));
        layout->addWidget(tabs);
        auto* start = new QLabel(QStringLiteral("Open a model or add a cell type to begin."), this);
        start->setObjectName(QStringLiteral("StartPage"));
        layout->addWidget(start);
        m_tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(this));
        m_tree.engine->SetHoldReprocessing(true);
        auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        m_tree.root->AddChild(random);
        m_tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(document);
        FillEvents();
        host = new wizardtest::CWizardHost;
        host->model = document;
        m_tree.root->AddChild(host);

        CZV_CellType* cells = document->AddNewCellType(QStringLiteral("TCells"));
        cells->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), CPropertyManager::kNotifyAlways);
        cells->SetStringProperty(CZV_CellType::kCellTypeDescriptionKey, QStringLiteral("CD3 positive lymphocytes"),
                                 CPropertyManager::kSilent);
        const struct
        {
            const char* name;
            qint32 type;
            bool classifying;
        } markers[] = {{"CD3", 1, true}, {"CCR7", 4, true}, {"CD69", 1, false}};
        for (const auto& marker : markers) {
            CZV_CellTypeParameter* profile = cells->AddParameterForMeasurement(QString::fromLatin1(marker.name), false, nullptr);
            if (!profile)
                continue;
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, marker.type, CPropertyManager::kNotifyAlways);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, marker.classifying,
                                     CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        }
        document->UpdateCellTypeTabs(false);
        tabs->SetCurrentTabWidget(cells->GetPageWidget());
        cellType = cells;
        // The events classified once, so that the profile graphs and the event count show them.
        document->Analyze();
    }
    ~CWizardScene() override
    {
        wizard.reset();
        while (tabs->count() > 0)
            tabs->removeTab(0);
        m_tree.root->RemoveChildren(false);
    }

    void FillEvents()
    {
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const QStringList names = {QStringLiteral("CD3"), QStringLiteral("CCR7"), QStringLiteral("CD69"),
                                   QStringLiteral("CD45")};
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + qint32(names.size()),
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + qint32(names.size()));
        for (qint32 i = 0; i < qint32(names.size()); ++i) {
            transformed->RenameColumn(first + i, names[i]);
            m_tree.AddUsedParameter(names[i], first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        constexpr qint32 kEvents = 4000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        QRandomGenerator random(20261219);
        const qint32 t = packet->GetTransformedIndex();
        for (qint32 row = 0; row < kEvents; ++row) {
            auto* values = reinterpret_cast<float*>(data[row][t]);
            const double progress = random.generateDouble();
            const bool tCell = random.generateDouble() < 0.7;
            const auto normal = [&random](double mean, double sd) {
                const double u = std::max(1e-9, random.generateDouble());
                return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307 * random.generateDouble());
            };
            values[first + 0] = float(tCell ? normal(70, 4) : normal(20, 5));
            values[first + 1] = float(progress < 0.5 ? normal(65, 5) : normal(25, 5));
            values[first + 2] = float(normal(progress > 0.8 ? 55 : 30, 6));
            values[first + 3] = float(normal(75, 4));
        }
        packet->SetUsedRows(kEvents);
        packet->UnlockData();
    }

    CTabWidget* tabs = nullptr;
    CZV_CellTypeMap* document = nullptr;
    wizardtest::CWizardHost* host = nullptr;
    CZV_CellType* cellType = nullptr;
    std::unique_ptr<CZV_CellTypeWizard> wizard;

private:
    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
};

}  // namespace

ZV_FILE_SCENE("celltype-wizard", "celltype-wizard", 960, 643)
{
    CWizardScene window;
    window.show();
    zvscenes::SettleWindows();
    window.wizard = std::make_unique<CZV_CellTypeWizard>(QStringLiteral("CellTypeWizard"), QStringLiteral("This wizard"),
                                                         &window);
    CZV_CellTypeWizard* wizard = window.wizard.get();
    window.host->AddChild(wizard);
    wizard->resize(scene.size);
    wizard->restart();
    wizard->show();

    // Each page is written as <scene>-<page>.png; the scene's own picture is the profile page.
    for (int page = 0; page <= CZV_CellTypeWizard::kSummaryPage; ++page) {
        if (page == 0) {
            auto* start = dynamic_cast<CZV_CTWizardStartPage*>(wizard->page(0));
            if (start) {
                start->GetEditButton()->setChecked(true);
                start->GetEditTargetBox()->setCurrentText(QStringLiteral("Helper T"));
            }
        }
        zvscenes::SettleWindows();
        const QString path = scene.folder + QLatin1Char('/') + scene.name + QStringLiteral("-%1.png").arg(page);
        const QString error = zvscenes::ShootWindow(wizard, path);
        if (!error.isEmpty())
            return error;
        if (page == CZV_CellTypeWizard::kProfilePage && !QImage(path).save(scene.PngPath()))
            return QStringLiteral("the scene's picture could not be written");
        if (wizard->currentId() != page)
            return QStringLiteral("the wizard is on page %1 instead of %2").arg(wizard->currentId()).arg(page);
        if (page < CZV_CellTypeWizard::kSummaryPage) {
            if (page == CZV_CellTypeWizard::kProfilePage) {
                // Walk the profiles so that the page lets the user on.
                for (int step = 0; step < 8 && wizard->currentId() == page && !wizard->currentPage()->isComplete(); ++step)
                    wizard->currentPage()->metaObject()->invokeMethod(wizard->currentPage(), "OnNextEP");
            }
            wizard->next();
        }
    }
    wizard->reject();
    return QString();
}
