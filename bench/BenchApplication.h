#pragma once
// The least application a model document needs in a benchmark: the root of the tree with a
// command processor, the model's parameter database, the list-mode engine (told not to process
// its packet again, so the values a benchmark writes stay) and the shared random table, answered
// to the requests the model sends for them.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "Data/CRandomArray.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace zvbench {

class CBenchApplication : public CSmartObject
{
public:
    // randomCount: the size of the shared random table.
    explicit CBenchApplication(qint32 randomCount = 100000) : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        AddChild(database);
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, randomCount, -4321);
        AddChild(random);
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        AddChild(engine);
        engine->SetHoldReprocessing(true);
    }
    ~CBenchApplication() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
    CBenchApplication(const CBenchApplication&) = delete;
    CBenchApplication& operator=(const CBenchApplication&) = delete;

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CAllCommonParameters::LOCAL_DATABASE_REQUEST) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(database));
            return true;
        }
        if (packet && id == CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(random));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    CActionManager processor;
    CAllCommonParameters* database = nullptr;
    CRandomArray* random = nullptr;
    CListModeEngine* engine = nullptr;
};

}  // namespace zvbench
