// The model document's CellTypeWizard command.  The wizard is made by class name and run through
// IModelWizardRun, so the document stays free of widget headers.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Document/ModelWizardRun.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

constexpr qint32 kCellTypeWizardPosition = 6;

[[maybe_unused]] const qint64 kRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(CZV_CellTypeMap::s_className), QStringLiteral("CellTypeWizard"), CRegisterAction::USER,
    CZV_CellTypeMap::CommandIdAt(kCellTypeWizardPosition),
    QCoreApplication::translate("CZV_CellTypeMap", "Run a wizard to add, duplicate, or edit a cell type."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, RunCellTypeWizard), QString());

}  // namespace

void CZV_CellTypeMap::RunCellTypeWizard(CDataTransfer* packet)
{
    QWidget* window = GetMainWindow();
    // The wizard joins the main window's object; outside a program with one, the document's own
    // parent stands in, so that the wizard still finds this document.
    CSmartObject* host = AsTree(dynamic_cast<CDumbObject*>(GetMainWindowObject()));
    if (!host)
        host = AsTree(GetParentObject());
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
