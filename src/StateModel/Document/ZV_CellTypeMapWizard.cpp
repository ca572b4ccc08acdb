// The model document's CellTypeWizard and MeasurementWizard commands.  The wizards are made by
// class name and run through IModelWizardRun, so the document stays free of widget headers.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Document/ModelWizardRun.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

constexpr qint32 kCellTypeWizardPosition = 6;
constexpr qint32 kMeasurementWizardPosition = 14;

[[maybe_unused]] const qint64 kRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(CZV_CellTypeMap::s_className), QStringLiteral("CellTypeWizard"), CRegisterAction::USER,
    CZV_CellTypeMap::CommandIdAt(kCellTypeWizardPosition),
    QCoreApplication::translate("CZV_CellTypeMap", "Run a wizard to add, duplicate, or edit a cell type."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, RunCellTypeWizard), QString());

[[maybe_unused]] const qint64 kMeasurementRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(CZV_CellTypeMap::s_className), QStringLiteral("MeasurementWizard"), CRegisterAction::USER,
    CZV_CellTypeMap::CommandIdAt(kMeasurementWizardPosition),
    QCoreApplication::translate("CZV_CellTypeMap", "Run a wizard to edit measurements."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, RunMeasurementWizard), QString());

}  // namespace

CSmartObject* CZV_CellTypeMap::WizardHost()
{
    // A wizard joins the main window's object; outside a program with one, the document's own
    // parent stands in, so that the wizard still finds this document.
    CSmartObject* host = AsTree(dynamic_cast<CDumbObject*>(GetMainWindowObject()));
    return host ? host : AsTree(GetParentObject());
}

void CZV_CellTypeMap::RunCellTypeWizard(CDataTransfer* packet)
{
    QWidget* window = GetMainWindow();
    CSmartObject* host = WizardHost();
    bool another = true;
    while (another && host) {
        std::unique_ptr<CDumbObject> object(zv::CreateRegisteredObject("CZV_CellTypeWizard"));
        auto* wizard = dynamic_cast<IModelWizardRun*>(object.get());
        if (!wizard)
            break;
        wizard->PrepareModelWizard(QStringLiteral("CellTypeWizard"), QStringLiteral("This wizard"), window);
        if (!host->AddChild(object.get()))
            break;
        wizard->RunModelWizard();
        host->DetachChild(object.get());
        another = wizard->DoAnotherRequested();
    }
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CZV_CellTypeMap::RunMeasurementWizard(CDataTransfer* packet)
{
    QWidget* window = GetMainWindow();
    CSmartObject* host = WizardHost();
    std::unique_ptr<CDumbObject> object(zv::CreateRegisteredObject("CZV_MeasurementWizard"));
    auto* wizard = dynamic_cast<IModelWizardRun*>(object.get());
    if (host && wizard) {
        wizard->PrepareModelWizard(QStringLiteral("MeasurementWizard"), QStringLiteral("This wizard"), window);
        if (host->AddChild(object.get())) {
            // With nothing missing from the file the wizard opens past its matching page.
            if (GetMissingMeasurements(false).isEmpty())
                wizard->MoveOnePageOn();
            wizard->RunModelWizard();
            host->DetachChild(object.get());
        }
    }
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), true);
}
