// The parameter database and the list-mode engine's columns on a file written for the test, and
// the measurement table export.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCompensatedParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::CEngineOwner;
using Answer = CScriptedPromptService::Answer;

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr qint64 kPaletteServiceRequest = zvtest::kApplicationBase + 9;

// The engine's owner answers the engine and palette requests as the application does.
class CEngineAndDatabaseOwner : public CEngineOwner
{
public:
    CEngineAndDatabaseOwner()
    {
        palette = new CColorPalette(QStringLiteral("Palette"), QString());
        AddChild(palette);
        palette->GeneratePalette(32, CColorPalette::kConstant);
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        database->SetKind(CAllCommonParameters::kLocal);
        database->SetRememberActive(false);
        AddChild(database);
        // This owner is no tree root, so the tree does not create the links by itself.
        database->CreateAllCommunications();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CAllCommonParameters::kEngineRequest) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (packet && id == kPaletteServiceRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(palette));
            return true;
        }
        return CEngineOwner::ProcessRequest(sender, id, packet);
    }
    CColorPalette* palette = nullptr;
    CAllCommonParameters* database = nullptr;
};

class DatabaseEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = owner.engine;
        database = owner.database;
        ASSERT_EQ(database->GetEngine(), engine);
        const zvtest::FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", "CD4"}, {"$P2N", "SSC-A"},
                                       {"$P3N", "FL3-A"}, {"$P3S", "CD8"}};
        const auto ramp = [](qint64 e) { return float(e % 100) * 10.0f; };
        ASSERT_TRUE(file.Open(zvtest::FloatPlan(200, {ramp, ramp, ramp}, 1048576, names)));
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 200, kSilent);
        engine->SetDataSetObject(file.dataSet.get());
        ASSERT_TRUE(engine->ProcessAllPackets());
        ASSERT_EQ(engine->GetTransformedParamGroup()->GetChildCount(), 3);
    }
    CTransformedParam* Column(qint32 i) const { return engine->GetTransformedParamGroup()->GetColumn(i); }
    CCompensatedParam* Compensated(qint32 i) const { return engine->GetCompensatedParamGroup()->GetColumn(i); }

    CScriptedPromptGuard prompts;
    CEngineAndDatabaseOwner owner;
    zvtest::TestFile file;
    CListModeEngine* engine = nullptr;
    CAllCommonParameters* database = nullptr;
};

TEST_F(DatabaseEngineTest, NewLinearColumnMakesItsEntryAndTakesItsTransform)
{
    CTransformedParam* column = Column(2);
    column->SetStringProperty(CGroupChild::kLookupNameKey, QStringLiteral("unmatched"), kSilent);
    Compensated(2)->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, 5000.0, kSilent);
    ASSERT_TRUE(database->UpdateFromEngine(column));

    CCommonParameter* entry = database->FindParameter(QStringLiteral("FL3-A_CD8"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD8"));
    EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), owner.palette->GetColor(2));
    EXPECT_EQ(column->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("FL3-A_CD8"));
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL3-A_CD8"));
    EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_EQ(entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), 2);
    EXPECT_DOUBLE_EQ(entry->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 5000.0);
    EXPECT_TRUE(column->GetTransform().SameSettingsAs(entry->GetNewLinearTransform(), true));

    // A column without long name and without entry makes none.
    const qint32 count = database->GetChildCount();
    Column(1)->SetStringProperty(CGroupChild::kLookupNameKey, QStringLiteral("SSC-A"), kSilent);
    EXPECT_FALSE(database->UpdateFromEngine(Column(1)));
    EXPECT_EQ(database->GetChildCount(), count);
    Column(1)->SetStringProperty(CGroupChild::kLookupNameKey, QString(), kSilent);
    EXPECT_FALSE(database->UpdateFromEngine(Column(1)));
}

TEST_F(DatabaseEngineTest, SmallOrLockedCompensatedRangeLeavesTheLinearRange)
{
    CCommonParameter* entry = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("FL1-A_CD4"));
    CSmartTransform* transform = entry->GetNewLinearTransform();
    Column(0)->SetStringProperty(CGroupChild::kLookupNameKey, QStringLiteral("FL1-A_CD4"), kSilent);
    transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 8000.0, kSilent);

    Compensated(0)->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, 1.0, kSilent);
    ASSERT_TRUE(database->UpdateFromEngine(Column(0)));
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 8000.0);

    Compensated(0)->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, 3000.0, kSilent);
    transform->SetIntProperty(CSmartTransform::kLockMaxLinearRangeKey, 1, kSilent);
    ASSERT_TRUE(database->UpdateFromEngine(Column(0)));
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 8000.0);

    transform->SetIntProperty(CSmartTransform::kLockMaxLinearRangeKey, 0, kSilent);
    ASSERT_TRUE(database->UpdateFromEngine(Column(0)));
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 3000.0);
}

TEST_F(DatabaseEngineTest, LiveParametersFollowTheColumnsAndLinkingCopiesTheResultsBack)
{
    CCommonParameter* cd4 = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("FL1-A_CD4"));
    CCommonParameter* absent = database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("FL9-A_CD3"));
    absent->SetBoolProperty(CCommonParameter::kLiveKey, true, kSilent);
    Column(0)->SetStringProperty(CGroupChild::kLookupNameKey, QStringLiteral("FL1-A_CD4"), kSilent);
    Column(0)->GetTransform().CopyFrom(cd4->GetNewLinearTransform());

    // The transforms agree: live entries are marked, nothing is re-linked.
    EXPECT_FALSE(database->UpdateLiveParameters(engine));
    EXPECT_TRUE(cd4->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_EQ(cd4->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), 0);
    EXPECT_FALSE(absent->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_EQ(absent->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), -1);

    // Linking copies the compensated column's background value and announces the entry.
    zvtest::CRunListener runs(engine);

    {
        struct CListener : CCommonInterface
        {
            bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer* packet) override
            {
                if (id != CAllCommonParameters::DATABASE_CHANGED)
                    return false;
                types.append(code);
                lookups.append(packet && packet->GetArg(QStringLiteral("Lookup Name"))
                                   ? packet->GetArg(QStringLiteral("Lookup Name"))->toString()
                                   : QString());
                hasName.append(packet && packet->GetArg(QStringLiteral("Name")));
                return true;
            }
            QList<qint32> types;
            QStringList lookups;
            QList<bool> hasName;
        } listener;
        listener.CIRegisterNotify(database, CAllCommonParameters::DATABASE_CHANGED);
        Compensated(0)->SetDoubleProperty(CCompensatedParam::kBackgroundAdjustValueKey, 7.5, kSilent);
        database->LinkEngineParameters(engine);
        EXPECT_DOUBLE_EQ(cd4->GetDoubleProperty(CCommonParameter::kBackgroundAdjustValueKey), 7.5);
        EXPECT_EQ(listener.types, QList<qint32>{CCommonParameter::kUpdateGraphics});
        EXPECT_EQ(listener.lookups, QStringList{QStringLiteral("FL1-A_CD4")});
        EXPECT_EQ(listener.hasName, QList<bool>{false});
        EXPECT_FALSE(Column(0)->GetBoolProperty(CTransformedParam::kAutoTransformKey));
        listener.DisconnectAll();
    }

    // Without a data set every entry is cleared.
    engine->SetDataSetObject(nullptr);
    EXPECT_FALSE(database->UpdateLiveParameters(engine));
    EXPECT_FALSE(cd4->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_EQ(cd4->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), -1);
}

TEST_F(DatabaseEngineTest, AChangedMeasurementTransformReachesItsColumn)
{
    CCommonParameter* cd4 = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("FL1-A_CD4"));
    cd4->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, 0, kSilent);
    cd4->CreateAllCommunications();  // the owner is no tree root
    CSmartTransform* transform = cd4->GetNewLinearTransform();
    transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, kSilent);
    transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 4321.0, kSilent);
    // The re-run is held: the transformed group does not yet ask the database for the
    // measurement's transform and would start the column from its default again.
    engine->SetHoldReprocessing(true);
    Column(0)->SetAutoAdjustPending(false);
    Column(0)->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    ASSERT_FALSE(Column(0)->GetTransform().SameSettingsAs(transform, false));

    transform->SendMessage(CSmartTransform::TRANSFORM_CHANGED, CSmartTransform::kTransformTypeKey, nullptr);

    EXPECT_TRUE(Column(0)->GetTransform().SameSettingsAs(transform, false));
    EXPECT_EQ(Column(0)->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_TRUE(Column(0)->IsAutoAdjustPending());
    EXPECT_TRUE(Column(0)->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    // Another column is left alone.
    EXPECT_FALSE(Column(1)->GetTransform().SameSettingsAs(transform, false));
}

TEST_F(DatabaseEngineTest, ExportWritesTheMeasurementTable)
{
    CCommonParameter* cd4 = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("FL1-A_cd4"));
    cd4->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, 0, kSilent);
    cd4->SetBoolProperty(CCommonParameter::kUsedKey, true, kSilent);
    cd4->SetBoolProperty(CCommonParameter::kLiveKey, true, kSilent);
    database->FindOrCreateParameter(QStringLiteral("B\u00e9ta"), QStringLiteral("FL9-A"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Measurements.txt"));

    prompts->Expect(Answer::Button(CPromptService::No).ForTitle(QStringLiteral("Export Measurement Info")));
    prompts->Expect(Answer::Files({path}));
    database->ExportMeasurementInfo();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray expected =
        QByteArrayLiteral("ZV Measurement\tCondition\tConditionContainsName\tUsed\tFCS Index\t$PnN\t$PnS\n")
        + QByteArrayLiteral("CD4\tFL1-A_cd4\tYes\tYes\t0\tFL1-A\tCD4\t\n") + QByteArray("B\xe9ta\tFL9-A\tNo\tNo\t-1\t\n");
    EXPECT_EQ(written.readAll(), expected);
    written.close();

    // Only the live entries, into a folder that does not exist: the failure is reported.
    prompts->ClearPrompts();
    const QString bad = folder.filePath(QStringLiteral("missing/Measurements.txt"));
    prompts->Expect(Answer::Button(CPromptService::Yes));
    prompts->Expect(Answer::Files({bad}));
    prompts->Expect(Answer::Button(CPromptService::Ok).ForTitle(QStringLiteral("Export Measurement Info")));
    database->ExportMeasurementInfo();
    EXPECT_EQ(prompts->PendingAnswers(), 0);
    ASSERT_EQ(prompts->Prompts().size(), 3);
    EXPECT_TRUE(prompts->Prompts().at(2).text.contains(bad));
    EXPECT_FALSE(QFile::exists(bad));

    EXPECT_EQ(database->MeasurementLine(cd4), QByteArrayLiteral("CD4\tFL1-A_cd4\tYes\tYes\t0\tFL1-A\tCD4\t\n"));
}

}  // namespace
