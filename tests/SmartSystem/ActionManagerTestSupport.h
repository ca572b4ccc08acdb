#pragma once
// Scriptable objects for the action-manager tests: a small tree, and a command processor that
// records what reaches it.

#include "SmartSystem/CActionManager.h"

#include <QtCore/QStringList>

#include <memory>
#include <ostream>
#include "support/QStringPrinter.h"


// Stands in for the command processor: records every forwarded call.
class CRecordingProcessor : public CActionManager
{
public:
    void SubmitArgs(CDataTransfer* packet) override
    {
        const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
        calls << QStringLiteral("SubmitArgs:") + (text ? text->toString() : QString());
        packet->SetArg(CDataTransfer::ReturnName(), QStringLiteral("ran"));
    }
    CDataTransfer Submit(const QString& text, bool force) override
    {
        calls << QStringLiteral("Submit:") + text + (force ? QStringLiteral(":force") : QString());
        CDataTransfer result;
        result.SetArg(CDataTransfer::ReturnName(), text);
        return result;
    }
    void DelayedSubmitArgs(CDataTransfer* packet) override { calls << QStringLiteral("DelayedSubmitArgs"); }
    void DelayedSubmit(const QString& text) override { calls << QStringLiteral("DelayedSubmit:") + text; }
    void SaveAction(CDataTransfer* packet) override { calls << QStringLiteral("SaveAction"); }
    void DeleteAction(CDataTransfer* packet) override { calls << QStringLiteral("DeleteAction"); }

    QStringList calls;
};

// A root (its own root) with the processor and one child named "Child", all in one tree.
struct CActionTree
{
    CActionTree()
    {
        root->SetRoot(root.get());
        for (CActionManager* object : {static_cast<CActionManager*>(root.get()), static_cast<CActionManager*>(processor.get()),
                                       child.get()}) {
            object->SetRoot(root.get());
            object->SetCommandProcessor(processor.get());
        }
        processor->SetParent(root.get());
        processor->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("CommandProcessor"), CPropertyManager::kSilent);
        child->SetParent(root.get());
        child->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Child"), CPropertyManager::kSilent);
    }

    std::unique_ptr<CActionManager> root = std::make_unique<CActionManager>();
    std::unique_ptr<CRecordingProcessor> processor = std::make_unique<CRecordingProcessor>();
    std::unique_ptr<CActionManager> child = std::make_unique<CActionManager>();
};
