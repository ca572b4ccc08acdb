#include "SmartSystem/KeyDescriptorSetUp.h"

#include "SmartSystem/CPropertyManager.h"

#include <QtCore/QCoreApplication>

namespace zv {

void ApplyKeyCaptions(const char* context, std::span<const KeyCaption> captions)
{
    for (const KeyCaption& text : captions) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(text.key);
        if (!descriptor)
            continue;
        descriptor->alias = QCoreApplication::translate(context, text.caption);
        descriptor->prompt = QCoreApplication::translate(context, text.prompt);
        if (text.notifies)
            descriptor->notifyChanges = true;
    }
}

void MarkKeysNotifying(std::initializer_list<qint32> keys)
{
    for (const qint32 key : keys) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->notifyChanges = true;
    }
}

}  // namespace zv
