#include "CommonParameterSystem/ParameterTemplates.h"

#include "CommonParameterSystem/CCommonParameter.h"

namespace {

const QString kTemplatesChild = QStringLiteral("All Parameter Templates");

}  // namespace

CSmartObject* GetAllParameterTemplates(CCommonParameter* entry, bool create)
{
    if (!entry)
        return nullptr;
    if (CSmartObject* found = CSmartObject::AsTree(entry->GetChild(kTemplatesChild)))
        return found;
    if (!create || entry->GetChild(kTemplatesChild))
        return nullptr;
    auto* list = new CSmartObject(kTemplatesChild, QString());
    list->SetStringProperty(CDumbObject::kUserNameKey, kTemplatesChild, CPropertyManager::kSilent);
    if (!entry->AddChild(list)) {
        delete list;
        return nullptr;
    }
    return list;
}
