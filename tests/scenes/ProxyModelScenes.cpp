// The proxy-model manager's first group listing three proxy models by name, model and events, and
// the box that reports profile types that disagree between averaged proxy models.

#include "SceneRegistry.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QVBoxLayout>

namespace {

constexpr auto kSilent = CPropertyManager::kSilent;

// A window that owns the manager its list shows; the list goes first.
class ProxySceneHolder : public QWidget
{
public:
    ProxySceneHolder()
    {
        root = std::make_unique<CSmartObject>(QStringLiteral("AppRoot"), QString());
        root->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 2, kSilent);
        manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QStringLiteral("Manager for Proxy Models."));
        root->AddChild(manager);
    }
    ~ProxySceneHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    std::unique_ptr<CSmartObject> root;
    CZV_ProxyModelManager* manager = nullptr;
};

CZV_ProxyModel* Model(const QString& file, const QString& protocol, qint32 events, qint32 profileType)
{
    auto* model = new CZV_ProxyModel(file, QString());
    model->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, protocol, kSilent);
    model->SetIntProperty(CZV_ProxyModel::kProxyModelEventsKey, events, kSilent);
    auto* cellType = new CZV_ProxyCellType(QStringLiteral("T cells"), QString());
    model->AddChild(cellType);
    cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey, events * 0.4, kSilent);
    for (const char* name : {"CD4", "CD8"}) {
        auto* parameter = new CZV_ProxyParameter(QString::fromLatin1(name), QString());
        cellType->GetAllParameters()->AddChild(parameter);
        parameter->SetIntProperty(CZV_ProxyParameter::kProxyParameterTypeKey, profileType, kSilent);
        parameter->AddChild(new CZV_ProxyParamPoint(QStringLiteral("P0"), QString()));
    }
    return model;
}

}  // namespace

ZV_WIDGET_SCENE("Proxy models", "proxy-model-group", 560, 260)
{
    auto holder = std::make_unique<ProxySceneHolder>();
    CZV_ProxyModelGroup* group = holder->manager->GetGroup(0);
    holder->manager->AddModelToGroup(Model(QStringLiteral("tube_0412"), QStringLiteral("B-ALL Panel A"), 48211, 2), 0, false);
    holder->manager->AddModelToGroup(Model(QStringLiteral("tube_0413"), QStringLiteral("B-ALL Panel A"), 51977, 2), 0, false);
    holder->manager->AddModelToGroup(Model(QStringLiteral("tube_0415"), QStringLiteral("B-ALL Panel B"), 39640, 2), 0, false);
    auto* layout = new QVBoxLayout(holder.get());
    auto* table = new CSmartChildListTable(group, holder.get(), 3, false);
    table->setObjectName(QStringLiteral("proxyModels"));
    layout->addWidget(table);
    return holder;
}

// The averaging of two models whose profiles CD4 and CD8 were Increasing in one and Decreasing in
// the other asks for its box under scripted prompts; the box it asked for is then shown through
// the real prompt service.
ZV_FILE_SCENE("Proxy models", "proxy-model-mismatch", 760, 320)
{
    QString title;
    QString text;
    {
        CScriptedPromptGuard prompts;
        ProxySceneHolder holder;
        holder.manager->AddModelToGroup(Model(QStringLiteral("m1"), QStringLiteral("Panel"), 40000, 2), 0, false);
        holder.manager->AddModelToGroup(Model(QStringLiteral("m2"), QStringLiteral("Panel"), 42000, 3), 0, false);
        holder.manager->AverageProxyModels(holder.manager->GetGroup(0));
        for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts()) {
            if (prompt.title == QStringLiteral("Parameter Mismatches")) {
                title = prompt.title;
                text = prompt.text;
            }
        }
    }
    if (title.isEmpty())
        return QStringLiteral("the averaging showed no mismatch box");
    return zvscenes::ShootModalBoxOnSheet(
        scene, [title, text] { CPromptService::Warning(nullptr, title, text); }, QStringLiteral("OK"));
}
