#pragma once
// The batch-system document in a tree built as the application builds it: the document with its
// column template, its file list and its level tabs under a root with the command processor and
// the information, which the root hands out as the application does.  Taken down with the tree.

#include "ActionSystem/CCommandProcessor.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Batch/ZV_BatchSystem.h"

#include <memory>

namespace zvfuzz {

struct BatchFuzzTree
{
    static constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

    // The root answers the information request as the application does.
    class Root : public CBrilliantObject
    {
    public:
        Root() : CBrilliantObject(QStringLiteral("AppRoot"), QStringLiteral("Application root")) {}
        bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
        {
            if (id == kAllInformationRequest && packet && information) {
                packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
                return true;
            }
            return CBrilliantObject::ProcessRequest(sender, id, packet);
        }
        CAllInformation* information = nullptr;
    };

    BatchFuzzTree()
    {
        CDumbObject::ResetWellKnownObjects();
        root = std::make_unique<Root>();
        root->CreateChildren();
        root->StartProcessing();
        root->information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(root->information);
        document = new CZV_BatchSystem(QStringLiteral("Batch System"), QString());
        root->AddChild(document);
        document->SetRememberActive(false);
        columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), root->information,
                                                 QStringLiteral("Batch File Columns"));
        document->AddChild(columns);
        columns->SetRememberActive(false);
        list = new CAllFileSelectedInformation(QStringLiteral("Batch Files"), columns, QStringLiteral("Batch Files"));
        document->AddChild(list);
        list->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
        list->SetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey, true, CPropertyManager::kSilent);
        list->SetRememberActive(false);
        levels = new CAllGroupLevelFunctions(nullptr, QStringLiteral("Zorvane Functions"), QString());
        document->AddChild(levels);
    }
    ~BatchFuzzTree()
    {
        document->WaitForBackgroundSave();
        root.reset();
        CDumbObject::ResetWellKnownObjects();
    }
    BatchFuzzTree(const BatchFuzzTree&) = delete;
    BatchFuzzTree& operator=(const BatchFuzzTree&) = delete;

    // Empties the batch as the application's Clear Batch does: the background save waited for,
    // every file of the list removed, the levels no file uses any more deleted, the column
    // template emptied.
    void ClearBatch()
    {
        document->WaitForBackgroundSave();
        list->RemoveAllFiles(false);
        for (qint32 level = levels->GetLevelCount() - 1; level >= 0; --level)
            levels->DeleteChild(levels->GetChildAt(level), true, true);
        columns->RemoveChildren(false);
        columns->NotifyChildrenChanged();
    }

    // A column of the template for an information unit of the section.
    CDescriptiveInformation* AddColumn(const QString& unitName, const QString& section)
    {
        CInformationUnit* unit = root->information->AddInformation(unitName, QString(), section, QString());
        return columns->GetOrCreateInformation(unit, section);
    }

    std::unique_ptr<Root> root;
    CZV_BatchSystem* document = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
};

}  // namespace zvfuzz
