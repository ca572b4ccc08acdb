#include "StateModel/Export/ZV_ProxyModelManager.h"

#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Batch/BatchRequests.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_ProxyModelManager, CSmartObject);

#define ZV_PROXY_COMMAND(Name, Help, Method)                                                                  \
    ZV_REGISTER_ACTION(CZV_ProxyModelManager, Name, CRegisterAction::USER,                                    \
                       QCoreApplication::translate("CZV_ProxyModelManager", Help),                            \
                       ZV_ACTION_HANDLER(CZV_ProxyModelManager, Method))
ZV_PROXY_COMMAND("AddProxyModel",
                 "Add a proxy model to the manager. (e.g. AddProxyModel(\"c:\\temp\\xyz1234.fcs\",0); )",
                 DoAddProxyModel);
ZV_PROXY_COMMAND("SaveProxyModel",
                 "Save a proxy model to disk. (e.g. SaveProxyModel(\"c:\\temp\\xyz1234.fcs\",\"NoShow\",\"Replace\",0); )",
                 DoSaveProxyModel);
ZV_PROXY_COMMAND("SetProxyModelEstimates",
                 "Set the proxy model with ZV model estimates. (e.g. SetProxyModelEstimates(); )",
                 DoSetProxyModelEstimates);
#undef ZV_PROXY_COMMAND

CZV_ProxyModelManager::CZV_ProxyModelManager() { SetUp(); }

CZV_ProxyModelManager::CZV_ProxyModelManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_ProxyModelManager::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        for (const char* command : {"AddProxyModel", "SetProxyModelEstimates", "SaveProxyModel"})
            CActionManager::AddActionName(QString::fromLatin1(command), QString::fromLatin1(s_className));
    });
    CZV_ProxyModelGroup::InitProxyModelContainer(this);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
}

CDumbObject* CZV_ProxyModelManager::CreateChild()
{
    const QString name =
        QStringLiteral("%1.%2").arg(GetStringProperty(kChildBaseNameKey)).arg(GetChildCount());
    return new CZV_ProxyModelGroup(name, QString());
}

void CZV_ProxyModelManager::CreateChildren()
{
    CSmartObject::CreateChildren();
    for (const char* userName : {"Group1", "Group2"}) {
        CDumbObject* group = CreateChild();
        group->SetUserName(QString::fromLatin1(userName), kSilent);
        group->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        AddChild(group);
    }
}

CZV_ProxyModelGroup* CZV_ProxyModelManager::GetGroup(qint32 index) const
{
    return dynamic_cast<CZV_ProxyModelGroup*>(GetChildAt(index));
}

bool CZV_ProxyModelManager::AddModelToGroup(CZV_ProxyModel* model, qint32 groupIndex, bool emptyFirst)
{
    if (!model || groupIndex < 0 || groupIndex >= GetChildCount())
        return false;
    CZV_ProxyModelGroup* group = GetGroup(groupIndex);
    if (!group)
        return false;
    if (emptyFirst)
        group->RemoveChildren(true);
    return group->AddChild(model) != nullptr;
}

CZV_CellTypeMap* CZV_ProxyModelManager::FindCellTypeMap()
{
    // Kept guarded: once the document is replaced the pointer empties and the tree is asked again.
    if (auto* kept = dynamic_cast<CZV_CellTypeMap*>(m_document.Get()))
        return kept;
    auto* document = dynamic_cast<CZV_CellTypeMap*>(CZV_ModelDocumentMarks::FindModel(this));
    if (document)
        m_document.Set(document);
    return document;
}

QString CZV_ProxyModelManager::BatchCurrentFile() const
{
    const CSmartObject* root = GetParentObject();
    const CSmartObject* batch = root ? CSmartObject::AsTree(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    const CDumbObject* columns = batch ? batch->FindChildByClassName(QStringLiteral("CAllDescriptiveInformation")) : nullptr;
    return columns ? columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey) : QString();
}

void CZV_ProxyModelManager::RefreshBatchCurrentFile() const
{
    const CSmartObject* root = GetParentObject();
    const CSmartObject* batch = root ? CSmartObject::AsTree(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    if (CDumbObject* list = batch ? batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")) : nullptr)
        list->ProcessMessage(const_cast<CZV_ProxyModelManager*>(this), zv::batch::kRefreshCurrentFileMessage, 0,
                             nullptr);
}

QPixmap CZV_ProxyModelManager::GetClassIcon() { return zv::ClassIcon<CZV_ProxyModelManager>(); }
