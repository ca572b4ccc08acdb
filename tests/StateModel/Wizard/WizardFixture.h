#pragma once
// A cell-type wizard over a model document under the test application: the wizard joins a host
// object that answers the model request as the application does, the measurements FL1 to FL4 are
// live entries of the parameter database and columns of the model's data, and the root keeps the
// script lines the wizard submits.

#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Wizard/WizardHost.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>

namespace wizardtest {

inline constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

struct WizardFixture
{
    analysistest::AnalysisFixture model{
        {QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3"), QStringLiteral("FL4")}};
    QWidget window;
    QLabel* startLabel = nullptr;
    CWizardHost* host = nullptr;
    std::unique_ptr<CZV_CellTypeWizard> wizard;

    WizardFixture()
    {
        startLabel = new QLabel(&window);
        startLabel->setObjectName(QStringLiteral("StartPage"));
        model.tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
        host = new CWizardHost;
        host->model = model.document;
        model.tree.root->AddChild(host);
    }
    ~WizardFixture() { EndWizard(); }

    CZV_AllCellTypes* AllCellTypes() const { return model.document->GetAllCellTypes(); }
    QStringList& Submitted() { return model.tree.root->processor.submitted; }

    // A fresh wizard joined to the host, so that it finds the model and builds its pages.
    CZV_CellTypeWizard* StartWizard()
    {
        EndWizard();
        wizard = std::make_unique<CZV_CellTypeWizard>(QStringLiteral("CellTypeWizard"), QStringLiteral("This wizard"),
                                                      nullptr);
        host->AddChild(wizard.get());
        wizard->restart();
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
    // A profile of the measurement (its database entry) with the type and classifying switch.
    CZV_CellTypeParameter* AddMarker(CZV_CellType* cellType, const QString& measurement, qint32 type, bool classifying)
    {
        CZV_CellTypeParameter* profile = cellType->AddParameterForMeasurement(measurement, false, nullptr);
        if (!profile)
            return nullptr;
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, type, CPropertyManager::kNotifyAlways);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, classifying, CPropertyManager::kSilent);
        return profile;
    }
};

}  // namespace wizardtest
