#pragma once
// Stands for the main window's object in tests and scenes of the cell-type wizard: the wizard
// joins it and it answers the model request with the document, as the application does.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

class CZV_CellTypeMap;

namespace wizardtest {

inline constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

class CWizardHost : public CSmartObject
{
public:
    CWizardHost() : CSmartObject(QStringLiteral("WizardHost"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kModelRequest && packet && model) {
            packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(model));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CSmartObject* model = nullptr;
};

}  // namespace wizardtest
