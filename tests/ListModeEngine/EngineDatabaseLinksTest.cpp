// The engine's groups and the parameter databases on a file written for the test: measurements
// matched and made by the linear set-up, the duplicate question, the global database's settings,
// a locked maximum, the transformed columns taking their measurements' transforms, the labels of
// the published ranges, groups made through the class registry, and the calculated column's new
// measurement.

#include "ListModeEngine/EngineDatabaseSupport.h"

#include "Transforms/CSmartTransform.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "WidgetComponents/CQlxChoiceDlg.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSParameter.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace zvtest;

namespace {

using Answer = CScriptedPromptService::Answer;
using PromptKind = CScriptedPromptService::Kind;

constexpr quint32 kSilent = CPropertyManager::kSilent;

// Three parameters: FL1-A "CD4", FL2-A "CD4" and SSC-A without long name; values 0 .. 990.
struct LinkRun
{
    LinkRun()
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1000, kSilent);
    }
    bool Open()
    {
        const FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", "CD4"}, {"$P2N", "FL2-A"},
                                       {"$P2S", "CD4"},   {"$P3N", "SSC-A"}};
        const auto ramp = [](qint64 e) { return float(e % 100) * 10.0f; };
        return file.Open(FloatPlan(200, {ramp, ramp, ramp}, 1024, names));
    }
    CFCSParameter* Parameter(qint32 i) const { return file.dataSet->GetParameters()->GetParameterAt(i); }
    CLinearParam* Linear(qint32 i) const { return engine->GetLinearParamGroup()->GetColumn(i); }
    CTransformedParam* Transformed(qint32 i) const { return engine->GetTransformedParamGroup()->GetColumn(i); }
    CCommonParameter* Find(const char* lookup) const { return owner.local->FindParameter(QString::fromLatin1(lookup)); }
    qint32 DuplicateQuestions()
    {
        qint32 count = 0;
        for (const auto& prompt : prompts->Prompts())
            count += prompt.kind == PromptKind::Dialog && prompt.title == QLatin1String("Duplicate Matching") ? 1 : 0;
        return count;
    }

    CScriptedPromptGuard prompts;
    CEngineDatabaseOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile file;
};

// Records the local database's announcements of entry values.
struct CValueListener : CCommonInterface
{
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CAllCommonParameters::DATABASE_CHANGED)
            return false;
        if (code == CCommonParameter::kPropertyValue && packet && packet->GetArg(QStringLiteral("PropertyID")))
            values.append({packet->GetArg(QStringLiteral("PropertyID"))->toInt(),
                           packet->GetArg(QStringLiteral("PropertyValue"))->toString()});
        return true;
    }
    QList<QPair<qint32, QString>> values;
};

}  // namespace

TEST(EngineDatabaseLinks, TwoParametersOnOneMeasurementAskOnce)
{
    struct Case
    {
        const char* what;
        int result;
        int checked;
        bool laterTakesIt;
    };
    const Case cases[] = {
        {"cancelled", QDialog::Rejected, 1, false},
        {"accepted with the earlier parameter", QDialog::Accepted, 0, false},
        {"accepted with the later parameter", QDialog::Accepted, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRun run;
        ASSERT_TRUE(run.Open());
        // One measurement with a condition for each of the two parameters.
        CCommonParameter* cd4 = CEngineDatabaseOwner::AddEntry(run.owner.local, QStringLiteral("CD4"),
                                                               QStringLiteral("FL1-A"), QStringLiteral("CD4"));
        cd4->AddCondition(QStringLiteral("FL2-A"), QStringLiteral("CD4"));
        cd4->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("CD4"), kSilent);
        ASSERT_EQ(run.Find("FL2-A_CD4"), cd4);
        CValueListener listener;
        listener.CIRegisterNotify(run.owner.local, CAllCommonParameters::DATABASE_CHANGED);

        QStringList options;
        QString message;
        int firstChecked = -2;
        run.prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
            auto* choice = qobject_cast<CQlxChoiceDlg*>(dialog);
            if (!choice)
                return int(QDialog::Rejected);
            for (qsizetype k = 0; k < choice->OptionCount(); ++k)
                options.append(choice->OptionButton(k)->text());
            firstChecked = choice->GetCheckedId();
            for (const QLabel* label : choice->findChildren<QLabel*>())
                if (label->text().contains(QLatin1String("matches")))
                    message = label->text();
            choice->SetCheckedId(c.checked);
            return c.result;
        }).ForTitle(QStringLiteral("Duplicate Matching")));
        run.engine->SetDataSetObject(run.file.dataSet.get());

        EXPECT_EQ(run.DuplicateQuestions(), 1);
        EXPECT_EQ(run.prompts->PendingAnswers(), 0);
        EXPECT_EQ(options, QStringList({QStringLiteral("FL1-A_CD4"), QStringLiteral("FL2-A_CD4")}));
        EXPECT_EQ(firstChecked, 0);
        EXPECT_EQ(message, QStringLiteral("CD4 matches both FL1-A_CD4 and FL2-A_CD4.  \n\n Which one do you want to use?"));
        ASSERT_EQ(run.engine->GetLinearParamGroup()->GetColumnCount(), 3);
        EXPECT_EQ(run.Linear(0)->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("FL1-A_CD4"));
        EXPECT_EQ(run.Linear(1)->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("FL2-A_CD4"));

        CCommonParameter* first = run.Find("FL1-A_CD4");
        CCommonParameter* second = run.Find("FL2-A_CD4");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first, second);
        if (c.laterTakesIt) {
            EXPECT_EQ(second, cd4);
            EXPECT_EQ(cd4->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD4")), nullptr);
            EXPECT_EQ(first->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL1-A_CD4"));
            EXPECT_EQ(first->GetStringProperty(CCommonParameter::kShortParamNameKey), QStringLiteral("FL1-A"));
            EXPECT_EQ(first->GetUIntProperty(CCommonParameter::kCPColorKey), run.owner.palette->GetColor(1));
            EXPECT_EQ(cd4->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL2-A_CD4"));
            EXPECT_EQ(cd4->GetStringProperty(CCommonParameter::kShortParamNameKey), QStringLiteral("FL2-A"));
        } else {
            EXPECT_EQ(first, cd4);
            EXPECT_EQ(cd4->FindCondition(QStringLiteral("FL2-A"), QStringLiteral("CD4")), nullptr);
            EXPECT_EQ(cd4->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL1-A_CD4"));
            EXPECT_EQ(cd4->GetName(), QStringLiteral("FL1-A_CD4"));
            // The later parameter's new measurement: "CD4" is taken, so it is named by both names.
            EXPECT_EQ(second->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FL2-A_CD4"));
            EXPECT_EQ(second->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL2-A_CD4"));
            EXPECT_EQ(second->GetUIntProperty(CCommonParameter::kCPColorKey), run.owner.palette->GetColor(1));
            const QPair<qint32, QString> announced{CCommonParameter::kLookupParamNameKey, QStringLiteral("FL1-A_CD4")};
            EXPECT_TRUE(listener.values.contains(announced));
        }
        EXPECT_FALSE(cd4->IsObsolete());

        // The same data set again: each parameter now has a measurement of its own.
        const qint32 entries = run.owner.local->GetChildCount();
        run.engine->SetDataSetObject(run.file.dataSet.get());
        EXPECT_EQ(run.DuplicateQuestions(), 1);
        EXPECT_EQ(run.owner.local->GetChildCount(), entries);
        EXPECT_EQ(run.Find("FL1-A_CD4"), first);
        EXPECT_EQ(run.Find("FL2-A_CD4"), second);
        listener.DisconnectAll();
    }
}

TEST(EngineDatabaseLinks, NewMeasurementsTakeTheGlobalSettingsOrThePreferredTransform)
{
    LinkRun run;
    ASSERT_TRUE(run.Open());
    CCommonParameter* known = CEngineDatabaseOwner::AddEntry(run.owner.global, QStringLiteral("Helper T"),
                                                             QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    known->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 2, kSilent);
    known->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 250.0, kSilent);
    run.Parameter(1)->SetIntProperty(CFCSParameter::kPreferredTransformKey, 1, kSilent);
    run.Parameter(2)->SetIntProperty(CFCSParameter::kPreferredTransformKey, 0, kSilent);
    ASSERT_EQ(run.owner.local->GetChildCount(), 0);
    run.engine->SetDataSetObject(run.file.dataSet.get());

    EXPECT_EQ(run.owner.local->GetChildCount(), 3);
    EXPECT_EQ(run.owner.global->GetChildCount(), 1);
    const char* lookups[] = {"FL1-A_CD4", "FL2-A_CD4", "SSC-A"};
    const char* shorts[] = {"FL1-A", "FL2-A", "SSC-A"};
    const char* longs[] = {"CD4", "CD4", ""};
    const qint32 types[] = {2, 1, 0};
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(lookups[i]);
        CCommonParameter* entry = run.Find(lookups[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(run.Linear(i)->GetStringProperty(CGroupChild::kLookupNameKey), QString::fromLatin1(lookups[i]));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QString::fromLatin1(lookups[i]));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kShortParamNameKey), QString::fromLatin1(shorts[i]));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLongParamNameKey), QString::fromLatin1(longs[i]));
        EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), run.owner.palette->GetColor(i));
        EXPECT_EQ(entry->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), types[i]);
    }
    EXPECT_EQ(run.Find("FL1-A_CD4")->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Helper T"));
    EXPECT_DOUBLE_EQ(
        run.Find("FL1-A_CD4")->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kTransformBCoefKey), 250.0);
    // The long name was free again once the first entry took the global user name.
    EXPECT_EQ(run.Find("FL2-A_CD4")->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4"));
    EXPECT_EQ(run.DuplicateQuestions(), 0);

    // Attached again: every parameter finds its measurement, and a measurement found keeps what
    // the user gave it.
    run.Find("SSC-A")->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 3, kSilent);
    run.engine->SetDataSetObject(run.file.dataSet.get());
    EXPECT_EQ(run.owner.local->GetChildCount(), 3);
    EXPECT_EQ(run.Find("SSC-A")->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 3);
}

TEST(EngineDatabaseLinks, ALockedMaximumOfTheMeasurementBoundsTheLinearColumn)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "automatic");
        LinkRun run;
        ASSERT_TRUE(run.Open());
        CCommonParameter* side = CEngineDatabaseOwner::AddEntry(run.owner.local, QStringLiteral("Side"),
                                                                QStringLiteral("SSC-A"), QString());
        CSmartTransform* transform = side->GetNewLinearTransform();
        transform->SetIntProperty(CSmartTransform::kLockMaxLinearRangeKey, locked ? 1 : 0, kSilent);
        transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 500.0, kSilent);
        run.engine->SetDataSetObject(run.file.dataSet.get());
        const double maximum = locked ? 500.0 : 1024.0;
        CLinearParam* column = run.Linear(2);
        EXPECT_DOUBLE_EQ(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), maximum);
        EXPECT_DOUBLE_EQ(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), -maximum);
        EXPECT_DOUBLE_EQ(column->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), maximum);
        // The other columns keep their resolution.
        EXPECT_DOUBLE_EQ(run.Linear(0)->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 1024.0);
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        // The linear values keep the resolution's clamp; the compensated column takes the bound.
        const CDumbObject* compensated = run.engine->GetCompensatedParamGroup()->GetChildAt(2);
        EXPECT_DOUBLE_EQ(compensated->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), maximum);
        const std::vector<float> linear = StoreColumn(run.engine->GetStore(), "LinParams", 2);
        const std::vector<float> values = StoreColumn(run.engine->GetStore(), "Compensated", 2);
        ASSERT_EQ(linear.size(), 200u);
        ASSERT_EQ(values.size(), 200u);
        for (qint64 e = 0; e < 200; ++e) {
            ASSERT_EQ(linear[std::size_t(e)], float(double(e % 100) * 10.0)) << e;
            ASSERT_EQ(values[std::size_t(e)], float(std::min<double>(double(e % 100) * 10.0, maximum))) << e;
        }
    }
}

TEST(EngineDatabaseLinks, TransformedColumnsTakeTheirMeasurementsTransforms)
{
    // Without a database every column of this file starts Linear (its maximum is below 10000).
    {
        LinkRun plain;
        plain.owner.answerLocal = false;
        ASSERT_TRUE(plain.Open());
        plain.engine->SetDataSetObject(plain.file.dataSet.get());
        ASSERT_TRUE(plain.engine->ProcessAllPackets());
        for (qint32 i = 0; i < 3; ++i)
            EXPECT_EQ(plain.Transformed(i)->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 0);
        EXPECT_EQ(plain.owner.local->GetChildCount(), 0);
        EXPECT_EQ(plain.Linear(0)->GetStringProperty(CGroupChild::kLookupNameKey), QString());
    }

    LinkRun run;
    ASSERT_TRUE(run.Open());
    CCommonParameter* cd4 = CEngineDatabaseOwner::AddEntry(run.owner.local, QStringLiteral("CD4"),
                                                           QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    cd4->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, kSilent);
    run.Parameter(2)->SetIntProperty(CFCSParameter::kPreferredTransformKey, 3, kSilent);
    run.engine->SetDataSetObject(run.file.dataSet.get());
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    ASSERT_EQ(run.engine->GetTransformedParamGroup()->GetChildCount(), 3);

    const qint32 types[] = {1, 4, 3};
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CTransformedParam* column = run.Transformed(i);
        const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
        CCommonParameter* entry = run.owner.local->FindParameter(lookup);
        ASSERT_NE(entry, nullptr) << lookup.toStdString();
        EXPECT_EQ(column->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), types[i]);
        // The entry took the transform the column adjusted to the data.
        EXPECT_TRUE(column->GetTransform().SameSettingsAs(entry->GetNewLinearTransform(), false));
        EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kLiveKey));
        EXPECT_EQ(entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), i);
        EXPECT_FALSE(column->IsAutoAdjustPending());
    }
    // The measurement's linear range is the compensated column's.
    EXPECT_DOUBLE_EQ(cd4->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 1024.0);
    // Nothing differs any more: no re-link.
    EXPECT_FALSE(run.owner.local->UpdateLiveParameters(run.engine));

    // The published ranges carry the measurements' user names.
    CAllInformation* information = run.owner.information;
    EXPECT_NE(information->FindUnit(QStringLiteral("CD4_LinMedian")), nullptr);
    EXPECT_NE(information->FindUnit(QStringLiteral("FL2-A_CD4_HighRange")), nullptr);
    EXPECT_EQ(information->FindUnit(QStringLiteral("FL1-A_CD4_LinMedian")), nullptr);
    // A measurement that only the global database knows lends its name from there.
    CCommonParameter* side = run.owner.local->FindParameter(QStringLiteral("SSC-A"));
    ASSERT_NE(side, nullptr);
    run.owner.local->DeleteChild(side, false, false);
    run.owner.local->RebuildLookup(false);
    CEngineDatabaseOwner::AddEntry(run.owner.global, QStringLiteral("Side Scatter"), QStringLiteral("SSC-A"), QString());
    run.engine->GetTransformedParamGroup()->PublishRawRanges();
    EXPECT_NE(information->FindUnit(QStringLiteral("Side Scatter_LowRange")), nullptr);
}

TEST(EngineDatabaseLinks, GroupsMadeThroughTheRegistryReachTheDatabaseThroughTheirEngine)
{
    LinkRun run;
    ASSERT_TRUE(run.Open());
    CCommonParameter* cd4 = CEngineDatabaseOwner::AddEntry(run.owner.local, QStringLiteral("CD4"),
                                                           QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    cd4->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, kSilent);
    CListModeEngine* engine = run.engine;
    const auto replace = [engine](const char* className, const char* name, qint32 index) {
        return ReplaceGroupFromRegistry(engine, className, name, index);
    };
    auto* linear = dynamic_cast<CLinearParamGroup*>(replace("CLinearParamGroup", "LinearParamGroup", 0));
    auto* transformed =
        dynamic_cast<CTransformedParamGroup*>(replace("CTransformedParamGroup", "TransformedParamGroup", 4));
    ASSERT_NE(linear, nullptr);
    ASSERT_NE(transformed, nullptr);
    ASSERT_EQ(engine->GetLinearParamGroup(), linear);
    ASSERT_EQ(engine->GetTransformedParamGroup(), transformed);
    EXPECT_EQ(linear->GetEngine(), engine);
    EXPECT_EQ(transformed->GetEngine(), engine);
    linear->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, kSilent);

    engine->SetDataSetObject(run.file.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    ASSERT_EQ(linear->GetColumnCount(), 3);
    EXPECT_EQ(linear->GetColumn(0)->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("FL1-A_CD4"));
    EXPECT_EQ(run.owner.local->GetChildCount(), 3);
    ASSERT_EQ(transformed->GetChildCount(), 3);
    EXPECT_EQ(transformed->GetColumn(0)->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_TRUE(cd4->GetBoolProperty(CCommonParameter::kLiveKey));
    const std::vector<float> values = StoreColumn(engine->GetStore(), "Transformed", 1);
    ASSERT_EQ(values.size(), 200u);
}

TEST(EngineDatabaseLinks, ACalculatedColumnWithoutMeasurementGetsALinearOneWithItsRange)
{
    struct Case
    {
        const char* what;
        bool ownRange;  // the compensated column is given the new transform's default range
        int announcements;
    };
    for (const Case c : {Case{"range from the data", false, 2}, Case{"the default range", true, 0}}) {
        SCOPED_TRACE(c.what);
        LinkRun run;
        ASSERT_TRUE(run.Open());
        auto* calculated = dynamic_cast<CCalculatedLinParamGroup*>(run.engine->GetCalculatedLinParamGroup());
        ASSERT_NE(calculated, nullptr);
        auto* ratio = dynamic_cast<CCalculatedLinParam*>(calculated->CreateChild());
        ratio->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("L1+L3"), kSilent);
        ratio->SetStringProperty(CCalculatedLinParam::kParameterIdentifierKey, QStringLiteral("Sum"), kSilent);
        ASSERT_NE(calculated->AddChild(ratio), nullptr);
        run.engine->SetDataSetObject(run.file.dataSet.get());
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        ASSERT_EQ(run.engine->GetTransformedParamGroup()->GetChildCount(), 4);
        CTransformedParam* column = run.Transformed(3);
        CDumbObject* compensated = run.engine->GetCompensatedParamGroup()->GetChildAt(3);
        // The measurement is forgotten; the column's lookup name points nowhere.
        if (CCommonParameter* entry = run.Find("Calc1_Sum"))
            run.owner.local->DeleteChild(entry, false, false);
        run.owner.local->RebuildLookup(false);
        ASSERT_EQ(run.Find("Calc1_Sum"), nullptr);
        column->SetStringProperty(CGroupChild::kLookupNameKey, QStringLiteral("forgotten"), kSilent);
        double maximum = compensated->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
        double minimum = compensated->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
        if (c.ownRange) {
            // The range a new measurement's transform starts with.
            CCommonParameter* probe = run.owner.local->FindOrCreateFromFCSNames(QStringLiteral("probe"), QStringLiteral("x"));
            maximum = probe->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
            minimum = probe->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey);
            run.owner.local->DeleteChild(probe, false, false);
            run.owner.local->RebuildLookup(false);
            compensated->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, maximum, kSilent);
            compensated->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, minimum, kSilent);
        }
        ASSERT_GT(maximum, 1.0);

        struct CListener : CCommonInterface
        {
            bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
            {
                if (id != CAllCommonParameters::DATABASE_CHANGED)
                    return false;
                graphics += code == CCommonParameter::kUpdateGraphics ? 1 : 0;
                return true;
            }
            int graphics = 0;
        } listener;
        listener.CIRegisterNotify(run.owner.local, CAllCommonParameters::DATABASE_CHANGED);
        // The entry hears of its new range and would have the engine re-run at once; held here so
        // that each announcement is one change.
        run.engine->SetHoldReprocessing(true);
        ASSERT_TRUE(run.owner.local->UpdateFromEngine(column));
        CCommonParameter* entry = run.Find("Calc1_Sum");
        ASSERT_NE(entry, nullptr);
        const CSmartTransform* transform = entry->GetNewLinearTransform();
        EXPECT_EQ(column->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("Calc1_Sum"));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("Calc1_Sum"));
        EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), run.owner.palette->GetColor(3));
        EXPECT_EQ(entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), 3);
        EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kLiveKey));
        EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kTransformTypeKey), 0);
        EXPECT_FALSE(transform->GetBoolProperty(CSmartTransform::kCalculateNumDecadesKey));
        EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), maximum);
        EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), minimum);
        EXPECT_EQ(column->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 0);
        EXPECT_FALSE(column->GetTransform().GetBoolProperty(CSmartTransform::kCalculateNumDecadesKey));
        EXPECT_DOUBLE_EQ(column->GetTransform().GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), minimum);
        EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kMinLinearOptionKey), CSmartTransform::kUserDefinedMin);
        EXPECT_EQ(listener.graphics, c.announcements);
        listener.DisconnectAll();
    }
}

TEST(EngineDatabaseLinks, EachEngineFindsTheGlobalDatabaseOfItsOwnTree)
{
    // Two trees at once, each with its own global database: an engine answers its own tree's, and
    // after that tree's database is gone it asks again instead of taking whatever object now lies
    // where the old one was.
    CEngineDatabaseOwner first;
    CEngineDatabaseOwner second;
    EXPECT_EQ(first.engine->GetGlobalParameterDatabase(), first.global);
    EXPECT_EQ(second.engine->GetGlobalParameterDatabase(), second.global);
    EXPECT_EQ(first.engine->GetGlobalParameterDatabase(), first.global);

    first.DeleteChild(first.global, false, false);
    first.global = nullptr;
    first.answerGlobal = false;
    EXPECT_EQ(first.engine->GetGlobalParameterDatabase(), nullptr);
    EXPECT_EQ(second.engine->GetGlobalParameterDatabase(), second.global);
}
