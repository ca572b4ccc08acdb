// Fuzz target: the bytes as a proxy model file (".pzv"), added to the proxy-model manager by its
// AddProxyModel command as a script adds it: the file opened into a detached proxy model (the
// archive's header, the model's class and every object of the file made from the stream, each
// proxy parameter with its display transform), stored in group 0 and, when the first byte is odd,
// averaged with the group's other model (a second copy of the same file), which reads every value
// of every cell type, profile, point and stage.  A model that was added is written again and that
// stream read again.  A damaged or crafted file must end in the command's error and leave the group
// as it was; everything else is a sanitizer or libFuzzer finding.  The seeds are files the
// manager's SaveProxyModel wrote from a model document, and a random model the program made and
// saved.
#include "FuzzSupport.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFile>

#include <memory>

namespace {

CDataTransfer Run(CZV_ProxyModelManager* manager, const char* command, const QVariantList& arguments)
{
    CDataTransfer transfer;
    for (qint32 i = 0; i < qint32(arguments.size()); ++i)
        transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
    if (CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_ProxyModelManager"), QString::fromLatin1(command)))
        action->handler(manager, &transfer);
    return transfer;
}

// A random model of three cell types, saved as a proxy model saves itself.
QByteArray SavedRandomModel()
{
    CScriptedPromptGuard prompts;
    treetest::CTestRoot root;
    auto* model = new CZV_ProxyModel(QStringLiteral("Random"), QString());
    root.AddChild(model);
    const QString folder = zvfuzz::TempFolder();
    if (!CreateRandomProxyModel(model, 3, 3, 4, 20000, folder, false))
        return {};
    const QString path = folder + QStringLiteral("random.pzv");
    QFile::remove(path);
    if (!model->Save(path, false, true, false))
        return {};
    return zvfuzz::ReadFileBytes(path);
}

void WriteSeeds(const QString& folder)
{
    const QByteArray snapshot = zvfuzz::SavedProxyModel();
    const QByteArray random = SavedRandomModel();
    if (snapshot.isEmpty() || random.isEmpty()) {
        std::fprintf(stderr, "the proxy model seeds were not written\n");
        std::abort();
    }
    // The first byte chooses the averaging.
    zvfuzz::WriteSeed(folder, QStringLiteral("snapshot"), QByteArray(1, '\0') + snapshot);
    zvfuzz::WriteSeed(folder, QStringLiteral("snapshot-averaged"), QByteArray(1, '\1') + snapshot);
    zvfuzz::WriteSeed(folder, QStringLiteral("random"), QByteArray(1, '\0') + random);
    zvfuzz::WriteSeed(folder, QStringLiteral("random-averaged"), QByteArray(1, '\1') + random);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const bool average = (data[0] & 1) != 0;
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.pzv"), zvfuzz::InputBytes(data, size, 1));
    zvfuzz::QuietRoot root;
    auto* manager =
        new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QStringLiteral("Manager for Proxy Models."));
    root.AddChild(manager);
    // The group holds a model already, which a file that does not read must leave in place.
    auto* kept = new CZV_ProxyModel(QStringLiteral("Kept"), QString());
    if (!manager->AddModelToGroup(kept, 0, false)) {
        delete kept;
        zvfuzz::Finding("the manager made no group 0");
    }
    const CDataTransfer first = Run(manager, "AddProxyModel", {path, QString(), 0, false, false});
    CZV_ProxyModelGroup* group = manager->GetGroup(0);
    if (!group)
        zvfuzz::Finding("the manager lost its group");
    if (first.m_errorCode != 0) {
        if (first.m_errorMessage.isEmpty())
            zvfuzz::Finding("a refused proxy model gave no reason");
        if (group->GetChildCount() != 1 || !group->GetChild(QStringLiteral("Kept")))
            zvfuzz::Finding("a refused proxy model changed the group");
        return 0;
    }
    auto* model = dynamic_cast<CZV_ProxyModel*>(group->GetChild(QStringLiteral("input")));
    if (!model)
        zvfuzz::Finding("an added proxy model is not in the group under its file's name");
    if (average) {
        // The same file again under a second name, then the group averaged.
        const QString copy = zvfuzz::WriteTempFile(QStringLiteral("copy.pzv"), zvfuzz::InputBytes(data, size, 1));
        const CDataTransfer second = Run(manager, "AddProxyModel", {copy, QString(), 0, false, true});
        if (second.m_errorCode != 0)
            zvfuzz::Finding("a proxy model file that was added once is refused the second time",
                            second.m_errorMessage);
    }
    model->ComputeRCScore();
    QByteArray written;
    QString failure;
    if (!zvfuzz::WriteObjectStream(model, written, failure))
        zvfuzz::Finding("an added proxy model cannot be written again:", failure);
    zvfuzz::QuietRoot again;
    auto* reread = new CZV_ProxyModel(QStringLiteral("input"), QString());
    again.AddChild(reread);
    if (!zvfuzz::ReadObjectStream(written, reread, CZV_ProxyModel::s_classId, failure))
        zvfuzz::Finding("what an added proxy model wrote does not read again:", failure);
    return 0;
}
