// The proxy-model manager: its groups and commands, the snapshot of the model document, the
// ".pzv" files and the estimates of a later fit.

#include "ProxyManagerTree.h"

#include "Information/CAllInformation.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using proxytest::ManagerTree;
using Answer = CScriptedPromptService::Answer;
using Model = CZV_ProxyModel;
using C = CZV_ProxyCellType;
using P = CZV_ProxyParameter;
using Q = CZV_ProxyParamPoint;
using Z = CZV_ProxyZone;

std::vector<qint32> KeysOf(const CDumbObject* object)
{
    if (dynamic_cast<const Model*>(object))
        return {Model::kProxyModelNameKey, Model::kProxyModelEventsKey, Model::kProxyModelRCScoreKey,
                Model::kProxyModelRCScoreExplanationKey};
    if (dynamic_cast<const C*>(object))
        return {C::kProxyCellTypeEventsKey,       C::kProxyCellTypeEventsSDKey,     C::kProxyCellTypeEventsLowKey,
                C::kProxyCellTypeEventsHighKey,   C::kProxyCellTypeEnableKey,       C::kProxyExclusionProbabilityKey,
                C::kProxyStateResolutionKey,      C::kProxyCellTypeRCScoreKey};
    if (dynamic_cast<const Z*>(object))
        return {Z::kProxyZonePercentKey,    Z::kProxyZonePercentSDKey,  Z::kProxyPercentLowKey,  Z::kProxyPercentHighKey,
                Z::kProxyZoneColorKey,      Z::kProxyZoneStartNameKey,  Z::kProxyZoneStartPathKey,
                Z::kProxyZoneStartValueKey, Z::kProxyZoneEndNameKey,    Z::kProxyZoneEndPathKey, Z::kProxyZoneEndValueKey};
    if (dynamic_cast<const P*>(object))
        return {CDumbObject::kUserNameKey,     P::kProxyParameterTypeKey,   P::kProxyEnableParameterKey,
                P::kProxyMatchStatusKey,       P::kProxyUseForClassifyingKey, P::kProxyUseForEnrichingKey,
                P::kProxyLockFitKey,           P::kProxyBranchedKey,        P::kProxyParameterColorKey,
                P::kProxyLookupParamNameKey,   P::kProxyParameterRCScoreKey};
    if (dynamic_cast<const Q*>(object))
        return {Q::kProxyStateValueKey,    Q::kProxyParamValueKey,    Q::kProxySDValueKey,      Q::kProxyEstStateValueKey,
                Q::kProxyEstParamValueKey, Q::kProxyEstSDValueKey,    Q::kProxyStateValueSDKey, Q::kProxyParamValueSDKey,
                Q::kProxySDValueSDKey,     Q::kProxyEstimateStateKey, Q::kProxyFitStatusStateKey,
                Q::kProxyEstimateParamKey, Q::kProxyFitStatusParamKey, Q::kProxyEstimateSDKey, Q::kProxyFitStatusSDKey};
    return {};
}

// The two trees hold the same objects in the same order with the same values.
void ExpectSameTree(CDumbObject* a, CDumbObject* b, const QString& where)
{
    ASSERT_NE(a, nullptr) << where.toStdString();
    ASSERT_NE(b, nullptr) << where.toStdString();
    EXPECT_EQ(a->GetClassName(), b->GetClassName()) << where.toStdString();
    for (const qint32 key : KeysOf(a))
        EXPECT_EQ(a->GetVariantProperty(key), b->GetVariantProperty(key)) << where.toStdString() << " key " << key;
    if (auto* pa = dynamic_cast<P*>(a)) {
        auto* pb = dynamic_cast<P*>(b);
        ASSERT_NE(pb, nullptr);
        EXPECT_TRUE(pa->GetTransform().SameSettingsAs(&pb->GetTransform(), false)) << where.toStdString();
    }
    const CSmartObject* ta = CSmartObject::AsTree(a);
    const CSmartObject* tb = CSmartObject::AsTree(b);
    if (!ta || !tb)
        return;
    ASSERT_EQ(ta->GetChildCount(), tb->GetChildCount()) << where.toStdString();
    for (qint32 i = 0; i < ta->GetChildCount(); ++i) {
        EXPECT_EQ(ta->GetChildAt(i)->GetName(), tb->GetChildAt(i)->GetName()) << where.toStdString();
        ExpectSameTree(ta->GetChildAt(i), tb->GetChildAt(i), where + "/" + ta->GetChildAt(i)->GetName());
    }
}

}  // namespace

TEST(ProxyModelManager, ANewManagerHasTwoFixedGroupsAndThreeCommands)
{
    ManagerTree tree;
    ASSERT_EQ(tree.manager->GetChildCount(), 2);
    const std::pair<const char*, const char*> groups[] = {{"Model Group.0", "Group1"}, {"Model Group.1", "Group2"}};
    for (qint32 i = 0; i < 2; ++i) {
        CZV_ProxyModelGroup* group = tree.Group(i);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetName(), groups[i].first);
        EXPECT_EQ(group->GetStringProperty(CDumbObject::kUserNameKey), groups[i].second);
        EXPECT_EQ(group->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    }
    EXPECT_EQ(tree.manager->GetStringProperty(CDumbObject::kUserNameKey), "Proxy Model Manager");
    EXPECT_EQ(tree.manager->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(tree.manager->GetShownProperties().size(), 1);
    const std::pair<const char*, const char*> commands[] = {
        {"AddProxyModel", "Add a proxy model to the manager. (e.g. AddProxyModel(\"c:\\temp\\xyz1234.fcs\",0); )"},
        {"SaveProxyModel",
         "Save a proxy model to disk. (e.g. SaveProxyModel(\"c:\\temp\\xyz1234.fcs\",\"NoShow\",\"Replace\",0); )"},
        {"SetProxyModelEstimates", "Set the proxy model with ZV model estimates. (e.g. SetProxyModelEstimates(); )"},
    };
    for (const auto& [command, help] : commands) {
        const CRegisterAction* action = CActionManager::FindAction("CZV_ProxyModelManager", command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_EQ(action->helpText, QString::fromLatin1(help));
        EXPECT_EQ(CActionManager::GlobalActionClass(command), "CZV_ProxyModelManager");
    }
}

TEST(ProxyModelManager, CommandsRefuseBadArguments)
{
    ManagerTree tree;
    for (qint32 i = 0; i < 3; ++i)
        tree.manager->AddModelToGroup(new Model(QStringLiteral("m%1").arg(i), QString()), 0, false);
    struct Case
    {
        const char* command;
        QVariantList arguments;
        QString message;
    };
    const Case cases[] = {
        {"AddProxyModel", {""}, "No file name given."},
        {"SaveProxyModel", {""}, "No file name given."},
        {"AddProxyModel", {}, "No file name given."},  // no batch file to default to
        {"SaveProxyModel", {}, "No file name given."},
        {"AddProxyModel", {tree.Path("x.fcs"), 0, 1}, "Must currently be 0,  Actual value is 1"},
        {"SetProxyModelEstimates", {2}, "Illegal group number."},
        {"SetProxyModelEstimates", {-1}, "Illegal group number."},
        {"SetProxyModelEstimates", {0, 5}, "Illegal child number."},
        {"SetProxyModelEstimates", {1}, "Illegal child number."},  // group 1 is empty
    };
    for (const Case& c : cases) {
        const CDataTransfer result = tree.RunCommand(c.command, c.arguments);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError) << c.command;
        EXPECT_EQ(result.m_errorMessage, c.message) << c.command;
    }
    EXPECT_EQ(tree.Group(0)->GetChildCount(), 3);
    auto* stray = new Model(QStringLiteral("stray"), QString());
    EXPECT_FALSE(tree.manager->AddModelToGroup(stray, 2, true));
    EXPECT_EQ(stray->GetParentObject(), nullptr) << "not taken";
    delete stray;
    EXPECT_EQ(tree.Group(0)->GetChildCount(), 3);
}

TEST(ProxyModelManager, SnapshotCopiesTheDocument)
{
    ManagerTree tree;
    tree.BuildFixture();
    std::unique_ptr<Model> model(tree.manager->TakeSnapshot(QStringLiteral("tube")));
    EXPECT_EQ(model->GetName(), "tube");
    EXPECT_EQ(model->GetStringProperty(Model::kProxyModelNameKey), "Panel");
    EXPECT_EQ(model->GetIntProperty(Model::kProxyModelEventsKey), 5000);
    QList<CZV_CellType*> cellTypes;
    tree.document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    ASSERT_EQ(model->GetChildCount(), cellTypes.size());
    for (qint32 i = 0; i < model->GetChildCount(); ++i) {
        auto* proxy = dynamic_cast<C*>(model->GetChildAt(i));
        CZV_CellType* cellType = cellTypes[i];
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetName(), cellType->GetName());
        EXPECT_EQ(proxy->GetDoubleProperty(C::kProxyCellTypeEventsKey), double(cellType->GetEventCount()));
        EXPECT_EQ(proxy->GetBoolProperty(C::kProxyCellTypeEnableKey),
                  cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
        // Active stages only.
        QStringList active;
        for (CDumbObject* stage : cellType->GetAllCellTypeZones()->GetChildren())
            if (stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                active << stage->GetName();
        QStringList zones;
        for (CDumbObject* zone : proxy->GetAllZones()->GetChildren())
            zones << zone->GetName();
        EXPECT_EQ(zones, active);
        // Every profile and point, whatever its enable state.
        const CSmartObject* profiles = cellType->GetAllCellTypeParameters();
        ASSERT_EQ(proxy->GetAllParameters()->GetChildCount(), profiles->GetChildCount());
        for (qint32 j = 0; j < profiles->GetChildCount(); ++j) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(j));
            auto* parameter = dynamic_cast<P*>(proxy->GetAllParameters()->GetChildAt(j));
            ASSERT_NE(parameter, nullptr);
            EXPECT_EQ(parameter->GetName(), profile->GetName());
            EXPECT_EQ(parameter->GetIntProperty(P::kProxyParameterTypeKey),
                      profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey));
            EXPECT_EQ(parameter->GetBoolProperty(P::kProxyEnableParameterKey),
                      profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
            EXPECT_EQ(parameter->GetBoolProperty(P::kProxyLockFitKey),
                      profile->GetBoolProperty(CZV_CellTypeParameter::kLockFitKey));
            EXPECT_EQ(parameter->GetUIntProperty(P::kProxyParameterColorKey),
                      profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey));
            EXPECT_TRUE(parameter->GetTransform().SameSettingsAs(profile->GetTransform(), false));
            const CSmartObject* points = profile->GetAllDefinitionPoints();
            ASSERT_EQ(parameter->GetChildCount(), points->GetChildCount());
            for (qint32 k = 0; k < points->GetChildCount(); ++k) {
                auto* source = dynamic_cast<CZV_ParameterDefinitionPoint*>(points->GetChildAt(k));
                auto* point = dynamic_cast<Q*>(parameter->GetChildAt(k));
                EXPECT_EQ(point->GetDoubleProperty(Q::kProxyStateValueKey), source->GetState()->GetCurrentValue());
                EXPECT_EQ(point->GetDoubleProperty(Q::kProxyParamValueKey), source->GetParam()->GetCurrentValue());
                EXPECT_EQ(point->GetDoubleProperty(Q::kProxySDValueKey), source->GetSD()->GetCurrentValue());
                EXPECT_EQ(point->GetBoolProperty(Q::kProxyFitStatusParamKey),
                          source->GetParam()->GetBoolProperty(CZV_Value::kFitStatusKey));
            }
        }
    }
    // The fixture's own marks reached the snapshot.
    auto* blasts = dynamic_cast<C*>(model->GetChild("Blasts"));
    ASSERT_NE(blasts, nullptr);
    auto* stage = dynamic_cast<Z*>(blasts->GetAllZones()->GetChild("Stage A"));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetDoubleProperty(Z::kProxyZonePercentKey), 40.0);
    EXPECT_EQ(stage->GetUIntProperty(Z::kProxyZoneColorKey), 0xFF112233u);
    EXPECT_EQ(stage->GetStringProperty(Z::kProxyZoneStartNameKey), "P0");
    EXPECT_EQ(stage->GetDoubleProperty(Z::kProxyZoneEndValueKey), 60.0);
    EXPECT_EQ(blasts->GetAllZones()->GetChild("Stage B"), nullptr);
    auto* lymphs = dynamic_cast<C*>(model->GetChild("Lymphs"));
    ASSERT_NE(lymphs, nullptr);
    EXPECT_EQ(lymphs->GetAllZones()->GetChildCount(), 0);
    auto* fl1 = dynamic_cast<P*>(blasts->GetAllParameters()->GetChild("FL1"));
    ASSERT_NE(fl1, nullptr);
    EXPECT_EQ(fl1->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_FALSE(dynamic_cast<Q*>(fl1->GetChildAt(1))->GetBoolProperty(Q::kProxyFitStatusParamKey));
}

TEST(ProxyModelManager, SavedFilesReadBackKeyForKey)
{
    ManagerTree tree;
    tree.BuildFixture();
    QDir().mkpath(tree.Path("runs.old"));
    const QString path = tree.Path("runs.old/tube");
    const CDataTransfer saved = tree.RunCommand("SaveProxyModel", {path, "noshow", "REPLACE"});
    EXPECT_EQ(saved.m_errorCode, 0) << saved.m_errorMessage.toStdString();
    ASSERT_TRUE(QFile::exists(path + ".pzv"));
    EXPECT_TRUE(tree.prompts->Prompts().isEmpty()) << "no dialog";
    EXPECT_EQ(tree.Group(0)->GetChildCount(), 0) << "saving keeps nothing";

    const CDataTransfer added = tree.RunCommand("AddProxyModel", {path});
    EXPECT_EQ(added.m_errorCode, 0) << added.m_errorMessage.toStdString();
    ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
    auto* read = dynamic_cast<Model*>(tree.Group(0)->GetChildAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "tube");
    EXPECT_EQ(tree.statusBar.currentMessage(), "Proxy model: tube opened and stored.");
    std::unique_ptr<Model> snapshot(tree.manager->TakeSnapshot(QStringLiteral("tube")));
    ExpectSameTree(snapshot.get(), read, "tube");

    // Overwriting in replace mode, a new name otherwise.
    tree.document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Second"), CPropertyManager::kSilent);
    EXPECT_EQ(tree.RunCommand("SaveProxyModel", {path + ".fcs", "NoShow", "replace"}).m_errorCode, 0);
    EXPECT_FALSE(QFile::exists(path + "_1.pzv"));
    EXPECT_EQ(tree.RunCommand("SaveProxyModel", {path, "NoShow", "Keep"}).m_errorCode, 0);
    EXPECT_TRUE(QFile::exists(path + "_1.pzv"));
    tree.RunCommand("AddProxyModel", {path});
    ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
    EXPECT_EQ(tree.Group(0)->GetChildAt(0)->GetStringProperty(Model::kProxyModelNameKey), "Second");
}

TEST(ProxyModelManager, AddingTheSameFileTwice)
{
    ManagerTree tree;
    tree.BuildFixture();
    const QString path = tree.Path("xyz1234.fcs");
    ASSERT_EQ(tree.RunCommand("SaveProxyModel", {path, "NoShow"}).m_errorCode, 0);
    ASSERT_TRUE(QFile::exists(tree.Path("xyz1234.pzv")));
    struct Case
    {
        const char* name;
        QVariantList second;
        QString error;
    };
    const Case cases[] = {
        {"kept", {path, 0, 0, false}, "Proxy model: xyz1234 already has been added"},
        {"emptied first", {path}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Group(0)->RemoveChildren(true);
        ASSERT_EQ(tree.RunCommand("AddProxyModel", {path}).m_errorCode, 0);
        const CDataTransfer again = tree.RunCommand("AddProxyModel", c.second);
        EXPECT_EQ(again.m_errorMessage, c.error);
        EXPECT_EQ(again.m_errorCode, c.error.isEmpty() ? 0 : CDataTransfer::kCriticalError);
        ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
        EXPECT_EQ(tree.Group(0)->GetChildAt(0)->GetName(), "xyz1234");
    }
}

TEST(ProxyModelManager, AFileThatDoesNotReadLeavesTheGroupAndFails)
{
    ManagerTree tree;
    tree.BuildFixture();
    ASSERT_EQ(tree.RunCommand("SaveProxyModel", {tree.Path("good"), "NoShow"}).m_errorCode, 0);
    ASSERT_EQ(tree.RunCommand("AddProxyModel", {tree.Path("good")}).m_errorCode, 0);
    // A damaged file, and the archive of another class.
    {
        QFile damaged(tree.Path("damaged.pzv"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not an archive at all");
    }
    CZV_ProxyCellType foreign(QStringLiteral("foreign"), QString());
    foreign.SetIntProperty(CSmartObject::kFileFormatKey, 0, CPropertyManager::kSilent);
    ASSERT_TRUE(foreign.Save(tree.Path("foreign.pzv"), false, true, false));
    for (const char* name : {"damaged", "foreign", "missing"}) {
        SCOPED_TRACE(name);
        const CDataTransfer result = tree.RunCommand("AddProxyModel", {tree.Path(name)});  // empty-first by default
        const QString message = QStringLiteral("Proxy model: %1 could not be opened.").arg(name);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(result.m_errorMessage, message);
        EXPECT_EQ(tree.statusBar.currentMessage(), message);
        ASSERT_EQ(tree.Group(0)->GetChildCount(), 1) << "the group keeps what it held";
        EXPECT_EQ(tree.Group(0)->GetChildAt(0)->GetName(), "good");
    }
}

TEST(ProxyModelManager, SavingTheBatchFileAsksAndReportsFailure)
{
    ManagerTree tree;
    tree.BuildFixture();
    const QString current = tree.Path("run7.fcs");
    tree.SetBatchFile(current);
    tree.prompts->Expect(Answer::Cancel());
    const CDataTransfer result = tree.RunCommand("SaveProxyModel");
    const QString message = "Could not save file: " + tree.Path("run7.pzv");
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(result.m_errorMessage, message);
    const QList<CScriptedPromptService::Prompt>& prompts = tree.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[0].folder.endsWith("run7.pzv")) << prompts[0].folder.toStdString();
    EXPECT_EQ(prompts[1].title, "Save Error");
    EXPECT_EQ(prompts[1].text, message);

    // The batch's file is also what AddProxyModel reads without arguments.
    tree.prompts->ClearPrompts();
    tree.prompts->Expect(Answer::Files({tree.Path("run7.pzv")}));
    EXPECT_EQ(tree.RunCommand("SaveProxyModel").m_errorCode, 0);
    EXPECT_EQ(tree.RunCommand("AddProxyModel").m_errorCode, 0);
    ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
    EXPECT_EQ(tree.Group(0)->GetChildAt(0)->GetName(), "run7");
}

TEST(ProxyModelManager, EstimatesPairByPositionAndNameAndPublishTheScore)
{
    ManagerTree tree;
    tree.BuildFixture();
    std::unique_ptr<Model> snapshot(tree.manager->TakeSnapshot(QStringLiteral("truth")));
    // The proxy model lacks the second cell type and the profile FL2 of the first.
    snapshot->DeleteChildByName(QStringLiteral("Lymphs"), false, false);
    auto* blasts = dynamic_cast<C*>(snapshot->GetChild("Blasts"));
    blasts->GetAllParameters()->DeleteChildByName(QStringLiteral("FL2"), false, false);
    blasts->SetDoubleProperty(C::kProxyCellTypeEventsKey, 1000, CPropertyManager::kSilent);
    ASSERT_TRUE(tree.manager->AddModelToGroup(snapshot.release(), 0, true));

    // The later fit found FL1's second point at state 90 instead of 100.
    CZV_CellType* fitted = tree.document->FindCellTypeByName(QStringLiteral("Blasts"), false);
    ASSERT_NE(fitted, nullptr);
    auto* fl1 = dynamic_cast<CZV_CellTypeParameter*>(fitted->GetAllCellTypeParameters()->GetChild("FL1"));
    fl1->GetDefinitionPointAt(1)->GetState()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 90, CPropertyManager::kSilent);
    fl1->GetDefinitionPointAt(1)->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 66, CPropertyManager::kSilent);
    CSmartObject* section = tree.information->FindSection("Application");
    const qint32 unitsBefore = section ? section->GetChildCount() : 0;

    const CDataTransfer result = tree.RunCommand("SetProxyModelEstimates");
    EXPECT_EQ(result.m_errorCode, 0) << result.m_errorMessage.toStdString();
    auto* model = dynamic_cast<Model*>(tree.Group(0)->GetChildAt(0));
    auto* parameter = dynamic_cast<P*>(dynamic_cast<C*>(model->GetChild("Blasts"))->GetAllParameters()->GetChild("FL1"));
    auto* point = dynamic_cast<Q*>(parameter->GetChildAt(1));
    EXPECT_EQ(point->GetDoubleProperty(Q::kProxyEstStateValueKey), 90.0);
    EXPECT_EQ(point->GetDoubleProperty(Q::kProxyEstParamValueKey), 66.0);
    EXPECT_EQ(point->GetDoubleProperty(Q::kProxyEstSDValueKey), 4.0);
    // 1000 events: the true span 100 holds 1000, the estimated 90 holds 900: (100)^2 / 1000 = 10.
    EXPECT_NEAR(model->GetDoubleProperty(Model::kProxyModelRCScoreKey), std::sqrt(10.0), 1e-9);
    EXPECT_EQ(model->GetStringProperty(Model::kProxyModelRCScoreExplanationKey), "Other Events: Blasts:FL1:P1:x2=10 (100-90)   ")
        << "the list's fixed first member has nothing to score";
    section = tree.information->FindSection("Application");
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->GetChildCount(), unitsBefore + 2);
    EXPECT_TRUE(section->GetChildAt(unitsBefore)->GetName().contains("ProxyModelRCScore"));
    EXPECT_TRUE(section->GetChildAt(unitsBefore + 1)->GetName().contains("ProxyModelRCScoreExplanation"));
}

TEST(ProxyModelManager, AReplacedDocumentIsFoundAgain)
{
    ManagerTree tree;
    ASSERT_EQ(tree.manager->FindCellTypeMap(), tree.document);
    tree.root->DeleteChild(tree.document, false, false);
    tree.document = nullptr;
    tree.root->entries.remove(CZV_ModelDocumentMarks::ModelRequestId());
    EXPECT_EQ(tree.manager->FindCellTypeMap(), nullptr) << "the kept address went with its document";
    auto* replacement = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
    tree.root->AddChild(replacement);
    tree.document = replacement;
    tree.Answer(CZV_ModelDocumentMarks::ModelRequestId(), QString::fromLatin1(CZV_ModelDocumentMarks::kModelAddressEntry),
                ObjectAddress(static_cast<CCommonInterface*>(replacement)));
    EXPECT_EQ(tree.manager->FindCellTypeMap(), replacement);
}
