#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"

#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtWidgets/QWidget>

ZV_REGISTER_CLASS(CZV_AllCTParameterGraphs, CSmartObject);

CZV_AllCTParameterGraphs::CZV_AllCTParameterGraphs()
{
    SetUp();
}

CZV_AllCTParameterGraphs::CZV_AllCTParameterGraphs(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_AllCTParameterGraphs::SetUp()
{
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

CZV_CellType* CZV_AllCTParameterGraphs::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CZV_AllCTParameterGraphs::CreateAllCommunications()
{
    CZV_CellType* cellType = nullptr;
    if (CSmartObject* frame = GetParentObject()) {
        CDataTransfer request;
        if (frame->SendRequest(CZV_CellType::s_commandBase + 0, &request)) {
            if (const QVariant* address = request.GetArg(QStringLiteral("CellType Address")))
                cellType = ::FindLiveObject<CZV_CellType>(*address);
        }
    }
    m_cellType.Set(cellType);
    if (cellType) {
        if (CSmartObject* profiles = cellType->GetAllCellTypeParameters())
            MirrorChildrenOf(profiles);
    }
    CSmartObject::CreateAllCommunications();
    m_communicationsMade = true;
}

CDumbObject* CZV_AllCTParameterGraphs::CreateChild()
{
    CDumbObject* graph = zv::CreateRegisteredObject("CZV_CTParameterGraph");
    if (auto* widget = dynamic_cast<QWidget*>(graph)) {
        widget->setParent(dynamic_cast<QWidget*>(GetParentObject()));
        widget->setVisible(false);
    }
    return graph;
}

QPixmap CZV_AllCTParameterGraphs::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllCTParameterGraphs>();
}
