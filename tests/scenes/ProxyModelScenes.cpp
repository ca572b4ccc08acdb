// The proxy-model manager's first group listing three proxy models by name, model and events,
// the box that reports profile types that disagree between averaged proxy models, and the page of
// a model rebuilt from the average of three proxy models and analysed over synthesised events.

#include "SceneRegistry.h"

#include "CellTypePageHost.h"
#include "SceneHosts.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "StateModel/CanvasObjects/ZV_CellTypePage.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Transforms/CSmartTransform.h"
#include "mathematics/CNRPlus.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QVBoxLayout>

#include <array>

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

// One run of the fixture model: the points of its Blasts' profiles (state, intensity, spread of
// the four points of a step), the cell types' synthesis weights and where its stages divide the
// progression.
struct FixtureRun
{
    std::array<std::array<double, 3>, 4> fl1;
    std::array<std::array<double, 3>, 4> fl2;
    qint32 blastsWeight;
    qint32 lymphsWeight;
    double earlyEnd;
    double lateStart;
};

// The main window over a model document of two measurements (FL1, FL2 on linear scales) and the
// proxy-model manager, which finds the document through the application's model request.
class ProxyAppliedScene : public scenes::CCellTypePageHost
{
public:
    explicit ProxyAppliedScene(const QSize& size)
        : scenes::CCellTypePageHost(size, {CZV_CellTypeMap::kSpecimenKeywordKey,
                                           CZV_CellTypeMap::kExportClassificationInfoKey,
                                           CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey})
    {
        document = scenes::AddSceneDocument(tree);
        for (qint32 m = 0; m < 2; ++m) {
            CCommonParameter* entry = tree.AddUsedParameter(Measurement(m), m, 100, 0);
            entry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 0,
                                                           CPropertyManager::kNotifyAlways);
        }
        tree.root->namedAnswers.insert(CZV_ModelDocumentMarks::ModelRequestId(),
                                       {QString::fromLatin1(CZV_ModelDocumentMarks::kModelAddressEntry),
                                        ObjectAddress(static_cast<CCommonInterface*>(document))});
        manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QStringLiteral("Manager for Proxy Models."));
        tree.root->AddChild(manager);
    }

    static QString Measurement(qint32 m) { return m == 0 ? QStringLiteral("FL1") : QStringLiteral("FL2"); }

    // The fixture model: "Blasts" (FL1 stepping up, FL2 stepping down; stages Early, Mid and
    // Late) and "Lymphs" (both flat).
    void BuildFixture()
    {
        CZV_CellType* blasts = document->AddNewCellType(QStringLiteral("Blasts"));
        blasts->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        AddProfile(blasts, 0, 4);
        AddProfile(blasts, 1, 5);
        const struct
        {
            const char* name;
            quint32 colour;
        } stages[] = {{"Early", 0xFF4E79A7u}, {"Mid", 0xFFF28E2Bu}, {"Late", 0xFF59A14Fu}};
        for (const auto& stage : stages) {
            auto* zone = new CZV_CellTypeZone(QString::fromLatin1(stage.name), QString());
            blasts->GetAllCellTypeZones()->AddChild(zone);
            zone->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, stage.colour, CPropertyManager::kSilent);
        }
        CZV_CellType* lymphs = document->AddNewCellType(QStringLiteral("Lymphs"));
        lymphs->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        AddProfile(lymphs, 0, 1);
        AddProfile(lymphs, 1, 1);
    }

    using Flat = std::array<std::array<double, 3>, 2>;

    // Sets the run's values into the fixture, synthesises and analyses its events and saves the
    // model as a proxy model file.
    QString SaveRun(const FixtureRun& run, const QString& path)
    {
        QList<CZV_CellType*> cellTypes;
        document->GetAllCellTypes()->CollectCellTypes(cellTypes);
        if (cellTypes.size() != 3)
            return QStringLiteral("the fixture has %1 cell types").arg(cellTypes.size());
        CZV_CellType* blasts = cellTypes[1];
        CZV_CellType* lymphs = cellTypes[2];
        blasts->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, run.blastsWeight, CPropertyManager::kSilent);
        lymphs->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, run.lymphsWeight, CPropertyManager::kSilent);
        QString error = SetPoints(blasts, 0, run.fl1);
        if (error.isEmpty())
            error = SetPoints(blasts, 1, run.fl2);
        if (error.isEmpty())
            error = SetPoints(lymphs, 0, Flat{{{0, 22, 3}, {100, 22, 3}}});
        if (error.isEmpty())
            error = SetPoints(lymphs, 1, Flat{{{0, 38, 3}, {100, 38, 3}}});
        if (!error.isEmpty())
            return error;
        const double bounds[] = {0, run.earlyEnd, run.lateStart, 100};
        for (qint32 i = 0; i < 3; ++i) {
            CZV_CellTypeZone* zone = blasts->GetAllCellTypeZones()->GetZoneAt(i + 1);
            if (!zone)
                return QStringLiteral("stage %1 of the fixture is missing").arg(i + 1);
            zone->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, bounds[i], CPropertyManager::kSilent);
            zone->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, bounds[i + 1], CPropertyManager::kSilent);
        }
        document->MarkProfileValuesChanged();
        document->SynthesizeFromModel(20000);
        if (document->GetSynthesizedEvents() != 20000)
            return QStringLiteral("the fixture synthesised %1 events").arg(document->GetSynthesizedEvents());
        document->Analyze();
        const CDataTransfer result = Run("SaveProxyModel", {{1, path}, {2, QStringLiteral("NoShow")}, {3, QStringLiteral("REPLACE")}});
        return ErrorOf(result, "SaveProxyModel");
    }

    QString AddToGroup(const QString& path)
    {
        return ErrorOf(Run("AddProxyModel", {{1, path}, {3, 0}, {4, false}}), "AddProxyModel");
    }

    CZV_ProxyModelManager* manager = nullptr;
    CZV_CellTypeMap* document = nullptr;

private:
    void AddProfile(CZV_CellType* cellType, qint32 m, qint32 type)
    {
        CZV_CellTypeParameter* profile = cellType->AddNamedParameter(Measurement(m), type);
        if (!profile)
            return;
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
    }

    // The profile's points by position, each (state, intensity, spread); the list must match the
    // layout of the profile's type.
    template <size_t N>
    static QString SetPoints(CZV_CellType* cellType, qint32 m, const std::array<std::array<double, 3>, N>& points)
    {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChild(Measurement(m)));
        if (!profile || profile->GetAllDefinitionPoints()->GetChildCount() != qint32(N))
            return QStringLiteral("%1 of %2 has not %3 points").arg(Measurement(m), cellType->GetName()).arg(N);
        for (qint32 k = 0; k < qint32(N); ++k) {
            CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(k);
            const std::array<double, 3>& values = points[size_t(k)];
            point->GetState()->SetDoubleProperty(CZV_Value::kCurrentValueKey, values[0], CPropertyManager::kSilent);
            point->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, values[1], CPropertyManager::kSilent);
            point->GetSD()->SetDoubleProperty(CZV_Value::kCurrentValueKey, values[2], CPropertyManager::kSilent);
        }
        return {};
    }

    CDataTransfer Run(const char* command, std::initializer_list<std::pair<qint32, QVariant>> arguments)
    {
        CDataTransfer transfer;
        for (const auto& [number, value] : arguments)
            transfer.SetArg(CDataTransfer::ArgName(number), value);
        if (CRegisterAction* action =
                CActionManager::FindAction(QStringLiteral("CZV_ProxyModelManager"), QString::fromLatin1(command)))
            action->handler(manager, &transfer);
        else
            transfer.SetArg(QStringLiteral("Missing"), true);
        return transfer;
    }

    static QString ErrorOf(const CDataTransfer& result, const char* command)
    {
        if (result.GetArg(QStringLiteral("Missing")))
            return QStringLiteral("no command %1").arg(QString::fromLatin1(command));
        if (result.m_errorCode != CDataTransfer::kSuccess)
            return QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(command), result.m_errorMessage);
        return {};
    }
};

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

// Three proxy models saved from the fixture model (each run with its own points, weights and stage
// bounds, analysed over 20000 synthesised events), read back into group 0 and averaged: the
// document rebuilt from the average, analysed over 20000 events, shows its first cell type's page
// with the progression plot of the average's curves and spreads and the stage table of its stages.
ZV_WIDGET_SCENE("Proxy models", "proxy-model-applied", 1400, 900)
{
    auto window = std::make_unique<ProxyAppliedScene>(scene.size);
    // The synthesis draws from the shared random state: a fixed seed draws the same on every run.
    CNRPlus::SetRandomSeed(-4321);
    window->BuildFixture();
    const FixtureRun runs[] = {
        {{{{0, 18, 3}, {42, 20, 3}, {66, 72, 4}, {100, 76, 4}}}, {{{0, 82, 4}, {30, 80, 4}, {55, 30, 3}, {100, 24, 3}}},
         3000, 1000, 30, 65},
        {{{{0, 24, 4}, {50, 26, 4}, {72, 80, 5}, {100, 82, 5}}}, {{{0, 76, 5}, {36, 74, 5}, {60, 22, 4}, {100, 18, 4}}},
         3600, 1400, 35, 70},
        {{{{0, 15, 3}, {46, 18, 3}, {70, 68, 6}, {100, 72, 6}}}, {{{0, 86, 4}, {24, 84, 4}, {50, 36, 5}, {100, 28, 5}}},
         2600, 800, 40, 75},
    };
    for (qint32 i = 0; i < 3; ++i) {
        const QString path = window->tree.folder.filePath(QStringLiteral("tube_%1.fcs").arg(i + 1));
        QString error = window->SaveRun(runs[i], path);
        if (error.isEmpty())
            error = window->AddToGroup(path);
        if (!error.isEmpty()) {
            qWarning("proxy-model-applied: %s", qPrintable(error));
            return window;
        }
    }
    window->manager->AverageProxyModels(window->manager->GetGroup(0));
    // The line the averaging submits is kept by the test application; its synthesis runs here.
    window->document->SynthesizeFromModel(20000);
    window->document->Analyze();
    window->document->UpdateCellTypeTabs(false);
    // The first cell type of the model; "Other Events", rebuilt first, is no cell type of its own.
    QList<CZV_CellType*> cellTypes;
    window->document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    if (cellTypes.size() > 1) {
        window->tabs->SetCurrentTabWidget(cellTypes[1]->GetPageWidget());
        cellTypes[1]->RefreshPageHeader();
        // The stage table, which the page keeps at its foot, is moved up under the progression plot,
        // as a user would drag it there.
        if (CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*cellTypes[1]))
            if (parts->stageTable)
                parts->stageTable->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(420, 630, 560, 190)));
    }
    return window;
}
