// Linked expression profiles: the Constant profiles of the same measurement in other cell types
// offered as partners, a link made and undone through the menu, and point values committed along
// the links, each profile once.

#include "StateModel/ModelAnalysisFixture.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_Relation.h"

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;
using EP = CZV_CellTypeParameter;

namespace {

constexpr qint32 kNone = 0;
constexpr qint32 kConstant = 1;
constexpr qint32 kStepUp = 4;

struct LinkFixture
{
    LinkFixture()
    {
        for (const char* name : {"Blasts", "Monos", "Lymphs"}) {
            CZV_CellType* cellType = f.AddCellType(QString::fromLatin1(name), 0);
            cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
            cellTypes.append(cellType);
        }
    }

    // A profile of FL1 named after its user name, with points (param, state, SD).
    EP* AddProfile(qint32 cellType, const QString& name, qint32 type, const std::vector<analysistest::PointSetup>& points,
                   const QString& measurement = QStringLiteral("FL1"))
    {
        EP* profile = AnalysisFixture::AddProfile(cellTypes[cellType], name, type, points);
        profile->SetStringProperty(EP::kLookupParamNameKey, measurement, CPropertyManager::kSilent);
        profile->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        return profile;
    }

    // A profile with the Constant layout ("First" and "Last", their Param and SD tied together) at
    // the level.
    EP* AddConstant(qint32 cellType, const QString& name, double level)
    {
        EP* profile = AddProfile(cellType, name, kConstant, {{level, 0, 5}, {level, 100, 6}});
        profile->UpdateDragPointsForType(kConstant);
        for (qint32 i = 0; i < profile->GetPointCount(); ++i)
            Param(profile, i)->SetDoubleProperty(CZV_Value::kCurrentValueKey, level, CPropertyManager::kSilent);
        return profile;
    }
    // Whether one value of a profile follows another through an "Equal to" relation, either way.
    static bool Tied(CZV_Value* a, CZV_Value* b)
    {
        return a->FindRelation(b, CZV_Relation::kEqualTo) || b->FindRelation(a, CZV_Relation::kEqualTo);
    }

    static CZV_Value* Param(const EP* profile, qint32 i) { return profile->GetDefinitionPointAt(i)->GetParam(); }
    static CZV_Value* SD(const EP* profile, qint32 i) { return profile->GetDefinitionPointAt(i)->GetSD(); }

    AnalysisFixture f;
    QList<CZV_CellType*> cellTypes;
};

// Counts the InitialValue announcements of one value.
class CInitialValueCounter : public CCommonInterface
{
public:
    explicit CInitialValueCounter(CZV_Value* value) { CIRegisterNotify(value, CPropertyManager::PROPERTY_CHANGED); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        if (id == CPropertyManager::PROPERTY_CHANGED && key && key->toInt() == CZV_Value::kInitialValueKey)
            ++count;
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    int count = 0;
};

// InitialValue announces its changes while the guard lives.
class CAnnounceInitialValues
{
public:
    CAnnounceInitialValues() : m_descriptor(CPropertyManager::FindPropertyDescriptor(CZV_Value::kInitialValueKey))
    {
        m_was = m_descriptor->notifyChanges;
        m_descriptor->notifyChanges = true;
    }
    ~CAnnounceInitialValues() { m_descriptor->notifyChanges = m_was; }
    CAnnounceInitialValues(const CAnnounceInitialValues&) = delete;
    CAnnounceInitialValues& operator=(const CAnnounceInitialValues&) = delete;

private:
    CPropertyRegisterItem* m_descriptor;
    bool m_was = false;
};

}  // namespace

TEST(ProfileLinking, CandidatesAreEnabledConstantsOfTheSameEntryElsewhere)
{
    LinkFixture l;
    EP* source = l.AddProfile(0, QStringLiteral("FL1"), kNone, {{10, 0}, {10, 100}});
    // Same cell type, disabled, another measurement, not Constant: none is offered.
    EP* sameCellType = l.AddProfile(0, QStringLiteral("FL1b"), kConstant, {{10, 0}, {10, 100}});
    EP* target = l.AddConstant(1, QStringLiteral("FL1"), 40);
    l.AddConstant(1, QStringLiteral("FL2"), 40)
        ->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL2"), CPropertyManager::kSilent);
    EP* disabled = l.AddConstant(2, QStringLiteral("FL1"), 40);
    disabled->SetBoolProperty(EP::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(source->GetLinkCandidates(), QList<EP*>{target});
    EXPECT_EQ(sameCellType->GetLinkCandidates(), QList<EP*>{target});

    disabled->SetBoolProperty(EP::kDisableParameterOverrideKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(source->GetLinkCandidates(), (QList<EP*>{target, disabled}));
    disabled->SetIntProperty(EP::kProfileTypeKey, kStepUp, CPropertyManager::kSilent);
    EXPECT_EQ(source->GetLinkCandidates(), QList<EP*>{target});
}

TEST(ProfileLinking, MenuLinksAndUnlinksTheChosenProfile)
{
    LinkFixture l;
    EP* source = l.AddProfile(0, QStringLiteral("FL1"), kNone, {{10, 0}, {20, 100}});
    EP* target = l.AddConstant(1, QStringLiteral("FL1"), 40);
    target->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 PE"), CPropertyManager::kSilent);
    target->SetBoolProperty(EP::kUseForEnrichingKey, true, CPropertyManager::kSilent);
    source->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);

    l.f.prompts->Expect(Answer::Choice(QStringLiteral("Monos: CD4 PE")));
    EXPECT_TRUE(source->ShowLinkMenu(nullptr));
    ASSERT_EQ(l.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(l.f.prompts->Prompts()[0].title, QStringLiteral("Choose parameters to link to"));
    EXPECT_EQ(l.f.prompts->Prompts()[0].items, QStringList{QStringLiteral("Monos: CD4 PE")});

    // The source now has the target's layout and values; the even points are tied both ways.
    ASSERT_EQ(source->GetPointCount(), 2);
    ASSERT_EQ(target->GetPointCount(), 2);
    EXPECT_EQ(source->GetIntProperty(EP::kProfileTypeKey), kConstant);
    EXPECT_TRUE(source->GetBoolProperty(EP::kMatchStatusKey));
    EXPECT_TRUE(source->GetBoolProperty(EP::kUseForEnrichingKey));
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(source->GetDefinitionPointAt(i)->GetName(), target->GetDefinitionPointAt(i)->GetName());
        EXPECT_DOUBLE_EQ(LinkFixture::Param(source, i)->GetCurrentValue(), 40.0);
        EXPECT_DOUBLE_EQ(LinkFixture::SD(source, i)->GetCurrentValue(), LinkFixture::SD(target, i)->GetCurrentValue());
        EXPECT_DOUBLE_EQ(source->GetDefinitionPointAt(i)->GetState()->GetCurrentValue(),
                         target->GetDefinitionPointAt(i)->GetState()->GetCurrentValue());
        const bool even = i % 2 == 0;
        for (const auto& [own, theirs] :
             {std::pair{LinkFixture::Param(source, i), LinkFixture::Param(target, i)},
              std::pair{LinkFixture::SD(source, i), LinkFixture::SD(target, i)}}) {
            EXPECT_EQ(own->FindRelation(theirs, CZV_Relation::kEqualTo) != nullptr, even);
            EXPECT_EQ(theirs->FindRelation(own, CZV_Relation::kEqualTo) != nullptr, even);
        }
    }
    // The last point follows the source's own first point, as the layout ties them.
    EXPECT_TRUE(LinkFixture::Tied(LinkFixture::Param(source, 0), LinkFixture::Param(source, 1)));
    EXPECT_TRUE(source->HasLinkedConstantPoints(target));
    EXPECT_TRUE(target->HasLinkedConstantPoints(source));

    // Choosing the checked entry again undoes the link and keeps the values and the own relation.
    l.f.prompts->Expect(Answer::Choice(QStringLiteral("Monos: CD4 PE")));
    EXPECT_TRUE(source->ShowLinkMenu(nullptr));
    EXPECT_FALSE(source->HasLinkedConstantPoints(target));
    EXPECT_FALSE(target->HasLinkedConstantPoints(source));
    EXPECT_FALSE(LinkFixture::Tied(LinkFixture::Param(target, 0), LinkFixture::Param(source, 0)));
    EXPECT_FALSE(LinkFixture::Tied(LinkFixture::SD(target, 0), LinkFixture::SD(source, 0)));
    for (qint32 i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(LinkFixture::Param(source, i)->GetCurrentValue(), 40.0);
    EXPECT_TRUE(LinkFixture::Tied(LinkFixture::Param(source, 0), LinkFixture::Param(source, 1)));
    EXPECT_EQ(source->GetPointCount(), 2);
}

TEST(ProfileLinking, OnlyNoneAndConstantProfilesOfferTheMenu)
{
    LinkFixture l;
    EP* stepUp = l.AddProfile(0, QStringLiteral("FL1"), kStepUp, {{10, 0}, {10, 50}, {60, 60}, {60, 100}});
    l.AddConstant(1, QStringLiteral("FL1"), 40);
    EXPECT_FALSE(stepUp->ShowLinkMenu(nullptr));
    EXPECT_TRUE(l.f.prompts->Prompts().isEmpty());
    EXPECT_EQ(stepUp->GetPointCount(), 4);

    // A menu closed without a choice changes nothing.
    stepUp->SetIntProperty(EP::kProfileTypeKey, kNone, CPropertyManager::kSilent);
    EXPECT_FALSE(stepUp->ShowLinkMenu(nullptr));
    EXPECT_EQ(l.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(stepUp->GetPointCount(), 4);
}

TEST(ProfileLinking, AProfileDoesNotLinkToItself)
{
    LinkFixture l;
    EP* profile = l.AddConstant(0, QStringLiteral("FL1"), 40);
    profile->LinkToProfile(profile);
    EXPECT_EQ(l.f.tree.statusBar.currentMessage(), QStringLiteral("An expression profile cannot link to itself!"));
    EXPECT_EQ(profile->GetPointCount(), 2);
    EXPECT_FALSE(profile->HasLinkedConstantPoints(profile));
}

TEST(ProfileLinking, CommitReachesEveryLinkedProfileOnce)
{
    LinkFixture l;
    EP* a = l.AddConstant(0, QStringLiteral("FL1"), 40);
    EP* b = l.AddConstant(1, QStringLiteral("FL1"), 10);
    EP* c = l.AddConstant(2, QStringLiteral("FL1"), 10);
    b->LinkToProfile(a);
    c->LinkToProfile(a);
    // The ring closes between b and c (the Constant layout has one even point).
    ASSERT_EQ(b->GetPointCount(), 2);
    LinkFixture::Param(c, 0)->SetRelation(LinkFixture::Param(b, 0), CZV_Relation::kEqualTo, 1.0, 0.0, true);
    LinkFixture::SD(c, 0)->SetRelation(LinkFixture::SD(b, 0), CZV_Relation::kEqualTo, 1.0, 0.0, true);
    ASSERT_TRUE(b->HasLinkedConstantPoints(c));
    ASSERT_TRUE(c->HasLinkedConstantPoints(a));
    // Values moved without committing them.
    for (EP* profile : {a, b, c})
        LinkFixture::Param(profile, 0)->SetDoubleProperty(CZV_Value::kCurrentValueKey, 42.0, CPropertyManager::kSilent);

    CAnnounceInitialValues announce;
    CInitialValueCounter atA(LinkFixture::Param(a, 0));
    CInitialValueCounter atB(LinkFixture::Param(b, 0));
    CInitialValueCounter atC(LinkFixture::Param(c, 0));
    a->CommitDefinitionPoints();
    EXPECT_EQ(atA.count, 1);
    EXPECT_EQ(atB.count, 1);
    EXPECT_EQ(atC.count, 1);
    for (EP* profile : {a, b, c})
        EXPECT_DOUBLE_EQ(LinkFixture::Param(profile, 0)->GetDoubleProperty(CZV_Value::kInitialValueKey), 42.0);

    // A profile that is not Constant commits only its own points.
    b->SetIntProperty(EP::kProfileTypeKey, kNone, CPropertyManager::kSilent);
    b->CommitDefinitionPoints();
    EXPECT_EQ(atA.count, 1);
    EXPECT_EQ(atB.count, 2);
    EXPECT_EQ(atC.count, 1);
}
