#include "StateModel/CanvasObjects/ModelCanvasLinks.h"

#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtWidgets/QWidget>

namespace zv::modelcanvas {

bool HasLiveOwners(const CDumbObject& object)
{
    const CDumbObject* top = &object;
    for (const CDumbObject* owner = object.GetParentObject(); owner; owner = owner->GetParentObject()) {
        if (owner->GetAttached() == CDumbObject::kDetached)
            return false;
        top = owner;
    }
    return top != &object && top == object.GetRoot();
}

bool IsLive(const CDumbObject& object)
{
    return !object.HasFlaggedAncestor() && HasLiveOwners(object);
}

bool LiesOnCanvas(const CDumbObject& object)
{
    const CDumbObject* parent = object.GetParentObject();
    return parent && CIdentificationSystem::IsKindOfName(parent, QStringLiteral("CAllCanvasDragWidgets"));
}

CZV_CellTypeMap* RequestModel(CDumbObject& asker)
{
    CDataTransfer request;
    if (!asker.SendRequest(kModelRequest, &request))
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
}

CZV_CellTypeMap* LinkToModel(CDumbObject& asker)
{
    CZV_CellTypeMap* model = RequestModel(asker);
    if (model)
        asker.CIRegisterNotify(static_cast<CSmartObject*>(model), kModelNotification, CCommonInterface::kAliasSameAsId,
                               CCommonInterface::kDefaultPriority);
    return model;
}

CZV_CellType* RequestCellType(CDumbObject& asker, const QString& name, bool* answered)
{
    CDataTransfer request;
    if (!name.isEmpty())
        request.SetArg(QStringLiteral("CellType Name"), name);
    const bool replied = asker.SendRequest(kCellTypeRequest, &request);
    if (answered)
        *answered = replied;
    if (!replied)
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Address"));
    return address ? ::FindLiveObject<CZV_CellType>(*address) : nullptr;
}

QString CellTypeNameKeyword(const QString& name)
{
    return QStringLiteral("[") + name + QStringLiteral("_Cell Type Name]");
}

bool IsCellTypeNameTitle(const QString& title)
{
    return title.endsWith(QStringLiteral("_Cell Type Name]"), Qt::CaseSensitive);
}

CZV_CellType* CCellTypeBinding::Get() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CCellTypeBinding::Set(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

void CCellTypeBinding::RecordName(const CZV_CellType* cellType)
{
    if (cellType)
        m_owner.SetStringProperty(kAttachedCellTypeNameKey, cellType->GetName(),
                                  CPropertyManager::kNotifyWhenKeyNotifies);
}

CZV_CellType* CCellTypeBinding::Resolve()
{
    CZV_CellType* cellType = RequestCellType(m_owner, m_owner.GetStringProperty(kAttachedCellTypeNameKey));
    RecordName(cellType);
    return cellType;
}

void CCellTypeBinding::FillEmptyTitle(CDragContainer& frame) const
{
    const CZV_CellType* cellType = Get();
    if (cellType && frame.GetStringProperty(CDragContainer::kLeftTitleKey).isEmpty())
        frame.SetStringProperty(CDragContainer::kLeftTitleKey, CellTypeNameKeyword(cellType->GetName()),
                                CPropertyManager::kNotifyWhenKeyNotifies);
}

void CCellTypeBinding::AfterCopy(CDragContainer& frame, const CDumbObject* source, bool recordName)
{
    const CZV_CellType* cellType = Get();
    if (!cellType || !source || frame.GetAttached() == CDumbObject::kDetached
        || source->GetAttached() == CDumbObject::kDetached)
        return;
    if (recordName)
        RecordName(cellType);
    if (IsCellTypeNameTitle(frame.GetStringProperty(CDragContainer::kLeftTitleKey)))
        frame.SetStringProperty(CDragContainer::kLeftTitleKey, CellTypeNameKeyword(cellType->GetName()),
                                CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace zv::modelcanvas

namespace zv::modelcanvas {

bool IsDevelopMode(CDumbObject& object)
{
    const QWidget* window = object.GetMainWindow();
    return window && window->property("developMode").toBool();
}

}  // namespace zv::modelcanvas
