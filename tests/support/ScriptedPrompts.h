#pragma once
// The scripted prompt service in place for a test's scope: every prompt is answered from its
// queue and recorded; the service in place before comes back at the end.

#include "Utilities/CScriptedPromptService.h"

#include <memory>

namespace zvtest {

struct ScriptedPrompts
{
    ScriptedPrompts() : previous(CPromptService::Install(std::make_unique<CScriptedPromptService>()))
    {
        service = dynamic_cast<CScriptedPromptService*>(&CPromptService::Instance());
    }
    ~ScriptedPrompts() { CPromptService::Install(std::move(previous)); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    std::unique_ptr<CPromptService> previous;
    CScriptedPromptService* service = nullptr;
};

}  // namespace zvtest
