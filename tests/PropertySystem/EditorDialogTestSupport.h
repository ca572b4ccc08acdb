#pragma once
// What the tests of the editor dialogs share: the links an object still holds, and running the
// deletions the dialogs scheduled.

#include "SmartSystem/CCommonInterface.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace editortest {

// The links on the object's list that are not marked removed.
inline int LiveLinks(const CCommonInterface& object)
{
    int live = 0;
    for (const CNotifyItem* item : object.GetNotifyItems())
        live += item->removed ? 0 : 1;
    return live;
}

inline void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The message boxes asked, without the windows shown.
inline QList<CScriptedPromptService::Prompt> Messages(const CScriptedPromptService& service)
{
    QList<CScriptedPromptService::Prompt> boxes;
    for (const CScriptedPromptService::Prompt& prompt : service.Prompts()) {
        if (prompt.kind == CScriptedPromptService::Kind::Message)
            boxes << prompt;
    }
    return boxes;
}

}  // namespace editortest
