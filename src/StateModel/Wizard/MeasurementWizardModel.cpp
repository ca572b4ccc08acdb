#include "StateModel/Wizard/MeasurementWizardModel.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace zv::wizard {

namespace {
constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
}

CZV_CellTypeMap* FindModelFrom(CCommonInterface* asker)
{
    if (!asker)
        return nullptr;
    CDataTransfer request;
    if (!asker->SendRequest(kModelRequest, &request))
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
}

CAllCommonParameters* FindModelDatabaseFrom(CCommonInterface* asker)
{
    CZV_CellTypeMap* model = FindModelFrom(asker);
    return model ? model->GetParameterDatabase() : nullptr;
}

}  // namespace zv::wizard
