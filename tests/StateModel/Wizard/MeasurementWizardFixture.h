#pragma once
// A measurement wizard over a small model under the test application.  The engine has read a file
// of four columns: FL1-A "CD3 FITC" and FL2-A "CD4 PE" (entries of their own in the parameter
// database, live and unused), FL3-A "CD8 APC" (the model's CD8, live and used) and "Ratio" (a live
// entry with neither FCS name).  The model's CD3 and CD4 are used and missing from the file.  The
// cell type "T cells" profiles CD3 and CD4, "NK cells" CD3 and CD8; only CD3 is required.  The
// wizard joins a host that answers the model request as the application does; the root keeps the
// script lines the wizard submits.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "ListModeEngine/ParameterNames.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/WizardHost.h"
#include "StateModel/Wizard/ZV_MeasurementWizard.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace measurementwizardtest {

inline constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

inline zvtest::FcsDataSetPlan FourColumnPlan()
{
    const zvtest::FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", "CD3 FITC"}, {"$P2N", "FL2-A"},
                                           {"$P2S", "CD4 PE"},  {"$P3N", "FL3-A"},    {"$P3S", "CD8 APC"},
                                           {"$P4N", "Ratio"}};
    const auto ramp = [](qint64 e) { return float(e % 100) * 10.0f; };
    return zvtest::FloatPlan(200, {ramp, ramp, ramp, ramp}, 1024, names);
}

struct MeasurementWizardFixture
{
    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree;
    CZV_CellTypeMap* document = nullptr;
    zvtest::TestFile file;
    QWidget window;
    wizardtest::CWizardHost* host = nullptr;
    std::unique_ptr<CZV_MeasurementWizard> wizard;
    CCommonParameter* cd3 = nullptr;
    CCommonParameter* cd4 = nullptr;
    CCommonParameter* cd8 = nullptr;
    CCommonParameter* fl1 = nullptr;
    CCommonParameter* fl2 = nullptr;
    CCommonParameter* ratio = nullptr;
    CZV_CellType* tCells = nullptr;
    CZV_CellType* nkCells = nullptr;

    explicit MeasurementWizardFixture(bool readFile = true)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        tree.root->AddChild(document);
        document->SetClassificationWorkers(1);
        CAllCommonParameters* database = tree.database;
        cd3 = database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("CD3"));
        cd4 = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("CD4"));
        cd8 = AddEntry(QStringLiteral("CD8"), QStringLiteral("FL3-A"), QStringLiteral("CD8 APC"));
        fl1 = database->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), QStringLiteral("CD3 FITC"));
        fl2 = database->FindOrCreateFromFCSNames(QStringLiteral("FL2-A"), QStringLiteral("CD4 PE"));
        ratio = AddEntry(QStringLiteral("Ratio"), QStringLiteral("Ratio"), QString());
        ratio->SetStringProperty(CCommonParameter::kShortParamNameKey, QString(), CPropertyManager::kSilent);
        ratio->SetStringProperty(CCommonParameter::kLongParamNameKey, QString(), CPropertyManager::kSilent);
        for (CCommonParameter* used : {cd3, cd4, cd8})
            used->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        if (readFile && file.Open(FourColumnPlan())) {
            tree.engine->SetDataSetObject(file.dataSet.get());
            tree.engine->ProcessAllPackets();
        }
        database->UpdateLiveParameters(tree.engine);

        tCells = document->AddNewCellType(QStringLiteral("T cells"));
        nkCells = document->AddNewCellType(QStringLiteral("NK cells"));
        for (CZV_CellType* cellType : {tCells, nkCells}) {
            if (cellType)
                cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        }
        for (auto [cellType, measurement, required] : {std::tuple{tCells, cd3, true}, std::tuple{tCells, cd4, false},
                                                       std::tuple{nkCells, cd3, true}, std::tuple{nkCells, cd8, false}}) {
            const QString lookup = measurement->GetStringProperty(CCommonParameter::kLookupParamNameKey);
            CZV_CellTypeParameter* profile =
                cellType ? cellType->AddParameterForMeasurement(lookup, false, nullptr) : nullptr;
            if (profile)
                profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, required, CPropertyManager::kSilent);
        }
        tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
        host = new wizardtest::CWizardHost;
        host->model = document;
        tree.root->AddChild(host);
    }
    ~MeasurementWizardFixture() { EndWizard(); }

    CCommonParameter* AddEntry(const QString& userName, const QString& shortName, const QString& longName)
    {
        const QString joined = MakeShortLongParameterName(shortName, longName, QString());
        auto* entry = new CCommonParameter(userName, QString());
        tree.database->AddChild(entry);
        entry->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kSilent);
        entry->AddCondition(shortName, longName);
        SetLookupParamName(entry, joined, CPropertyManager::kSilent);
        tree.database->RebuildLookup(false);
        return entry;
    }

    CAllCommonParameters* Database() const { return tree.database; }
    CScriptedPromptService& Prompts() { return prompts.Service(); }
    QStringList& Submitted() { return tree.root->processor.submitted; }
    QStringList& Delayed() { return tree.root->processor.delayed; }

    // A fresh wizard joined to the host, so that it finds the model and builds its pages; the
    // start step has run and the wizard stands on its first page.
    CZV_MeasurementWizard* StartWizard()
    {
        EndWizard();
        wizard = std::make_unique<CZV_MeasurementWizard>(QStringLiteral("MeasurementWizard"),
                                                         QStringLiteral("This wizard"), nullptr);
        host->AddChild(wizard.get());
        wizard->restart();
        wizard->PrepareRun();
        return wizard.get();
    }
    void EndWizard()
    {
        if (wizard)
            host->DetachChild(wizard.get());
        wizard.reset();
    }
    template <class Page>
    Page* PageOf(int id) const
    {
        return dynamic_cast<Page*>(wizard->page(id));
    }
};

}  // namespace measurementwizardtest
