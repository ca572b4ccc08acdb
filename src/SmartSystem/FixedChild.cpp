#include "SmartSystem/FixedChild.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CDumbObject.h"

CIdentificationSystem* MakeFixedChild(const char* className, const QString& name, const QString& description,
                                      const QString& ownerClassName)
{
    CIdentificationSystem* object =
        CIdentificationSystem::CreateObject(CIdentificationSystem::ClassNameToId(QString::fromLatin1(className)));
    if (!object) {
        LogMessage(QStringLiteral("%1: class %2 is not available; no child \"%3\"")
                       .arg(ownerClassName, QString::fromLatin1(className), name),
                   kLogComprehensive);
        return nullptr;
    }
    if (auto* properties = dynamic_cast<CPropertyManager*>(object)) {
        properties->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        properties->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        if (!description.isEmpty())
            properties->SetStringProperty(CDumbObject::kDescriptionKey, description, CPropertyManager::kSilent);
        properties->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                                   CPropertyManager::kSilent);
    }
    return object;
}
