// The model's cell-type list: "Other Events", classification order and stage bases, the
// commands that add, delete, copy and enable, the reorder editor, and the required-measurement
// check.

#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CObjectEditors.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "WidgetComponents/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

namespace {

using modeltest::ModelTestTree;
using Answer = CScriptedPromptService::Answer;

// The prompt service of a test, put back afterwards.
struct ScriptedPrompts
{
    ScriptedPrompts() : previous(CPromptService::Install(std::make_unique<CScriptedPromptService>()))
    {
        service = dynamic_cast<CScriptedPromptService*>(&CPromptService::Instance());
    }
    ~ScriptedPrompts() { CPromptService::Install(std::move(previous)); }
    std::unique_ptr<CPromptService> previous;
    CScriptedPromptService* service = nullptr;
};

struct ListFixture
{
    ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                        CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_AllCellTypes* list = nullptr;

    ListFixture()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        tree.root->AddChild(document);
        list = document->GetAllCellTypes();
    }

    CDataTransfer Run(const char* command, std::initializer_list<QVariant> arguments)
    {
        CDataTransfer packet;
        int number = 1;
        for (const QVariant& argument : arguments)
            packet.SetArg(CDataTransfer::ArgName(number++), argument);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(list, &packet);
        return packet;
    }

    // A cell type of that classification with that many stages, enabled or not.
    CZV_CellType* Add(const QString& name, qint32 kind, qint32 stages, bool enabled)
    {
        CZV_CellType* cellType = document->AddNewCellType(name);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, kind, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, enabled, CPropertyManager::kSilent);
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        while (zones->GetChildCount() < stages)
            zones->AddChild(zones->CreateChild());
        return cellType;
    }

    // A profile of a cell type, as the list reads it: its keys only.
    CDumbObject* AddProfile(CZV_CellType* cellType, const QString& userName, bool required, bool enabled,
                            const QString& lookup = QString())
    {
        // A real expression profile, so that the checks read the keys as the profile keeps them.
        auto* profile = new CZV_CellTypeParameter(userName + QStringLiteral("_profile"), userName);
        profile->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_AllCellTypes::kRequiredKey, required, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_AllCellTypes::kEnableParameterKey, enabled, CPropertyManager::kSilent);
        profile->SetStringProperty(CZV_AllCellTypes::kLookupParamNameKey, lookup, CPropertyManager::kSilent);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        return profile;
    }

    // A profile of that type, classifying or not, with that many points whose values are
    // estimated from the closest peak and fitted.
    CZV_CellTypeParameter* AddMarker(CZV_CellType* cellType, const QString& name, qint32 type, bool classifying,
                                     int points)
    {
        auto* profile = new CZV_CellTypeParameter(name, name);
        profile->SetIntProperty(CZV_AllCellTypes::kProfileTypeKey, type, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_AllCellTypes::kUseForClassifyingKey, classifying, CPropertyManager::kSilent);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        for (int i = 0; i < points; ++i) {
            auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i), 10.0 * (i + 1), 25.0 * i);
            profile->GetAllDefinitionPoints()->AddChild(point);
            for (CZV_Value* value : {point->GetParam(), point->GetSD()}) {
                value->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, CPropertyManager::kSilent);
                value->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
            }
        }
        return profile;
    }

    QStringList Names(const QList<CZV_CellType*>& cellTypes) const
    {
        QStringList names;
        for (const CZV_CellType* cellType : cellTypes)
            names << cellType->GetName();
        return names;
    }

    QString Status() const { return tree.statusBar.currentMessage(); }
};

}  // namespace

TEST(AllCellTypes, NewListHoldsOtherEventsHiddenEnabledNonCompetitive)
{
    ListFixture f;
    ASSERT_NE(f.list, nullptr);
    ASSERT_EQ(f.list->GetChildCount(), 1);
    CZV_CellType* other = f.list->GetOtherEvents();
    ASSERT_EQ(other, f.list->GetChildAt(0));
    EXPECT_EQ(other->GetIntProperty(CZV_CellType::kClassificationTypeKey), 2);
    EXPECT_TRUE(other->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
    EXPECT_FALSE(other->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(f.list->GetOwner(), f.document);
    EXPECT_TRUE(f.list->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(f.list->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Add or Delete Cell Types"));
    EXPECT_EQ(f.list->GetStringProperty(CSmartObject::kChildBaseNameKey), QStringLiteral("CellType"));
    EXPECT_EQ(f.list->GetClassVersion(), 0);
    const QStringList& names = CZV_AllCellTypes::CommandNames();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.front(), QStringLiteral("UpdateAllGraphics"));
    EXPECT_EQ(names.back(), QStringLiteral("EnableEPs"));
    for (const QString& name : names)
        EXPECT_EQ(CActionManager::GlobalActionClass(name), QStringLiteral("CZV_AllCellTypes")) << name.toStdString();
}

TEST(AllCellTypes, ClassificationOrderAndStageBases)
{
    ListFixture f;
    CZV_CellType* other = f.list->GetOtherEvents();
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 2, true);
    CZV_CellType* b = f.Add(QStringLiteral("B"), 1, 1, true);
    CZV_CellType* c = f.Add(QStringLiteral("C"), 2, 1, false);
    CZV_CellType* d = f.Add(QStringLiteral("D"), 0, 3, true);
    c->SetIntProperty(CZV_CellType::kZoneBaseIndexKey, 99, CPropertyManager::kSilent);

    QList<CZV_CellType*> order;
    f.list->CollectEnabledCellTypesInOrder(order);
    EXPECT_EQ(f.Names(order), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D"),
                                           QStringLiteral("Other Events")}));
    EXPECT_EQ(other->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 1);
    EXPECT_EQ(a->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 2);
    EXPECT_EQ(b->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 4);
    EXPECT_EQ(d->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 5);
    EXPECT_EQ(c->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 99);

    // Any classification type other than 0 and 1 sorts with the NonCompetitive ones.
    c->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    c->SetIntProperty(CZV_CellType::kClassificationTypeKey, 5, CPropertyManager::kSilent);
    order.clear();
    f.list->CollectEnabledCellTypesInOrder(order);
    EXPECT_EQ(f.Names(order), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D"),
                                           QStringLiteral("Other Events"), QStringLiteral("C")}));
    EXPECT_EQ(c->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 5);
    EXPECT_EQ(d->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 6);
}

TEST(AllCellTypes, OtherEventsAloneAndMissingProfileList)
{
    ListFixture f;
    QList<CZV_CellType*> order;
    f.list->CollectEnabledCellTypesInOrder(order);
    ASSERT_EQ(order.size(), 1);
    EXPECT_EQ(order.front(), f.list->GetOtherEvents());
    EXPECT_EQ(order.front()->GetIntProperty(CZV_CellType::kZoneBaseIndexKey), 1);

    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    f.Add(QStringLiteral("B"), 1, 1, true);
    ASSERT_TRUE(a->DeleteChildByName(QStringLiteral("All_CT_Params"), false, false));
    order.clear();
    f.list->CollectEnabledCellTypesInOrder(order);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(f.list->GetMaxClassifyingEPCount(), 0);
}

TEST(AllCellTypes, CollectAndRenumberFollowListOrder)
{
    ListFixture f;
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, false);
    CZV_CellType* b = f.Add(QStringLiteral("B"), 0, 1, true);
    QList<CZV_CellType*> all;
    f.list->CollectCellTypes(all);
    EXPECT_EQ(f.Names(all), (QStringList{QStringLiteral("Other Events"), QStringLiteral("A"), QStringLiteral("B")}));
    f.list->RenumberCellTypes();
    EXPECT_EQ(f.list->GetOtherEvents()->GetID(), 1);
    EXPECT_EQ(a->GetID(), 2);
    EXPECT_EQ(b->GetID(), 3);
}

TEST(AllCellTypes, AddedCellTypesAreNumberedWithoutOtherEventsAndTakePaletteColours)
{
    ListFixture f;
    CDataTransfer first = f.Run("AddCellType", {QStringLiteral("CD4 T"), false});
    auto* one = ::FindLiveObject<CZV_CellType>(*first.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetName(), QStringLiteral("CellType1"));
    EXPECT_EQ(one->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4 T"));
    EXPECT_TRUE(one->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
    EXPECT_EQ(one->GetUIntProperty(CZV_CellType::kCellTypeColorKey), f.tree.palette->GetColor(0));
    EXPECT_EQ(one->GetAllCellTypeZones()->GetZoneAt(0)->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey),
              f.tree.palette->GetColor(0));
    EXPECT_EQ(f.Status(), QStringLiteral("Add cell type..."));

    CDataTransfer second = f.Run("AddCellType", {QVariant(), false});
    auto* two = ::FindLiveObject<CZV_CellType>(*second.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetName(), QStringLiteral("CellType2"));
    EXPECT_EQ(two->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CellType2"));
    EXPECT_EQ(two->GetUIntProperty(CZV_CellType::kCellTypeColorKey), f.tree.palette->GetColor(1));
    EXPECT_NE(f.tree.palette->GetColor(0), f.tree.palette->GetColor(1));
}

TEST(AllCellTypes, CancelledEditorRemovesTheNewCellType)
{
    ListFixture f;
    ScriptedPrompts prompts;
    g_editorLog.Reset();
    // The cell type's common properties are edited in their own properties dialog.
    auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog);
    prompts.service->Expect(Answer::DialogResult(0));
    CDataTransfer cancelled = f.Run("AddCellType", {QStringLiteral("Gone")});
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(cancelled.GetArg(CDataTransfer::ReturnName())->toULongLong(), 0u);
    EXPECT_EQ(f.list->GetChildCount(), 1);

    prompts.service->Expect(Answer::DialogResult(1));
    CDataTransfer accepted = f.Run("AddCellType", {QStringLiteral("Kept")});
    CObjectEditorFactory::SetPropertiesDialogCreator(previous);
    auto* kept = ::FindLiveObject<CZV_CellType>(*accepted.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(g_editorLog.edited, kept->GetCommonPropertiesObject());
    EXPECT_EQ(kept->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Kept"));
    EXPECT_EQ(f.list->GetChildCount(), 2);
}

TEST(AllCellTypes, DeleteCellTypeTakesTheNamedOrTheActiveOne)
{
    ListFixture f;
    f.Add(QStringLiteral("CellType1"), 0, 1, true);
    f.Add(QStringLiteral("CellType2"), 0, 1, true);
    f.document->SetActiveCellTypeIndex(1);

    // A name that names no cell type changes nothing.
    f.Run("DeleteCellType", {QStringLiteral("NoSuch")});
    EXPECT_EQ(f.list->GetChildCount(), 3);
    EXPECT_EQ(f.Status(), QStringLiteral("No such cell type found."));

    f.Run("DeleteCellType", {QStringLiteral("CellType2")});
    EXPECT_EQ(f.list->GetChild(QStringLiteral("CellType2")), nullptr);
    EXPECT_EQ(f.Status(), QStringLiteral("Delete celltype..."));

    f.Run("DeleteCellType", {});
    EXPECT_EQ(f.list->GetChild(QStringLiteral("CellType1")), nullptr);
    ASSERT_EQ(f.list->GetChildCount(), 1);

    // Without a target nothing happens.
    f.document->SetActiveCellTypeIndex(5);
    f.Run("DeleteCellType", {});
    EXPECT_EQ(f.list->GetChildCount(), 1);
}

TEST(AllCellTypes, DuplicateAsksAboutLinkingAndCopiesOneStage)
{
    ListFixture f;
    ScriptedPrompts prompts;
    CZV_CellType* source = f.Add(QStringLiteral("CellType1"), 1, 3, true);
    source->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blasts"), CPropertyManager::kSilent);

    // Without the link word the user is asked; Cancel copies nothing.
    prompts.service->Expect(Answer::Button(CPromptService::Cancel));
    f.Run("DuplicateCellType", {QStringLiteral("CellType1")});
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts().front().title, QStringLiteral("Duplicate Cell Type"));
    EXPECT_EQ(prompts.service->Prompts().front().text,
              QStringLiteral("Should the new cell type's selection markers be linked to CellType1?"));
    EXPECT_EQ(f.list->GetChildCount(), 2);

    // With the word, nobody is asked.
    f.tree.root->processor.delayed.clear();
    CDataTransfer made = f.Run("DuplicateCellType", {QStringLiteral("CellType1"), QStringLiteral("link"), false});
    EXPECT_EQ(prompts.service->Prompts().size(), 1);
    auto* copy = ::FindLiveObject<CZV_CellType>(*made.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), QStringLiteral("CellType2"));
    // The copy is told apart by its own unique name.
    EXPECT_EQ(copy->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CellType2"));
    EXPECT_EQ(copy->GetIntProperty(CZV_CellType::kClassificationTypeKey), 1);
    EXPECT_EQ(copy->GetAllCellTypeZones()->GetChildCount(), 1);
    EXPECT_EQ(source->GetAllCellTypeZones()->GetChildCount(), 3);
    EXPECT_EQ(copy->GetUIntProperty(CZV_CellType::kCellTypeColorKey), f.tree.palette->GetColor(1));
    EXPECT_TRUE(f.tree.root->processor.delayed.contains(QStringLiteral("AnalyzeData();")));

    // An unknown name copies nothing, not even the active cell type.
    f.document->SetActiveCellTypeIndex(1);
    CDataTransfer none = f.Run("DuplicateCellType", {QStringLiteral("Nope"), QStringLiteral("Yes"), false});
    EXPECT_EQ(f.list->GetChildCount(), 3);
    EXPECT_EQ(f.Status(), QStringLiteral("No such cell type found."));
    EXPECT_EQ(none.GetArg(CDataTransfer::ReturnName())->toULongLong(), 0u);

    // Without a name the active cell type is the source.
    CDataTransfer active = f.Run("DuplicateCellType", {QVariant(), QStringLiteral("Yes"), false});
    auto* fromActive = ::FindLiveObject<CZV_CellType>(*active.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(fromActive, nullptr);
    EXPECT_EQ(fromActive->GetIntProperty(CZV_CellType::kClassificationTypeKey), 1);
    EXPECT_EQ(fromActive->GetStringProperty(CDumbObject::kUserNameKey), fromActive->GetName());
}

// Whether a value of the copy is tied to the source's value, both ways, and no longer fitted on
// its own.  A tied value is no longer estimated from the closest peak, except that a spread at an
// even point takes its profile's EstimationForSD once its fit status changes.
void ExpectTied(CZV_Value* copied, CZV_Value* original, bool tied, qint32 tiedEstimate, const QString& where)
{
    ASSERT_NE(copied, nullptr) << where.toStdString();
    ASSERT_NE(original, nullptr) << where.toStdString();
    EXPECT_NE(copied, original) << where.toStdString();
    CZV_Relation* forward = copied->FindRelation(original, CZV_Relation::kEqualTo);
    CZV_Relation* backward = original->FindRelation(copied, CZV_Relation::kEqualTo);
    EXPECT_EQ(forward != nullptr, tied) << where.toStdString();
    EXPECT_EQ(backward != nullptr, tied) << where.toStdString();
    if (forward) {
        EXPECT_DOUBLE_EQ(forward->GetDoubleProperty(CZV_Relation::kMultiplierKey), 1.0) << where.toStdString();
        EXPECT_DOUBLE_EQ(forward->GetDoubleProperty(CZV_Relation::kOffsetKey), 0.0) << where.toStdString();
    }
    EXPECT_EQ(copied->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), tied ? tiedEstimate : 1)
        << where.toStdString();
    EXPECT_EQ(copied->GetBoolProperty(CZV_Value::kFitStatusKey), !tied) << where.toStdString();
    // The source keeps its own estimate.
    EXPECT_EQ(original->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), 1) << where.toStdString();
}

void ExpectProfileTied(CZV_CellTypeParameter* copied, CZV_CellTypeParameter* original, bool evenTied)
{
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(copied->GetPointCount(), original->GetPointCount());
    for (qint32 p = 0; p < copied->GetPointCount(); ++p) {
        const bool tied = evenTied && p % 2 == 0;
        const QString where = copied->GetName() + QStringLiteral(" point %1").arg(p);
        const qint32 spreadEstimate = copied->GetBoolProperty(CZV_CellTypeParameter::kEstimationForSDKey) ? 1 : 0;
        ExpectTied(copied->GetDefinitionPointAt(p)->GetParam(), original->GetDefinitionPointAt(p)->GetParam(), tied, 0,
                   where + QStringLiteral(" Param"));
        ExpectTied(copied->GetDefinitionPointAt(p)->GetSD(), original->GetDefinitionPointAt(p)->GetSD(), tied,
                   spreadEstimate, where + QStringLiteral(" SD"));
        // The state is never tied.
        EXPECT_EQ(copied->GetDefinitionPointAt(p)->GetState()->FindRelation(original->GetDefinitionPointAt(p)->GetState(),
                                                                            CZV_Relation::kEqualTo),
                  nullptr);
    }
}

CZV_CellTypeParameter* ProfileAt(CZV_CellType* cellType, qint32 index)
{
    return dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChildAt(index));
}

TEST(AllCellTypes, DuplicateWithLinkTiesEvenPointsOfSelectionMarkersOnly)
{
    ListFixture f;
    CZV_CellType* source = f.Add(QStringLiteral("CellType1"), 0, 1, true);
    f.AddMarker(source, QStringLiteral("CD34"), 1, true, 5);     // selection marker: points 0, 2, 4
    f.AddMarker(source, QStringLiteral("CD45"), 1, false, 3);    // constant, not classifying
    f.AddMarker(source, QStringLiteral("CD38"), 2, true, 4);     // progression
    f.AddMarker(source, QStringLiteral("CD117"), 1, true, 2)     // selection marker: point 0
        ->SetBoolProperty(CZV_CellTypeParameter::kEstimationForSDKey, false, CPropertyManager::kSilent);

    // "Yes" is not the link word: a plain copy.
    CDataTransfer plain = f.Run("DuplicateCellType", {QStringLiteral("CellType1"), QStringLiteral("Yes"), false});
    auto* unlinked = ::FindLiveObject<CZV_CellType>(*plain.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(unlinked, nullptr);
    ASSERT_EQ(unlinked->GetAllCellTypeParameters()->GetChildCount(), 4);
    for (qint32 i = 0; i < 4; ++i)
        ExpectProfileTied(ProfileAt(unlinked, i), ProfileAt(source, i), false);

    // "link" in any case links.
    CDataTransfer made = f.Run("DuplicateCellType", {QStringLiteral("CellType1"), QStringLiteral("link"), false});
    auto* linked = ::FindLiveObject<CZV_CellType>(*made.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(linked, nullptr);
    ASSERT_EQ(linked->GetAllCellTypeParameters()->GetChildCount(), 4);
    ExpectProfileTied(ProfileAt(linked, 0), ProfileAt(source, 0), true);
    ExpectProfileTied(ProfileAt(linked, 1), ProfileAt(source, 1), false);
    ExpectProfileTied(ProfileAt(linked, 2), ProfileAt(source, 2), false);
    ExpectProfileTied(ProfileAt(linked, 3), ProfileAt(source, 3), true);

    // The tie holds: moving the source's value moves the copy's.
    CZV_Value* sourceParam = ProfileAt(source, 0)->GetDefinitionPointAt(2)->GetParam();
    CZV_Value* copiedParam = ProfileAt(linked, 0)->GetDefinitionPointAt(2)->GetParam();
    EXPECT_DOUBLE_EQ(sourceParam->ConstrainValue(42.0, true), 42.0);
    EXPECT_DOUBLE_EQ(copiedParam->GetCurrentValue(), 42.0);
    // The plain copy did not follow.
    EXPECT_DOUBLE_EQ(ProfileAt(unlinked, 0)->GetDefinitionPointAt(2)->GetParam()->GetCurrentValue(), 30.0);

    // Without the word, the user's Yes links.
    ScriptedPrompts prompts;
    prompts.service->Expect(Answer::Button(CPromptService::Yes));
    CDataTransfer asked = f.Run("DuplicateCellType", {QStringLiteral("CellType1"), QVariant(), false});
    EXPECT_EQ(prompts.service->Prompts().size(), 1);
    auto* linkedByAnswer = ::FindLiveObject<CZV_CellType>(*asked.GetArg(CDataTransfer::ReturnName()));
    ASSERT_NE(linkedByAnswer, nullptr);
    ExpectProfileTied(ProfileAt(linkedByAnswer, 0), ProfileAt(source, 0), true);
    ExpectProfileTied(ProfileAt(linkedByAnswer, 1), ProfileAt(source, 1), false);
}

TEST(AllCellTypes, LinkingNeedsEqualProfileAndPointCounts)
{
    ListFixture f;
    CZV_CellType* source = f.Add(QStringLiteral("A"), 0, 1, true);
    CZV_CellType* target = f.Add(QStringLiteral("B"), 0, 1, true);
    f.AddMarker(source, QStringLiteral("CD34"), 1, true, 3);
    f.AddMarker(target, QStringLiteral("CD34"), 1, true, 3);
    f.AddMarker(source, QStringLiteral("CD19"), 1, true, 3);

    // Two profiles against one: nothing is tied.
    EXPECT_EQ(CZV_AllCellTypes::LinkSelectionMarkers(target, source), 0);
    ExpectProfileTied(ProfileAt(target, 0), ProfileAt(source, 0), false);

    // Equal profile counts, but the second pair's point lists differ: only the first pair ties
    // (points 0 and 2, Param and SD).
    f.AddMarker(target, QStringLiteral("CD19"), 1, true, 4);
    EXPECT_EQ(CZV_AllCellTypes::LinkSelectionMarkers(target, source), 4);
    ExpectProfileTied(ProfileAt(target, 0), ProfileAt(source, 0), true);
    for (qint32 p = 0; p < 3; ++p)
        EXPECT_EQ(ProfileAt(target, 1)->GetDefinitionPointAt(p)->GetParam()->FindRelation(
                      ProfileAt(source, 1)->GetDefinitionPointAt(p)->GetParam(), CZV_Relation::kEqualTo),
                  nullptr);

    // Both selection markers are needed, and at least one point.
    CZV_CellType* other = f.Add(QStringLiteral("C"), 0, 1, true);
    CZV_CellType* empty = f.Add(QStringLiteral("D"), 0, 1, true);
    f.AddMarker(other, QStringLiteral("CD34"), 2, true, 3);
    f.AddMarker(empty, QStringLiteral("CD34"), 1, true, 0);
    EXPECT_EQ(CZV_AllCellTypes::LinkSelectionMarkers(other, target), 0);
    EXPECT_EQ(CZV_AllCellTypes::LinkSelectionMarkers(target, other), 0);
    CZV_CellType* emptyToo = f.Add(QStringLiteral("E"), 0, 1, true);
    f.AddMarker(emptyToo, QStringLiteral("CD34"), 1, true, 0);
    EXPECT_EQ(CZV_AllCellTypes::LinkSelectionMarkers(empty, emptyToo), 0);
}

TEST(AllCellTypes, EnableEPsWithoutActiveCellTypeOnlyAnalyses)
{
    ListFixture f;
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    CDumbObject* profile = f.AddProfile(a, QStringLiteral("CD3"), false, true);
    profile->SetIntProperty(CZV_AllCellTypes::kProfileTypeKey, 1, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_AllCellTypes::kMatchStatusKey, true, CPropertyManager::kSilent);
    f.tree.root->processor.submitted.clear();
    f.Run("EnableEPs", {0});
    EXPECT_TRUE(profile->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_EQ(f.tree.root->processor.submitted, QStringList{QStringLiteral("AnalyzeData();")});
    EXPECT_TRUE(f.tree.root->processor.delayed.filter(QStringLiteral("AnalyzeData")).isEmpty());

    // With the active cell type, its profiles that have a profile type follow the flag.
    CDumbObject* untyped = f.AddProfile(a, QStringLiteral("CD4"), false, true);
    untyped->SetBoolProperty(CZV_AllCellTypes::kMatchStatusKey, true, CPropertyManager::kSilent);
    f.document->SetActiveCellTypeIndex(1);
    f.Run("EnableEPs", {false});
    EXPECT_FALSE(profile->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_TRUE(untyped->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_EQ(f.tree.root->processor.submitted.size(), 2);
}

TEST(AllCellTypes, EnableEPsForAllOrOnlyTheActiveCellType)
{
    ListFixture f;
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    CZV_CellType* b = f.Add(QStringLiteral("B"), 1, 1, false);
    CZV_CellTypeParameter* ofA = f.AddMarker(a, QStringLiteral("CD3"), 1, true, 2);
    CZV_CellTypeParameter* ofB = f.AddMarker(b, QStringLiteral("CD19"), 3, false, 2);
    CZV_CellTypeParameter* untyped = f.AddMarker(b, QStringLiteral("CD20"), 0, false, 0);
    for (CZV_CellTypeParameter* profile : {ofA, ofB, untyped})
        profile->SetBoolProperty(CZV_AllCellTypes::kMatchStatusKey, true, CPropertyManager::kSilent);

    // Every cell type, disabled ones too; profiles without a type keep their flag.
    f.tree.root->processor.submitted.clear();
    f.Run("EnableEPs", {false, true});
    EXPECT_FALSE(ofA->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_FALSE(ofB->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_TRUE(untyped->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_EQ(f.tree.root->processor.submitted, QStringList{QStringLiteral("AnalyzeData();")});

    // Without arguments: enable, the active cell type (B) only.
    f.document->SetActiveCellTypeIndex(2);
    ASSERT_EQ(f.document->GetActiveCellType(), b);
    f.Run("EnableEPs", {});
    EXPECT_FALSE(ofA->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_TRUE(ofB->GetBoolProperty(CZV_AllCellTypes::kMatchStatusKey));
    EXPECT_EQ(f.tree.root->processor.submitted.size(), 2);
}

TEST(AllCellTypes, ReorderEditorAcceptedAnalysesLater)
{
    ListFixture f;
    ScriptedPrompts prompts;
    g_editorLog.Reset();
    auto previous = CObjectEditorFactory::SetChildrenEditorCreator(&Make<CStandInChildrenEditor, CEditSmart>);
    prompts.service->Expect(Answer::DialogResult(1));
    f.list->Edit(true, nullptr);
    CObjectEditorFactory::SetChildrenEditorCreator(previous);
    ASSERT_EQ(g_editorLog.made, 1);
    ASSERT_FALSE(prompts.service->Prompts().isEmpty());
    EXPECT_EQ(prompts.service->Prompts().front().title, QStringLiteral("Reorder Cell Types"));

    CStandInChildrenEditor editor(f.list, true, nullptr);
    f.list->SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), CZV_AllCellTypes::kReorderButtons);
    EXPECT_EQ(CZV_AllCellTypes::kReorderButtons, 144u);
    f.tree.root->processor.delayed.clear();
    f.list->OnEditSmartAccepted(&editor);
    EXPECT_EQ(f.tree.root->processor.delayed, QStringList{QStringLiteral("AnalyzeData();")});
}

TEST(AllCellTypes, RequiredMeasurementsNameEachMissingOneOnce)
{
    ListFixture f;
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    CZV_CellType* b = f.Add(QStringLiteral("B"), 0, 1, true);
    f.AddProfile(a, QStringLiteral("CD34"), true, false);
    f.AddProfile(b, QStringLiteral("CD34"), true, false);
    f.AddProfile(b, QStringLiteral("CD117"), true, false);
    f.AddProfile(b, QStringLiteral("CD45"), true, true);    // present
    f.AddProfile(b, QStringLiteral("CD19"), false, false);  // not required

    EXPECT_FALSE(f.list->CheckRequiredMeasurements(false));
    const CInformationUnit* present =
        f.tree.information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("RequiredParametersPresent"));
    const CInformationUnit* state =
        f.tree.information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("RequiredParametersState"));
    ASSERT_NE(present, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(present->GetVariantProperty(CDumbObject::kValueKey).toString(),
              QStringLiteral("No. Missing measurements are CD34,CD117"));
    EXPECT_FALSE(state->GetVariantProperty(CDumbObject::kValueKey).toBool());
}

TEST(AllCellTypes, MissingMeasurementsWithoutFileShowNothingAndRecordNothing)
{
    ListFixture f;
    ScriptedPrompts prompts;
    EXPECT_TRUE(f.list->CheckRequiredMeasurements(true));  // "Other Events" alone: nothing missing
    const auto value = [&f](const char* name) {
        const CInformationUnit* unit =
            f.tree.information->FindUnitInSection(QStringLiteral("General Analysis"), QString::fromLatin1(name));
        return unit ? unit->GetVariantProperty(CDumbObject::kValueKey) : QVariant();
    };
    EXPECT_EQ(value("RequiredParametersPresent").toString(), QStringLiteral("Yes"));
    EXPECT_TRUE(value("RequiredParametersState").toBool());

    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    f.AddProfile(a, QStringLiteral("CD34"), true, false);
    EXPECT_FALSE(f.list->CheckRequiredMeasurements(true));
    EXPECT_TRUE(prompts.service->Windows().isEmpty());
    EXPECT_EQ(value("RequiredParametersPresent").toString(), QStringLiteral("Yes"));
    EXPECT_TRUE(value("RequiredParametersState").toBool());

    // With a loaded file the user is told, and the values are written.
    CSmartListMode* packet = f.document->GetCurrentPacket();
    packet->SetStringProperty(CSmartListMode::kCompleteFileNameKey, QStringLiteral("/data/run 7/Tube12.fcs"),
                              CPropertyManager::kSilent);
    f.document->SetStringProperty(CZV_CellTypeMap::kTemplateNameKey, QStringLiteral("AML Panel"), CPropertyManager::kSilent);
    EXPECT_FALSE(f.list->CheckRequiredMeasurements(true));
    ASSERT_EQ(prompts.service->Windows().size(), 1);
    auto* message = qobject_cast<CTimedMessage*>(prompts.service->Windows().front());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Missing Required Measurements"));
    EXPECT_EQ(message->Text(), QStringLiteral("File: Tube12.fcs\n\nThe following required measurements are missing:\n"
                                              "   * CD34\n\nAML Panel will not analyze this file.\n"));
    EXPECT_EQ(message->SecondsLeft(), 10);
    EXPECT_EQ(value("RequiredParametersPresent").toString(), QStringLiteral("No. Missing measurements are CD34"));
    EXPECT_FALSE(value("RequiredParametersState").toBool());
}

TEST(AllCellTypes, AnyMeasurementLiveLooksProfilesUpInTheDatabase)
{
    ListFixture f;
    EXPECT_FALSE(f.list->AnyMeasurementLive());
    CZV_CellType* a = f.Add(QStringLiteral("A"), 0, 1, true);
    f.AddProfile(a, QStringLiteral("CD3"), false, true, QStringLiteral("FL1 CD3"));
    EXPECT_FALSE(f.list->AnyMeasurementLive());  // no such measurement in the database
    CCommonParameter* entry = f.tree.database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("FL1 CD3"));
    entry->SetBoolProperty(CCommonParameter::kLiveKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(f.list->AnyMeasurementLive());
    entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(f.list->AnyMeasurementLive());
}

TEST(AllCellTypes, MaxClassifyingProfilesCountsOnlyCompetitiveAndNonCompetitive)
{
    ListFixture f;
    const auto classifying = [&f](CZV_CellType* cellType, const QString& name, bool classifies) {
        CDumbObject* profile = f.AddProfile(cellType, name, false, true);
        profile->SetIntProperty(CZV_AllCellTypes::kProfileTypeKey, 1, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_AllCellTypes::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_AllCellTypes::kUseForClassifyingKey, classifies, CPropertyManager::kSilent);
    };
    CZV_CellType* competitive = f.Add(QStringLiteral("A"), 0, 1, true);
    classifying(competitive, QStringLiteral("CD3"), true);
    classifying(competitive, QStringLiteral("CD4"), true);
    classifying(competitive, QStringLiteral("CD8"), false);
    CZV_CellType* selective = f.Add(QStringLiteral("B"), 1, 1, true);
    for (const char* name : {"CD19", "CD20", "CD22"})
        classifying(selective, QString::fromLatin1(name), true);
    CZV_CellType* disabled = f.Add(QStringLiteral("C"), 2, 1, false);
    for (const char* name : {"CD33", "CD13", "CD14"})
        classifying(disabled, QString::fromLatin1(name), true);
    EXPECT_EQ(f.list->GetMaxClassifyingEPCount(), 2);
    disabled->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(f.list->GetMaxClassifyingEPCount(), 3);
}
