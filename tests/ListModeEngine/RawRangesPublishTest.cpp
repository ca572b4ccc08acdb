// The raw ranges the transformed group publishes after a file, published again after a change:
// the information tree, its listeners and the values end up as when every unit and section is
// looked up anew (the run's twin, whose units the collection forgets before the last publish),
// and every value is the column's own under its present transform and label.

#include "ListModeEngine/EngineDatabaseSupport.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "Transforms/CSmartTransform.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zvtest;

namespace {

constexpr quint32 kRangesSilent = CPropertyManager::kSilent;
const QString kMediansSection = QStringLiteral("Raw Measurement Linear Median Values");
const QString kRangesSection = QStringLiteral("Raw Measurement Low and High Ranges");

// Records what the information tree tells: units changed, values told.
struct CRangesNoticeListener : CCommonInterface
{
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        QString entry = QString::number(id);
        if (packet)
            for (const char* name : {"Name", "Value", "PropID", "PropChanged", "PropValue"})
                if (const QVariant* value = packet->GetArg(QString::fromLatin1(name)))
                    entry += QLatin1Char(' ') + value->toString();
        notices.append(entry);
        return false;
    }
    QStringList notices;
};

// Three parameters (FL1-A "CD4", FL2-A "CD4", SSC-A) of 200 events, CD4 a measurement of the
// local database; the file processed, so that its ranges were published once.
struct RawRangesRun
{
    RawRangesRun()
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, kRangesSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1000, kRangesSilent);
        cd4 = CEngineDatabaseOwner::AddEntry(owner.local, QStringLiteral("CD4"), QStringLiteral("FL1-A"),
                                             QStringLiteral("CD4"));
    }
    bool Process()
    {
        const FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", "CD4"}, {"$P2N", "FL2-A"},
                                       {"$P2S", "CD4"},   {"$P3N", "SSC-A"}};
        const auto ramp = [](qint64 e) { return float(e % 100) * 10.0f; };
        const auto square = [](qint64 e) { return float((e % 20) * (e % 20)); };
        if (!file.Open(FloatPlan(200, {ramp, square, ramp}, 1024, names)))
            return false;
        engine->SetDataSetObject(file.dataSet.get());
        return engine->ProcessAllPackets();
    }
    CTransformedParamGroup* Group() const { return engine->GetTransformedParamGroup(); }
    CInfoSection* Section(const QString& path) const
    {
        return dynamic_cast<CInfoSection*>(owner.information->FindSection(path));
    }
    // Every section's units: name, value, description and whether current, one line each.
    QStringList Tree() const
    {
        QStringList lines;
        for (CDumbObject* child : owner.information->GetChildren()) {
            auto* section = dynamic_cast<CSmartObject*>(child);
            if (!section)
                continue;
            lines.append(section->GetName());
            for (CDumbObject* child : section->GetChildren()) {
                auto* unit = dynamic_cast<CInformationUnit*>(child);
                if (!unit)
                    continue;
                const QVariant value = unit->GetPropertyValue(CDumbObject::kValueKey);
                lines.append(QStringLiteral("  %1 = %2 (%3) [%4]%5")
                                 .arg(unit->GetName(), value.toString(), QString::fromLatin1(value.typeName()),
                                      unit->GetStringProperty(CDumbObject::kDescriptionKey),
                                      unit->IsCurrent() ? QString() : QStringLiteral(" not current")));
            }
        }
        return lines;
    }

    CScriptedPromptGuard prompts;
    CEngineDatabaseOwner owner;
    CListModeEngine* engine = nullptr;
    CCommonParameter* cd4 = nullptr;
    TestFile file;
};

// The label, section and expected value of every value a publish sets now.
struct ExpectedRangeValue
{
    QString name;
    QString path;
    double value;
};
QList<ExpectedRangeValue> ExpectedRangeValues(RawRangesRun& run)
{
    QList<ExpectedRangeValue> values;
    CTransformedParamGroup* group = run.Group();
    for (qint32 i = 0; i < group->GetChildCount(); ++i) {
        CTransformedParam* column = group->GetColumn(i);
        const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
        if (!column->MedianHasBins() || lookup.isEmpty())
            continue;
        const CSmartObject* entry = run.engine->GetParameterSource()->FindMeasurement(lookup);
        const QString label = entry ? entry->GetStringProperty(CDumbObject::kUserNameKey) : lookup;
        CRunningMedian& median = column->GetMedian();
        values.append({label + QStringLiteral("_LinMedian"), kMediansSection,
                       column->TransformedToLinear(median.GetComputedMedian(), false)});
        values.append({label + QStringLiteral("_HighRange"), kRangesSection, median.GetHighTailValue()});
        values.append({label + QStringLiteral("_LowRange"), kRangesSection, median.GetLowTailValue()});
    }
    return values;
}

struct RangesChange
{
    const char* what;
    std::function<void(RawRangesRun&, CRangesNoticeListener&)> apply;
};

}  // namespace

TEST(RawRangesPublish, PublishingAgainAfterAChangeGivesWhatLookingEverythingUpAnewGives)
{
    const RangesChange changes[] = {
        {"nothing changed", [](RawRangesRun&, CRangesNoticeListener&) {}},
        {"a column's linear range changed",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             run.Group()->GetColumn(0)->GetTransform().SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 4096.0,
                                                                         kRangesSilent);
         }},
        {"a column's transform type changed",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             run.Group()->GetColumn(1)->GetTransform().SetIntProperty(CSmartTransform::kTransformTypeKey, 1, kRangesSilent);
         }},
        {"a column's median refilled from other values",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             CRunningMedian& median = run.Group()->GetColumn(2)->GetMedian();
             median.Reset();
             const float values[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 95};
             median.AddValues(values, 10);
             median.ComputePercentiles(false, 0.5);
         }},
        {"the measurement renamed",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             run.cd4->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), kRangesSilent);
         }},
        {"the first column gone",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             CTransformedParamGroup* group = run.Group();
             group->DeleteChild(group->GetColumn(0), false, false);
         }},
        {"a unit deleted",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             CInfoSection* section = run.Section(kRangesSection);
             section->DeleteChild(section->FindInformationUnit(QStringLiteral("CD4_HighRange")), false, false);
         }},
        {"a unit renamed",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             run.Section(kMediansSection)
                 ->FindInformationUnit(QStringLiteral("CD4_LinMedian"))
                 ->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Old_LinMedian"), kRangesSilent);
         }},
        {"a unit of the name put first",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             CInfoSection* section = run.Section(kRangesSection);
             auto* twin = new CInformationUnit(QStringLiteral("cd4_lowrange"), QVariant(-1), kRangesSection, QString());
             section->AddChild(twin, section->GetChildAt(0));
         }},
        {"a unit's value and description edited",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             CInformationUnit* unit = run.Section(kRangesSection)->FindInformationUnit(QStringLiteral("CD4_LowRange"));
             unit->SetVariantProperty(CDumbObject::kValueKey, QVariant(QStringLiteral("edited")), kRangesSilent);
             unit->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("by hand"), kRangesSilent);
         }},
        {"the values cleared", [](RawRangesRun& run, CRangesNoticeListener&) { run.owner.information->ClearSectionValues(); }},
        {"a section deleted",
         [](RawRangesRun& run, CRangesNoticeListener&) { run.owner.information->DeleteSection(kMediansSection); }},
        {"a section renamed",
         [](RawRangesRun& run, CRangesNoticeListener&) {
             run.Section(kRangesSection)->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Kept Ranges"), kRangesSilent);
         }},
        {"a section set aside for a refill",
         [](RawRangesRun& run, CRangesNoticeListener&) { run.owner.information->SetSectionAside(kRangesSection); }},
        {"a section announcing",
         [](RawRangesRun& run, CRangesNoticeListener& listener) {
             CInfoSection* section = run.Section(kRangesSection);
             section->SetAnnouncing(true);
             listener.CIRegisterNotify(section, INFO_UNIT_CHANGED);
         }},
        {"a unit watched",
         [](RawRangesRun& run, CRangesNoticeListener& listener) {
             CInfoSection* section = run.Section(kMediansSection);
             section->WatchInformationUnit(&listener, QStringLiteral("CD4_LinMedian"));
             listener.CIRegisterNotify(section->FindInformationUnit(QStringLiteral("CD4_LinMedian")),
                                       CPropertyManager::PROPERTY_CHANGED);
             listener.notices.clear();
         }},
    };
    // The tree and the notices after the change and the publish; `forget`: the collection
    // forgets where its units are before that publish.
    const auto publishAfter = [](const RangesChange& change, bool forget, QStringList& tree, QStringList& notices) {
        RawRangesRun run;
        CRangesNoticeListener listener;
        ASSERT_TRUE(run.Process());
        // Published after the file; once more, as the analysis does.
        run.Group()->PublishRawRanges();
        ASSERT_NE(run.Section(kRangesSection), nullptr);
        ASSERT_NE(run.Section(kRangesSection)->FindInformationUnit(QStringLiteral("CD4_LowRange")), nullptr);
        change.apply(run, listener);
        if (forget)
            CAllInformation::ForgetUnitIndexes();
        run.Group()->PublishRawRanges();
        run.owner.information->DropSectionsSetAside();
        tree = run.Tree();
        notices = listener.notices;
        for (const ExpectedRangeValue& expected : ExpectedRangeValues(run)) {
            SCOPED_TRACE(expected.name.toStdString());
            CInformationUnit* unit = run.owner.information->FindUnitInSection(expected.path, expected.name);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->GetPropertyValue(CDumbObject::kValueKey), CInfoSection::StoredValueOf(expected.value));
            EXPECT_TRUE(unit->IsCurrent());
        }
    };
    for (const RangesChange& change : changes) {
        SCOPED_TRACE(change.what);
        QStringList trees[2];
        QStringList notices[2];
        publishAfter(change, false, trees[0], notices[0]);
        publishAfter(change, true, trees[1], notices[1]);
        EXPECT_EQ(trees[0], trees[1]);
        EXPECT_EQ(notices[0], notices[1]);
    }
}

TEST(RawRangesPublish, EveryPublishBringsTheTransformOfAColumnUpToItsSettingsWhileAPartnerListens)
{
    // The conversion of a median tells the transform's partners of the settings it checked, at
    // every publish as at the first, also with nothing changed in between.
    RawRangesRun run;
    ASSERT_TRUE(run.Process());
    run.Group()->PublishRawRanges();
    CSmartTransform& transform = run.Group()->GetColumn(0)->GetTransform();
    CRangesNoticeListener listener;
    listener.CIRegisterNotify(&transform, CPropertyManager::PROPERTY_CHANGED);
    run.Group()->PublishRawRanges();
    const QStringList first = listener.notices;
    EXPECT_FALSE(first.isEmpty());
    listener.notices.clear();
    run.Group()->PublishRawRanges();
    EXPECT_EQ(listener.notices, first);
}
