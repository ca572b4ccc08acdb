// Fuzz target: the bytes as a batch file (".zbv"), opened by the batch-system document of a fresh
// tree built as the application builds it: the document with its column template, its file list
// and its level tabs under a root with the command processor and the information.  A damaged or
// crafted batch file must fail as a failed open does; one that opens must save again into a file
// that a fresh document opens.  The seeds are batch files the document itself saved: an empty
// batch and one with files on two levels, a status, results and custom level scripts.
#include "FuzzSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupLevelFunction.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Batch/ZV_BatchSystem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The root answers the information request as the application does.
class CBatchRoot : public CBrilliantObject
{
public:
    CBatchRoot() : CBrilliantObject(QStringLiteral("AppRoot"), QStringLiteral("Application root")) {}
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

// The batch document in its tree; taken down with it.
struct BatchTree
{
    BatchTree()
    {
        CDumbObject::ResetWellKnownObjects();
        root = std::make_unique<CBatchRoot>();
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
    ~BatchTree()
    {
        document->WaitForBackgroundSave();
        root.reset();
        CDumbObject::ResetWellKnownObjects();
    }
    BatchTree(const BatchTree&) = delete;
    BatchTree& operator=(const BatchTree&) = delete;

    // A column of the template for an information unit of the section.
    CDescriptiveInformation* AddColumn(const QString& unitName, const QString& section)
    {
        CInformationUnit* unit = root->information->AddInformation(unitName, QString(), section, QString());
        return columns->GetOrCreateInformation(unit, section);
    }

    std::unique_ptr<CBatchRoot> root;
    CZV_BatchSystem* document = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SavedBatch(bool withFiles)
{
    const QString folder = zvfuzz::TempFolder() + QStringLiteral("seed/");
    QDir().mkpath(folder);
    BatchTree tree;
    if (withFiles) {
        CDescriptiveInformation* total = tree.AddColumn(QStringLiteral("$TOT"), QStringLiteral("FCS Keywords"));
        tree.AddColumn(QStringLiteral("Result"), QStringLiteral("General Analysis"));
        for (int level = 0; level < 2; ++level) {
            tree.levels->EnsureLevels(tree.levels->GetLevelCount());
            CGroupLevelFunction* function = tree.levels->GetLevel(tree.levels->GetLevelCount() - 1);
            function->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
            function->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey,
                                        QStringLiteral("BatchRecord(\"level %1\"); ").arg(level), CPropertyManager::kSilent);
        }
        for (int i = 0; i < 3; ++i) {
            QString name = folder + QStringLiteral("tube %1.fcs").arg(i);
            QFile file(name);
            if (file.open(QIODevice::WriteOnly))
                file.write("TOT=100");
            file.close();
            if (!tree.list->CheckFile(name, true, false, i % 2, false))
                continue;
            CFileSelectedInformation* item = tree.list->GetItem(tree.list->GetChildCount() - 1);
            if (i == 1)
                item->SetStatus(CFileSelectedInformation::kFailed, QStringLiteral("Model did not converge"));
            CSelectedInformation* row = item->GetSelectedInformation();
            row->UpdateFromInformation(tree.columns, true);
            if (CDumbObject* cell = row->FindEntry(total->GetName()))
                cell->SetVariantProperty(CDumbObject::kValueKey, 100 + i, CPropertyManager::kSilent);
        }
        tree.list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 1, CPropertyManager::kSilent);
    }
    const QString path = folder + QStringLiteral("BatchSystem.zbv");
    if (!tree.document->Save(path, false, true, false))
        std::fprintf(stderr, "zorvane fuzz: the seed batch was not saved: %s\n",
                     qPrintable(tree.document->GetLastSaveFailure()));
    return ReadAll(path);
}

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.zbv"), SavedBatch(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("files.zbv"), SavedBatch(true));
}

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.zbv"), zvfuzz::InputBytes(data, size));
    const QString again = zvfuzz::TempFolder() + QStringLiteral("again.zbv");
    {
        BatchTree tree;
        if (!tree.document->Open(path, false, false))
            return 0;
        QFile::remove(again);
        if (!tree.document->Save(again, false, true, false))
            Finding("an opened batch cannot be saved again");
    }
    BatchTree tree;
    if (!tree.document->Open(again, false, false))
        Finding("a batch saved from an opened one does not open");
    return 0;
}
