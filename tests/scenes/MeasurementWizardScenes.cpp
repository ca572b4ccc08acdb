// The measurement wizard over a model of the FACS Diva corpus file: its cell types use CD20, CD10
// and CD45, which the file holds, and CD3 and HLA-DR, which it lacks.  One scene per page.

#include "SceneRegistry.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "ListModeEngine/CListModeEngine.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/WizardHost.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"
#include "StateModel/Wizard/ZV_MeasurementWizard.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsCorpus.h"

#include <QtCore/QFile>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

// The main window's stand-in, with the model and the file read by the engine.
class CMeasurementWizardScene : public QWidget
{
public:
    QString Open()
    {
        if (zvtest::FcsCorpusDir().isEmpty())
            return QStringLiteral("the FCS corpus is absent");
        resize(1000, 700);
        m_tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(this));
        // The application's random numbers: the engine dithers the file's values with them.
        auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        m_tree.root->AddChild(random);
        m_tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        m_file.setFileName(zvtest::FcsCorpusPath(
            QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs")));
        if (!m_file.open(QIODevice::ReadOnly))
            return QStringLiteral("the corpus file could not be opened");
        m_dataSet = std::make_unique<CFCSDataSet>(0);
        if (!m_dataSet->Read(&m_file, &m_dictionary, 0))
            return QStringLiteral("the corpus file could not be read");
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(document);
        m_tree.engine->SetDataSetObject(m_dataSet.get());
        if (!m_tree.engine->ProcessAllPackets())
            return QStringLiteral("the engine did not process the file");
        // The packet becomes the model's, as reading a file makes it ("SetListModePacket(packet);").
        CSmartListMode* packet = m_tree.engine->GetOwnPacket();
        if (!packet || packet->GetUsedRows() == 0)
            return QStringLiteral("the engine's packet holds no events");
        CDataTransfer attach;
        attach.SetArg(CDataTransfer::ArgName(1), ObjectAddress(packet));
        document->AttachListModePacket(&attach);
        if (document->GetCurrentPacket() != packet)
            return QStringLiteral("the model did not take the engine's packet");
        CAllCommonParameters* database = m_tree.database;
        database->UpdateLiveParameters(m_tree.engine);
        const auto named = [database](const char* lookup, const char* name) {
            CCommonParameter* entry = database->FindParameter(QString::fromLatin1(lookup));
            if (entry)
                entry->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
            return entry;
        };
        CCommonParameter* cd20 = named("FITC-A_CD20", "CD20");
        CCommonParameter* cd10 = named("PE-A_CD10", "CD10");
        CCommonParameter* cd45 = named("PerCP-A_CD45", "CD45");
        if (!cd20 || !cd10 || !cd45)
            return QStringLiteral("the file's measurements are not in the database");
        CCommonParameter* cd3 = database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("CD3"));
        CCommonParameter* hla = database->FindOrCreateParameter(QStringLiteral("HLA-DR"), QStringLiteral("HLA-DR"));
        for (CCommonParameter* used : {cd20, cd10, cd45, cd3, hla})
            used->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        cd45->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("CD45"), CPropertyManager::kSilent);
        const auto addCellType = [this](const QString& name, const QList<CCommonParameter*>& measurements) {
            CZV_CellType* cellType = document->AddNewCellType(name);
            for (CCommonParameter* measurement : measurements) {
                const QString lookup = measurement->GetStringProperty(CCommonParameter::kLookupParamNameKey);
                if (CZV_CellTypeParameter* profile = cellType->AddParameterForMeasurement(lookup, false, nullptr))
                    profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, false, CPropertyManager::kSilent);
            }
            return cellType;
        };
        bCells = addCellType(QStringLiteral("B cells"), {cd20, cd10, cd45});
        addCellType(QStringLiteral("T cells"), {cd3, hla, cd45});
        host = new wizardtest::CWizardHost;
        host->model = document;
        m_tree.root->AddChild(host);
        show();
        zvscenes::SettleWindows();
        wizard = std::make_unique<CZV_MeasurementWizard>(QStringLiteral("MeasurementWizard"),
                                                         QStringLiteral("This wizard"), this);
        host->AddChild(wizard.get());
        wizard->resize(768, 576);
        wizard->restart();
        wizard->PrepareRun();
        wizard->show();
        zvscenes::SettleWindows();
        return QString();
    }
    ~CMeasurementWizardScene() override
    {
        if (wizard) {
            wizard->hide();
            host->DetachChild(wizard.get());
        }
        wizard.reset();
        m_tree.engine->SetDataSetObject(nullptr);
    }

    CCommonParameter* Entry(const char* userName) const
    {
        for (qint32 i = 0; i < m_tree.database->GetChildCount(); ++i) {
            CCommonParameter* entry = m_tree.database->GetEntry(i);
            if (entry->GetStringProperty(CDumbObject::kUserNameKey) == QLatin1String(userName))
                return entry;
        }
        return nullptr;
    }
    // Matches the FCS entry of that short name to the model entry of that name.
    void Match(const char* shortName, const char* modelName)
    {
        auto* page = dynamic_cast<CZV_MeasurementMatchingPage*>(wizard->page(CZV_MeasurementWizard::kMatchingPage));
        if (!page)
            return;
        const auto select = [](CSmartChildListTable* table, qint32 key, const char* value) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->GetRowObject(row)->GetStringProperty(key) == QLatin1String(value))
                    table->selectRow(row);
        };
        // The model row first: its own suggestion would pick another file entry.
        select(page->GetModelTable(), CDumbObject::kUserNameKey, modelName);
        select(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, shortName);
        page->OnMatch();
    }
    void TickOnly(const QList<const char*>& names)
    {
        for (qint32 i = 0; i < m_tree.database->GetChildCount(); ++i)
            m_tree.database->GetEntry(i)->SetBoolProperty(CCommonParameter::kSelectedForEditKey, false,
                                                          CPropertyManager::kNotifyPartnersOnly);
        for (const char* name : names)
            if (CCommonParameter* entry = Entry(name))
                entry->SetBoolProperty(CCommonParameter::kSelectedForEditKey, true,
                                       CPropertyManager::kNotifyPartnersOnly);
    }
    QString Shoot(const zvscenes::SceneContext& scene, int expectedPage)
    {
        zvscenes::SettleWindows();
        if (wizard->currentId() != expectedPage)
            return QStringLiteral("the wizard is on page %1 instead of %2").arg(wizard->currentId()).arg(expectedPage);
        return zvscenes::ShootWindow(wizard.get(), scene.PngPath());
    }

    CScriptedPromptGuard prompts;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* bCells = nullptr;
    wizardtest::CWizardHost* host = nullptr;
    std::unique_ptr<CZV_MeasurementWizard> wizard;

private:
    modeltest::ModelTestTree m_tree;
    QFile m_file;
    std::unique_ptr<CFCSDataSet> m_dataSet;
    CCytometerDictionary m_dictionary;
};

}  // namespace

ZV_CORPUS_FILE_SCENE("measurement-wizard", "measurement-wizard-matching", 768, 576)
{
    CMeasurementWizardScene window;
    if (QString error = window.Open(); !error.isEmpty())
        return error;
    window.Match("APC-Cy7-A", "CD3");
    return window.Shoot(scene, CZV_MeasurementWizard::kMatchingPage);
}

ZV_CORPUS_FILE_SCENE("measurement-wizard", "measurement-wizard-selection", 768, 576)
{
    CMeasurementWizardScene window;
    if (QString error = window.Open(); !error.isEmpty())
        return error;
    window.TickOnly({"CD10", "CD45", "SSC-A"});
    window.wizard->next();
    return window.Shoot(scene, CZV_MeasurementWizard::kSelectionPage);
}

ZV_CORPUS_FILE_SCENE("measurement-wizard", "measurement-wizard-edit", 1042, 576)
{
    CMeasurementWizardScene window;
    if (QString error = window.Open(); !error.isEmpty())
        return error;
    window.TickOnly({"CD10", "CD45", "SSC-A"});
    window.wizard->next();
    window.wizard->next();
    if (auto* edit = dynamic_cast<CZV_MeasurementEditPage*>(window.wizard->currentPage()))
        edit->OnNextMeasurement();
    return window.Shoot(scene, CZV_MeasurementWizard::kEditPage);
}

ZV_CORPUS_FILE_SCENE("measurement-wizard", "measurement-wizard-summary", 1042, 576)
{
    CMeasurementWizardScene window;
    if (QString error = window.Open(); !error.isEmpty())
        return error;
    window.Match("APC-Cy7-A", "CD3");
    window.Match("PacificBlue-A", "HLA-DR");
    window.bCells->SetBoolProperty(CZV_CellType::kSelectedKey, true, CPropertyManager::kSilent);
    window.TickOnly({"CD45"});
    // The matching page's Next tidies and analyses; the log of its matches stays for the summary.
    for (int step = 0; step < 3; ++step)
        window.wizard->next();
    return window.Shoot(scene, CZV_MeasurementWizard::kSummaryPage);
}

// The Edit page on its first measurement: the preview histogram of CD45 in the file beside the
// transform table and as wide as it (the wizard grows from its 8 inches to hold both), the
// Previous button leading back to the Selection page.
ZV_CORPUS_FILE_SCENE("measurement-wizard", "measurement-wizard-preview", 1042, 576)
{
    CMeasurementWizardScene window;
    if (QString error = window.Open(); !error.isEmpty())
        return error;
    window.TickOnly({"CD45", "SSC-A"});
    window.wizard->next();
    window.wizard->next();
    return window.Shoot(scene, CZV_MeasurementWizard::kEditPage);
}
