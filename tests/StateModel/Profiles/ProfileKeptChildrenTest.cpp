// The children a profile finds by name again at every analysis (its point list, transform, state
// table and the table's groups, and every point's values for the fitted-value count) are kept
// between look-ups: after any change of the tree between two analyses, the profile answers what a
// look-up by name gives.

#include "StateModel/Profiles/ProfileTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CSmartTransform.h"

#include <gtest/gtest.h>

#include <functional>

using namespace profiletest;

namespace {

using EP = CZV_CellTypeParameter;
using DefPoint = CZV_ParameterDefinitionPoint;
using V = CZV_Value;

const QString kPoints = QStringLiteral("AllDefPts");
const QString kTransform = QStringLiteral("New TransformName");
const QString kDistributions = QStringLiteral("Param Distributions");
const QString kSurface = QStringLiteral("Smooth Param Surface");
const QString kIntegerData = QStringLiteral("Integer-based State Data");
const QString kDoubleData = QStringLiteral("Double-based State Data");
// The real group type of a state table.
constexpr qint32 kRealGroup = 7;
const char* const kValueNames[] = {"Param",   "State",   "SD",
                                   "Asymmetry", "Flatten", "Splice1",
                                   "Splice2", "Responder Fraction", "Extra"};

// What the profile answers, or what the look-ups by name give.  Objects are told apart by their
// value stamps too: an object made where a deleted one was has another stamp.
struct Answers
{
    QList<quint64> stamps;
    const void* points = nullptr;
    const void* transform = nullptr;
    const void* table = nullptr;
    const void* surface = nullptr;
    qint32 surfaceColumn = -1;
    qint32 integerColumn = -1;
    qint32 doubleColumn = -1;
    QList<qint32> fitted;  // per value kind 0 .. 9

    bool operator==(const Answers&) const = default;
};

template <class... T>
QList<quint64> Stamps(const T*... objects)
{
    return {(objects ? objects->GetValueStamp() : 0)...};
}

QList<quint64> StampsOf(const Answers& a)
{
    return Stamps(static_cast<const CZV_AllDefinitionPoints*>(a.points), static_cast<const CSmartTransform*>(a.transform),
                  static_cast<const CRowColumn*>(a.table), static_cast<const CRCGroup*>(a.surface));
}

Answers Kept(const EP* profile)
{
    Answers a;
    const CZV_AllDefinitionPoints* points = profile->GetAllDefinitionPoints();
    a.points = points;
    a.transform = profile->GetTransform();
    a.table = profile->GetParamDistributions();
    a.surface = profile->GetSmoothParamSurface();
    a.surfaceColumn = profile->GetSmoothSurfaceColumn();
    a.integerColumn = profile->GetIntegerStateDataColumn();
    a.doubleColumn = profile->GetDoubleStateDataColumn();
    for (qint32 kind = 0; kind <= CZV_AllDefinitionPoints::kAllOptionalValues; ++kind)
        a.fitted.append(points ? points->CountFittedValues(kind) : -1);
    a.stamps = StampsOf(a);
    return a;
}

qint32 IndexByName(const CSmartObject* parent, const QString& name)
{
    const CDumbObject* child = parent ? parent->GetChild(name) : nullptr;
    return child ? parent->IndexOfChild(child) : -1;
}

Answers ByName(const EP* profile)
{
    Answers a;
    const auto* points = dynamic_cast<const CZV_AllDefinitionPoints*>(profile->GetChild(kPoints));
    a.points = points;
    a.transform = dynamic_cast<const CSmartTransform*>(profile->GetChild(kTransform));
    const auto* table = dynamic_cast<const CRowColumn*>(profile->GetChild(kDistributions));
    a.table = table;
    a.surface = table ? dynamic_cast<const CRCGroup*>(table->GetChild(kSurface)) : nullptr;
    a.surfaceColumn = IndexByName(table, kSurface);
    a.integerColumn = IndexByName(table, kIntegerData);
    a.doubleColumn = IndexByName(table, kDoubleData);
    for (qint32 kind = 0; kind <= CZV_AllDefinitionPoints::kAllOptionalValues; ++kind) {
        if (!points) {
            a.fitted.append(-1);
            continue;
        }
        const qint32 first = kind == CZV_AllDefinitionPoints::kAllOptionalValues ? 3 : kind;
        const qint32 last = kind == CZV_AllDefinitionPoints::kAllOptionalValues ? 8 : kind;
        qint32 count = 0;
        for (const CDumbObject* child : points->GetChildren()) {
            const auto* point = dynamic_cast<const DefPoint*>(child);
            for (qint32 k = first; point && k <= last; ++k) {
                const CDumbObject* value = point->GetChild(QString::fromLatin1(kValueNames[k]));
                count += value && value->GetBoolProperty(V::kFitStatusKey) ? 1 : 0;
            }
        }
        a.fitted.append(count);
    }
    a.stamps = StampsOf(a);
    return a;
}

std::string Describe(const Answers& a)
{
    QString text = QStringLiteral("columns %1 %2 %3, fitted").arg(a.surfaceColumn).arg(a.integerColumn).arg(a.doubleColumn);
    for (qint32 n : a.fitted)
        text += QStringLiteral(" %1").arg(n);
    text += QStringLiteral(", points %1 transform %2 table %3 surface %4")
                .arg(a.points != nullptr)
                .arg(a.transform != nullptr)
                .arg(a.table != nullptr)
                .arg(a.surface != nullptr);
    return text.toStdString();
}

// A profile of three points with fitted states and the three groups of its state table.
struct KeptModel
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(3);

    KeptModel()
    {
        CRowColumn* table = Table();
        for (const QString& name : {kSurface, kIntegerData, kDoubleData}) {
            if (!table->GetChild(name))
                table->SetGroupType(new CRCGroup(name, QString()), 4, kRealGroup);
        }
        for (qint32 i = 0; i < 3; ++i)
            Point(i)->GetState()->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    }
    CRowColumn* Table() const { return dynamic_cast<CRowColumn*>(profile->GetChild(kDistributions)); }
    CZV_AllDefinitionPoints* Points() const { return dynamic_cast<CZV_AllDefinitionPoints*>(profile->GetChild(kPoints)); }
    DefPoint* Point(qint32 i) const { return Points()->GetPointAt(i); }
    static void Rename(CDumbObject* child, const QString& name)
    {
        ASSERT_TRUE(dynamic_cast<CSmartObject*>(child->GetParent())->RenameChild(child, name));
    }
    static void Delete(CDumbObject* child)
    {
        dynamic_cast<CSmartObject*>(child->GetParent())->RemoveChild(child);
    }
};

constexpr quint32 kNotify = CPropertyManager::kNotifyAlways;

TEST(ProfileKeptChildren, AfterAChangeTheProfileAnswersWhatTheLookUpByNameGives)
{
    const struct
    {
        const char* name;
        std::function<void(KeptModel&)> change;
    } cases[] = {
        {"state value renamed", [](KeptModel& m) { KeptModel::Rename(m.Point(1)->GetState(), QStringLiteral("Old")); }},
        {"another value renamed to the state's name",
         [](KeptModel& m) {
             KeptModel::Rename(m.Point(0)->GetState(), QStringLiteral("Old"));
             KeptModel::Rename(m.Point(0)->GetSD(), QStringLiteral("State"));
         }},
        {"state value replaced by an unfitted one",
         [](KeptModel& m) {
             DefPoint* point = m.Point(2);
             KeptModel::Delete(point->GetState());
             point->AddChild(new V(QStringLiteral("State"), 100.0, V::kStateIndex));
         }},
        {"state's fit switched off",
         [](KeptModel& m) { m.Point(1)->GetState()->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent); }},
        {"point added",
         [](KeptModel& m) {
             DefPoint* point = ProfileTree::AddPoint(m.profile, QStringLiteral("P9"), 5.0, 50.0);
             point->GetSD()->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
         }},
        {"first point removed", [](KeptModel& m) { KeptModel::Delete(m.Point(0)); }},
        {"points reordered after a fit switched off",
         [](KeptModel& m) {
             m.Point(0)->GetState()->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent);
             ASSERT_TRUE(m.Points()->MoveChildToIndex(m.Point(2), 0));
             KeptModel::Delete(m.Point(1)->GetState());
         }},
        {"point made cubic",
         [](KeptModel& m) { m.Point(0)->SetIntProperty(DefPoint::kInterpolationTypeKey, DefPoint::kCubic, kNotify); }},
        {"transform replaced",
         [](KeptModel& m) {
             KeptModel::Delete(m.profile->GetChild(kTransform));
             m.profile->AddChild(new CSmartTransform(kTransform, 0.0, 1000.0, 100.0, 0.0, 100.0));
         }},
        {"transform renamed", [](KeptModel& m) { KeptModel::Rename(m.profile->GetChild(kTransform), QStringLiteral("T")); }},
        {"surface renamed", [](KeptModel& m) { KeptModel::Rename(m.Table()->GetChild(kSurface), QStringLiteral("S")); }},
        {"surface deleted", [](KeptModel& m) { KeptModel::Delete(m.Table()->GetChild(kSurface)); }},
        {"group put before the others",
         [](KeptModel& m) { m.Table()->AddChild(new CRCGroup(QStringLiteral("First"), QString()), m.Table()->GetChildAt(0)); }},
        {"state data swapped",
         [](KeptModel& m) {
             CRowColumn* table = m.Table();
             ASSERT_TRUE(table->MoveChildToIndex(table->GetChild(kIntegerData), table->IndexOfChild(table->GetChild(kSurface))));
         }},
        {"state table replaced",
         [](KeptModel& m) {
             KeptModel::Delete(m.Table());
             auto* table = new CRowColumn(kDistributions, QString());
             m.profile->AddChild(table);
             table->SetGroupType(new CRCGroup(kDoubleData, QString()), 4, kRealGroup);
         }},
        {"point list replaced",
         [](KeptModel& m) {
             KeptModel::Delete(m.Points());
             auto* points = new CZV_AllDefinitionPoints(kPoints, QString());
             m.profile->AddChild(points);
             ProfileTree::AddPoint(m.profile, QStringLiteral("Q0"), 1.0, 0.0);
         }},
    };
    for (const auto& c : cases) {
        KeptModel m;
        const Answers first = Kept(m.profile);
        ASSERT_EQ(first, ByName(m.profile)) << c.name << ": " << Describe(first);
        c.change(m);
        const Answers expected = ByName(m.profile);
        // The change shows in what the look-ups give.
        EXPECT_NE(expected, first) << c.name;
        const Answers second = Kept(m.profile);
        EXPECT_EQ(second, expected) << c.name << ": " << Describe(second) << " where the look-up gives "
                                    << Describe(expected);
        // And again, from what the second round kept.
        EXPECT_EQ(Kept(m.profile), expected) << c.name;
    }
}

}  // namespace
