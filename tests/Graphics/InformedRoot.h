#pragma once
// A tree root that hands out the information collection, as the application does, so that
// objects under it find "All Information" through the usual request.

#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CSmartObject.h"

namespace zvtest {

class CInformedRoot : public CSmartObject
{
public:
    static constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

    CInformedRoot() : CSmartObject(QStringLiteral("Root"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        AttachToTree(this, nullptr);
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
    }
    ~CInformedRoot() override
    {
        RemoveChildren(false);
        CDumbObject::ResetWellKnownObjects();
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet && information) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    CAllInformation* information = nullptr;
};

}  // namespace zvtest
