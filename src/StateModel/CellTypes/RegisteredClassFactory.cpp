#include "StateModel/CellTypes/RegisteredClassFactory.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CDumbObject.h"

namespace zv {

CDumbObject* CreateRegisteredObject(const char* className)
{
    const QString name = QString::fromLatin1(className);
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(CIdentificationSystem::NameToId(name));
    auto* object = dynamic_cast<CDumbObject*>(made);
    if (!object) {
        delete made;
        LogMessage(QStringLiteral("Class not available: %1").arg(name), kLogBasic);
    }
    return object;
}

}  // namespace zv
