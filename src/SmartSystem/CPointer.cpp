#include "SmartSystem/CPointer.h"

#include "SmartSystem/CLinkageSystem.h"

void CPointer::Set(CLinkageSystem* object)
{
    if (m_target)
        m_target->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
    m_target = object;
    if (m_target)
        CIRegisterNotify(m_target, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

bool CPointer::OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 /*code*/, CDataTransfer* /*packet*/)
{
    if (id != OBJECT_DESTROYED)
        return false;
    m_target = nullptr;
    return true;
}

QString CPointer::GetName() const
{
    return QStringLiteral("CPointer for ")
           + (m_target ? m_target->GetStringProperty(CLinkageSystem::kNameKey) : QStringLiteral("Null?"));
}
