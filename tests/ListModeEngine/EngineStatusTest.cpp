// The engine's status text and dialog, the re-linking of its groups to a store's columns with the
// parameter database, and the names offered for plot axes.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "ListModeEngine/ListModeStoreAccess.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace zvtest;
using Answer = CScriptedPromptService::Answer;

// The application's answer for the local parameter database.
class CStatusOwner : public CEngineOwner
{
public:
    CStatusOwner()
    {
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        database->SetKind(CAllCommonParameters::kLocal);
        database->SetRememberActive(false);
        AddChild(database);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CListModeEngine::kParameterDatabaseRequest && answerDatabase) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(database));
            return true;
        }
        return CEngineOwner::ProcessRequest(sender, id, packet);
    }
    CAllCommonParameters* database = nullptr;
    bool answerDatabase = true;
};

// A store of the given float column counts, the transformed columns named.
std::unique_ptr<CSmartListMode> Store(int linear, int compensated, const QStringList& transformed)
{
    auto store = std::make_unique<CSmartListMode>(QStringLiteral("Saved"), 10, linear, 2, 2, 1);
    store->CreateChildren();
    zv::lm::SetRequestedColumns(store.get(), zv::lm::kCompensated, compensated);
    zv::lm::SetRequestedColumns(store.get(), zv::lm::kTransformed, qint32(transformed.size()));
    EXPECT_EQ(store->PerformMemoryAllocations(), 0);
    for (qint32 i = 0; i < transformed.size(); ++i)
        EXPECT_EQ(store->GetTransformed()->RenameColumn(i, transformed.at(i)), 0);
    return store;
}

TEST(EngineStatus, WithoutDataSetEveryGroupIsListed)
{
    CScriptedPromptGuard prompts;
    CStatusOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->DeleteChild(engine->GetChild(QStringLiteral("GateStateGroup")), false, false);
    const QString text = engine->StatusText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\nNo Data Set\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nLinear Param Group: \tName: LinearParamGroup \tNum Params: 0\r\n\r\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("\r\nCalculated Lin Param Group: \tName: CalculatedLinParamGroup \tNum Params: 0\r\n\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nGate State Group Empty\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Gate State Group: ")));
    // The sections come in the chain's order.
    const qsizetype linear = text.indexOf(QStringLiteral("Linear Param Group"));
    const qsizetype calculated = text.indexOf(QStringLiteral("Calculated Param Group"));
    const qsizetype transformed = text.indexOf(QStringLiteral("Transformed Param Group"));
    const qsizetype gate = text.indexOf(QStringLiteral("Gate State Group"));
    EXPECT_LT(linear, calculated);
    EXPECT_LT(calculated, transformed);
    EXPECT_LT(transformed, gate);
}

TEST(EngineStatus, ColumnsAreNumberedLinesBehindTheirHeader)
{
    CScriptedPromptGuard prompts;
    CStatusOwner owner;
    owner.answerDatabase = false;
    CListModeEngine* engine = owner.engine;
    engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
    TestFile file;
    ASSERT_TRUE(file.Open(FloatPlan(20, {[](qint64 e) { return float(e); }, [](qint64) { return 3.0f; }}, 1024,
                                    {{"$P1N", "FL1"}, {"$P2N", "FL2"}})));
    engine->SetDataSetObject(file.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    const QString a = engine->GetLinearParamGroup()->GetChildAt(0)->GetName();
    const QString b = engine->GetLinearParamGroup()->GetChildAt(1)->GetName();
    const QString text = engine->StatusText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\nData Set: ") + file.dataSet->GetName() + QStringLiteral("\r\n")));
    const QString header = QStringLiteral("Linear Param Group: \tName: LinearParamGroup \tNum Params: 2\r\n");
    const qsizetype at = text.indexOf(header);
    ASSERT_GE(at, 0) << text.toStdString();
    const QStringList lines = text.mid(at + header.size()).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("\t1 \tName: ") + a + QStringLiteral("\tMax High: 1024 \tLog: 0")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\t2 \tName: ") + b + QStringLiteral("\tMax High: ")));
    EXPECT_EQ(lines.at(2), QString());

    // The dialog shows the text.
    QString shown;
    QString title;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* box = dialog->findChild<QTextEdit*>())
            shown = box->toPlainText();
        return 0;
    }));
    engine->DumpStatus();
    EXPECT_EQ(title, QStringLiteral(" Listmode Engine Groups and Their Status"));
    QString expected = engine->StatusText();
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("Linear Param Group: \tName: LinearParamGroup")));

    // The script command shows the same dialog.
    const qsizetype before = prompts->Prompts().size();
    prompts->Expect(Answer::DialogResult(0));
    CDataTransfer packet;
    CActionManager::ExecuteAction(engine, QStringLiteral("CListModeEngine"), QStringLiteral("ShowListModeEngine"),
                                  &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    ASSERT_EQ(prompts->Prompts().size(), before + 1);
    EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral(" Listmode Engine Groups and Their Status"));
}

TEST(EngineStatus, ParameterLinksAreRebuiltFromTheStore)
{
    CScriptedPromptGuard prompts;
    CStatusOwner owner;
    owner.answerDatabase = false;
    CListModeEngine* engine = owner.engine;
    const auto store = Store(4, 4, {"T1", "T2", "T3", "T4", "T5", "T6"});
    engine->UpdateParameterLinks(store.get());
    EXPECT_EQ(engine->GetLinearParamGroup()->GetChildCount(), 4);
    EXPECT_EQ(engine->GetCalculatedLinParamGroup()->GetChildCount(), 0);
    EXPECT_EQ(engine->GetCompensatedParamGroup()->GetChildCount(), 4);
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    ASSERT_EQ(transformed->GetChildCount(), 6);
    for (qint32 i = 0; i < 6; ++i) {
        EXPECT_EQ(transformed->GetChildAt(i)->GetName(), QStringLiteral("T%1").arg(i + 1));
        EXPECT_FALSE(transformed->GetChildAt(i)->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    }
    EXPECT_EQ(engine->GetLinearParamGroup()->GetChildAt(3)->GetName(), QStringLiteral("T4"));
    CLMGroup* calculated = engine->GetCalculatedParamGroup();
    ASSERT_EQ(calculated->GetChildCount(), 2);
    EXPECT_EQ(calculated->GetChildAt(0)->GetName(), QStringLiteral("T5"));
    EXPECT_EQ(calculated->GetChildAt(1)->GetName(), QStringLiteral("T6"));
    EXPECT_FALSE(calculated->GetUpdateFlag());
    EXPECT_FALSE(transformed->GetUpdateFlag());
}

TEST(EngineStatus, ADatabaseLookupNameRenamesTheColumnsAlike)
{
    CScriptedPromptGuard prompts;
    CStatusOwner owner;
    CListModeEngine* engine = owner.engine;
    ASSERT_EQ(engine->GetParameterDatabase(), owner.database);
    CCommonParameter* entry = owner.database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("FL1-H"));
    ASSERT_EQ(owner.database->FindParameter(QStringLiteral("FL1-H")), entry);
    SetLookupParamName(entry, QStringLiteral("CD4"), CPropertyManager::kSilent);
    entry->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 4096.0,
                                                      CPropertyManager::kSilent);
    const auto store = Store(2, 2, {"FL1-H", "FL2-H"});
    engine->UpdateParameterLinks(store.get());
    CTransformedParam* column = engine->GetTransformedParamGroup()->GetColumn(0);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(column->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("CD4"));
    EXPECT_EQ(zv::lm::StoreColumnName(store.get(), zv::lm::kTransformed, 0), QStringLiteral("CD4"));
    CDumbObject* linear = engine->GetLinearParamGroup()->GetChildAt(0);
    EXPECT_EQ(linear->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(linear->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("CD4"));
    EXPECT_DOUBLE_EQ(linear->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 4096.0);
    EXPECT_DOUBLE_EQ(column->GetTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 4096.0);
    EXPECT_TRUE(engine->GetLinearParamGroup()->GetBoolProperty(CLinearParamGroup::kSomeParameterHasChangedKey));
    // The second column had no entry: one was made under its own name, which stays.
    EXPECT_EQ(engine->GetTransformedParamGroup()->GetChildAt(1)->GetName(), QStringLiteral("FL2-H"));
    EXPECT_NE(owner.database->FindParameter(QStringLiteral("FL2-H")), nullptr);
}

TEST(EngineStatus, GroupNamesListLinearThenCalculatedLinearThenCalculated)
{
    CScriptedPromptGuard prompts;
    CStatusOwner owner;
    owner.answerDatabase = false;
    CListModeEngine* engine = owner.engine;
    const auto store = Store(3, 3, {"A", "B", "C", "X", "Y"});
    engine->UpdateParameterLinks(store.get());
    auto* calculatedLinear = dynamic_cast<CCalculatedLinParamGroup*>(engine->GetCalculatedLinParamGroup());
    ASSERT_NE(calculatedLinear->AddChild(calculatedLinear->CreateChild()), nullptr);
    EXPECT_EQ(engine->GetGroupNames(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Calc1"),
                           QStringLiteral("X"), QStringLiteral("Y")}));
}

}  // namespace
