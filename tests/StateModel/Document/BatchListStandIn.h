#pragma once
// The batch system's file list as the model document meets it: a "Batch System" of the test
// tree holding a "Batch Files" list that answers the path of its current file as set here and
// counts how often it is told to read that file's information again.

#include "StateModel/Batch/BatchRequests.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "batchsystem/AllFileSelectedInformation.h"

namespace doctest {

class CBatchListStandIn : public CAllFileSelectedInformation
{
public:
    CBatchListStandIn() : CAllFileSelectedInformation(QStringLiteral("Batch Files"), nullptr, QString()) {}

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == zv::batch::kRefreshCurrentFileMessage) {
            ++refreshes;
            return true;
        }
        return CAllFileSelectedInformation::ProcessMessage(sender, id, parameter, packet);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == zv::batch::kCurrentFilePathRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), currentPath);
            return true;
        }
        return CAllFileSelectedInformation::ProcessRequest(sender, id, packet);
    }

    // Adds "Batch System" with the list under the root.
    static CBatchListStandIn* AddTo(CSmartObject* root)
    {
        auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
        root->AddChild(batch);
        auto* list = new CBatchListStandIn;
        batch->AddChild(list);
        return list;
    }

    QString currentPath;
    qint32 refreshes = 0;
};

}  // namespace doctest
