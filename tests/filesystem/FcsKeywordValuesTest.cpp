// The keyword list keeps read keywords as plain values and makes the keyword objects only when
// one is asked for: a change made through an object reads back as a value and the reverse, the
// segment and the archive hold the same in either form, deleting works in both, and a copy or a
// script command finds what it found when every keyword was an object.

#include "filesystem/CFCSKeywords.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <tuple>

namespace {

using treetest::CTestRoot;

class FcsKeywordValuesTest : public ::testing::Test
{
protected:
    FcsKeywordValuesTest() { root.AddChild(list); }

    void Read(CFCSKeywords* into, const QByteArray& block)
    {
        QByteArray bytes = block;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(into->Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31));
    }

    CTestRoot root;
    CFCSKeywords* list = new CFCSKeywords();
};

const QByteArray kSegment = "/$PAR/2/$P1N/FSC-A/$P2N/SSC-A/NOTE/a//b/";

TEST_F(FcsKeywordValuesTest, ReadingAndValueAccessMakeNoObjects)
{
    Read(list, kSegment);
    EXPECT_FALSE(list->HasKeywordObjects());
    EXPECT_EQ(list->GetKeywordCount(), 6);
    EXPECT_TRUE(list->HasKeyword(QStringLiteral("$p1n")));
    EXPECT_FALSE(list->HasKeyword(QStringLiteral("$P3N")));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("note")), QStringLiteral("a/b"));
    EXPECT_EQ(list->GetKeywordNames(),
              (QStringList{"FCS_READ_STATUS", "FCS_READ_WARNING", "$PAR", "$P1N", "$P2N", "NOTE"}));
    list->SetKeywordValue(QStringLiteral("$FIL"), QStringLiteral("x.fcs"), false, true);
    list->RemoveKeyword(QStringLiteral("$P2N"));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("NOTE")), QStringLiteral("a/b")) << "the index follows a removal";
    EXPECT_EQ(list->GetSegmentBytes(), QByteArray("/$PAR/2/$P1N/FSC-A/NOTE/a//b/$FIL/x.fcs/"));
    EXPECT_FALSE(list->HasKeywordObjects());
    EXPECT_TRUE(list->AreChildrenPending()) << "no child exists before one is asked for";
}

// The same list read twice, one kept as values and one turned into objects, must answer alike
// through every road, and after changes made from either side.
TEST_F(FcsKeywordValuesTest, ObjectsAndValuesAnswerAlike)
{
    auto* other = new CFCSKeywords(QStringLiteral("Other"), QString());
    root.AddChild(other);
    Read(list, kSegment);
    Read(other, kSegment);

    CKeyword* status = other->FindKeyword(QStringLiteral("FCS_READ_STATUS"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(other->HasKeywordObjects());
    EXPECT_FALSE(status->IsNative());
    EXPECT_FALSE(status->IsIncludedInExport());
    EXPECT_EQ(other->GetKeywordNames(), list->GetKeywordNames());
    EXPECT_EQ(other->GetSegmentBytes(), list->GetSegmentBytes());

    // Changed through the object, read back as a value.
    CKeyword* note = other->FindKeyword(QStringLiteral("note"));
    note->SetValue(QStringLiteral("changed"));
    note->SetStringProperty(CKeyword::kKWValueKey, QStringLiteral("by property"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(other->GetKeywordValue(QStringLiteral("NOTE")), QStringLiteral("by property"));
    note->SetFlags(true, false);
    EXPECT_FALSE(other->GetSegmentBytes().contains("NOTE"));

    // Changed as a value, seen by the object, and the object stays the keyword.
    other->SetKeywordValue(QStringLiteral("$P1N"), QStringLiteral("FL1-A"), true, true);
    EXPECT_EQ(other->FindKeyword(QStringLiteral("$P1N"))->GetValue(), QStringLiteral("FL1-A"));
    other->SetKeywordValue(QStringLiteral("$NEW"), QString(), false, true);
    const CKeyword* made = other->FindKeyword(QStringLiteral("$NEW"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue(), QStringLiteral(" "));
    EXPECT_FALSE(made->IsNative());
    EXPECT_EQ(made->GetParent(), other);

    // The same changes on the value list give the same segment.
    list->SetKeywordValue(QStringLiteral("NOTE"), QStringLiteral("by property"), true, false);
    list->SetKeywordValue(QStringLiteral("$P1N"), QStringLiteral("FL1-A"), true, true);
    list->SetKeywordValue(QStringLiteral("$NEW"), QString(), false, true);
    EXPECT_EQ(list->GetSegmentBytes(), other->GetSegmentBytes());
    EXPECT_EQ(list->GetKeywordNames(), other->GetKeywordNames());

    // A value changed before the objects are made is what the object holds.
    const CKeyword* noteObject = list->FindKeyword(QStringLiteral("NOTE"));
    ASSERT_NE(noteObject, nullptr);
    EXPECT_EQ(noteObject->GetValue(), QStringLiteral("by property"));
    EXPECT_TRUE(noteObject->IsNative());
    EXPECT_FALSE(noteObject->IsIncludedInExport());
    EXPECT_EQ(list->GetSegmentBytes(), other->GetSegmentBytes());
}

// Asking for the children makes every keyword an object, in list order; Clear goes back to values.
TEST_F(FcsKeywordValuesTest, ChildrenAreTheKeywordsInListOrder)
{
    Read(list, kSegment);
    list->SetKeywordValue(QStringLiteral("$PAR"), QStringLiteral("3"), true, true);
    const QStringList names = list->GetKeywordNames();
    QStringList children;
    QStringList values;
    for (CDumbObject* child : list->GetChildren()) {
        const auto* keyword = dynamic_cast<const CKeyword*>(child);
        ASSERT_NE(keyword, nullptr);
        children << keyword->GetKeywordName();
        values << keyword->GetValue();
    }
    EXPECT_EQ(children, names);
    EXPECT_EQ(values, (QStringList{"OK", "None", "3", "FSC-A", "SSC-A", "a/b"}));
    EXPECT_EQ(list->GetChildCount(), 6);

    const QList<CDumbObject*> objects = list->CSmartObject::GetChildren();
    list->Clear();
    for (const CDumbObject* object : objects)
        EXPECT_FALSE(IsLiveObject(object));
    Read(list, "/A/1/");
    EXPECT_FALSE(list->HasKeywordObjects());
    EXPECT_EQ(list->GetKeywordNames(), (QStringList{"FCS_READ_STATUS", "FCS_READ_WARNING", "A"}));
}

TEST_F(FcsKeywordValuesTest, DeletingAKeywordInEitherForm)
{
    Read(list, kSegment);
    list->RemoveKeyword(QStringLiteral("$p1n"));
    EXPECT_FALSE(list->HasKeyword(QStringLiteral("$P1N")));
    EXPECT_EQ(list->FindKeyword(QStringLiteral("$P1N")), nullptr);

    // An object deleted through the tree, or destroyed, takes its keyword with it.
    ASSERT_TRUE(list->DeleteChild(list->FindKeyword(QStringLiteral("$P2N")), false, false));
    EXPECT_FALSE(list->HasKeyword(QStringLiteral("$P2N")));
    delete list->FindKeyword(QStringLiteral("NOTE"));
    EXPECT_FALSE(list->HasKeyword(QStringLiteral("NOTE")));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("NOTE"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(list->GetKeywordCount(), 3);
    EXPECT_EQ(list->GetSegmentBytes(), QByteArray("/$PAR/2/"));
    list->RemoveKeyword(QStringLiteral("$PAR"));
    EXPECT_EQ(list->GetSegmentBytes(), QByteArray("/"));
}

// A save writes keyword objects, whichever form the list had; loaded back it reads the same.
TEST_F(FcsKeywordValuesTest, SavedAfterChangesFromBothSides)
{
    Read(list, kSegment);
    list->SetKeywordValue(QStringLiteral("NOTE"), QStringLiteral("value side"), true, true);
    const QByteArray valuesSegment = list->GetSegmentBytes();
    const QByteArray saved = archivetest::SaveBytes(list);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(list->GetSegmentBytes(), valuesSegment);

    list->FindKeyword(QStringLiteral("$P2N"))->SetValue(QStringLiteral("object side"));
    const QByteArray savedAgain = archivetest::SaveBytes(list);

    for (const auto& [bytes, note, p2n] : {std::tuple{saved, "value side", "SSC-A"},
                                          std::tuple{savedAgain, "value side", "object side"}}) {
        CTestRoot otherRoot;
        auto* loaded = new CFCSKeywords(QStringLiteral("Loaded"), QString());
        otherRoot.AddChild(loaded);
        ASSERT_EQ(archivetest::LoadBytes(loaded, bytes), 0);
        EXPECT_EQ(loaded->GetKeywordNames(), list->GetKeywordNames());
        EXPECT_EQ(loaded->GetKeywordValue(QStringLiteral("NOTE")), QString::fromLatin1(note));
        EXPECT_EQ(loaded->GetKeywordValue(QStringLiteral("$P2N")), QString::fromLatin1(p2n));
        EXPECT_FALSE(loaded->FindKeyword(QStringLiteral("FCS_READ_STATUS"))->IsIncludedInExport());
    }
}

// A copy of a value list holds the values; one of an object list, objects.
TEST_F(FcsKeywordValuesTest, CopiesKeepTheKeywords)
{
    Read(list, kSegment);
    CFCSKeywords copy;
    copy.CopyFrom(list);
    EXPECT_EQ(copy.GetKeywordNames(), list->GetKeywordNames());
    EXPECT_EQ(copy.GetSegmentBytes(), list->GetSegmentBytes());
    list->FindKeyword(QStringLiteral("NOTE"))->SetValue(QStringLiteral("object"));
    CFCSKeywords second;
    second.CopyFrom(list);
    EXPECT_EQ(second.GetKeywordValue(QStringLiteral("NOTE")), QStringLiteral("object"));
    EXPECT_EQ(copy.GetKeywordValue(QStringLiteral("NOTE")), QStringLiteral("a/b")) << "the copies are apart";
}

// A script asking the list for a child finds the keyword although no object existed before.
TEST_F(FcsKeywordValuesTest, ScriptCommandsFindKeywordChildren)
{
    Read(list, kSegment);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("$P1N"));
    CActionManager::ExecuteAction(list, QStringLiteral("CSmartObject"), QStringLiteral("GetChild"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess) << packet.m_errorMessage.toStdString();
    const CKeyword* found = list->FindKeyword(QStringLiteral("$P1N"));
    ASSERT_NE(found, nullptr);
    const QVariant* address = packet.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(list->ResolveChild(*address), found);

    CDataTransfer missing;
    missing.SetArg(CDataTransfer::ArgName(1), QStringLiteral("$P9N"));
    CActionManager::ExecuteAction(list, QStringLiteral("CSmartObject"), QStringLiteral("GetChild"), &missing);
    EXPECT_NE(missing.m_errorCode, CDataTransfer::kSuccess);
}

// Every look-up of the tree, reached through the plain tree object and from above the list, finds
// a keyword of a freshly read list: nothing has made the keyword objects before it asks.
TEST_F(FcsKeywordValuesTest, EveryTreeLookupFindsAKeywordOfAFreshList)
{
    using Find = std::function<CDumbObject*(const CSmartObject& root, const CSmartObject& list)>;
    const auto one = [](const QList<CDumbObject*>& found) { return found.size() == 1 ? found.first() : nullptr; };
    const std::pair<const char*, Find> roads[] = {
        {"GetChild", [](const CSmartObject&, const CSmartObject& l) { return l.GetChild(QStringLiteral("$P2N")); }},
        {"FindChildIgnoringCase",
         [](const CSmartObject&, const CSmartObject& l) { return l.FindChildIgnoringCase(QStringLiteral("$p2n")); }},
        {"FindChildRecursive by index",
         [](const CSmartObject& r, const CSmartObject&) { return r.FindChildRecursive(QStringLiteral("$P2N"), true, true); }},
        {"FindChildRecursive ignoring case",
         [](const CSmartObject& r, const CSmartObject&) { return r.FindChildRecursive(QStringLiteral("$p2n"), true, false); }},
        {"FindObjectUsingPath",
         [](const CSmartObject& r, const CSmartObject&) { return r.FindObjectUsingPath(QStringLiteral("Keywords/$P2N")); }},
        {"FindChildByPropertyValue",
         [](const CSmartObject& r, const CSmartObject&) {
             return r.FindChildByPropertyValue(CKeyword::kKWValueKey, QStringLiteral("SSC-A"), true);
         }},
        {"CollectMatchingDescendants",
         [one](const CSmartObject& r, const CSmartObject&) {
             QList<CDumbObject*> found;
             r.CollectMatchingDescendants(found, QStringLiteral("CKeyword"), QStringLiteral("$P2?"));
             return one(found);
         }},
        {"CollectMatchingDescendants of a base class",
         [](const CSmartObject& r, const CSmartObject&) {
             QList<CDumbObject*> found;
             r.CollectMatchingDescendants(found, QStringLiteral("CDumbObject"), QStringLiteral("$P2N"));
             return found.value(0, nullptr);
         }},
        {"FindChildByClassName",
         [](const CSmartObject&, const CSmartObject& l) { return l.FindChildByClassName(QStringLiteral("CKeyword")); }},
        {"GetChildAt", [](const CSmartObject&, const CSmartObject& l) { return l.GetChildAt(4); }},
        {"GetChildren",
         [](const CSmartObject&, const CSmartObject& l) { return l.GetChildren().value(4, nullptr); }},
    };
    for (const auto& [road, find] : roads) {
        SCOPED_TRACE(road);
        CTestRoot fresh;
        auto* keywords = new CFCSKeywords();
        fresh.AddChild(keywords);
        Read(keywords, kSegment);
        ASSERT_FALSE(keywords->HasKeywordObjects());
        const CSmartObject& asTree = *keywords;
        CDumbObject* found = find(fresh, asTree);
        EXPECT_TRUE(keywords->HasKeywordObjects());
        ASSERT_NE(found, nullptr);
        if (std::string_view(road) == "FindChildByClassName")
            EXPECT_EQ(found, keywords->GetChildAt(0)) << "the first keyword";
        else
            EXPECT_EQ(found, keywords->FindKeyword(QStringLiteral("$P2N")));
        EXPECT_EQ(asTree.GetChildCount(), 6);
    }
}

// A script resolving a path from the root through the list finds the keyword, and one finding a
// missing keyword still fails.
TEST_F(FcsKeywordValuesTest, AScriptPathReachesAKeywordOfAFreshList)
{
    Read(list, kSegment);
    for (const auto& [path, exists] : {std::pair{"Keywords/$P1N", true}, std::pair{"Keywords/$P9N", false}}) {
        SCOPED_TRACE(path);
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), QString::fromLatin1(path));
        CActionManager::ExecuteAction(&root, QStringLiteral("CSmartObject"), QStringLiteral("FindObjectUsingPath"),
                                      &packet);
        const QVariant* address = packet.GetArg(CDataTransfer::ReturnName());
        ASSERT_NE(address, nullptr);
        if (exists) {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess) << packet.m_errorMessage.toStdString();
            EXPECT_EQ(FindLiveObject<CKeyword>(*address), list->FindKeyword(QStringLiteral("$P1N")));
        } else {
            EXPECT_NE(packet.m_errorCode, CDataTransfer::kSuccess);
            EXPECT_EQ(FindLiveObject<CDumbObject>(*address), nullptr);
        }
    }
}

// Lists whose keywords nobody asks for make none: not when they join a tree, not when a look-up
// ends in another list or at the parent, and not when they go.
TEST_F(FcsKeywordValuesTest, AListNobodyAsksMakesNoKeywordObjects)
{
    Read(list, kSegment);
    auto* other = new CFCSKeywords(QStringLiteral("Other"), QString());
    Read(other, kSegment);
    const qsizetype objects = CActionManager::InstanceCount();
    root.AddChild(other);
    EXPECT_EQ(root.GetChild(QStringLiteral("Other")), other);
    EXPECT_EQ(root.FindObjectUsingPath(QStringLiteral("Keywords/$P1N"))->GetParent(), list);
    EXPECT_TRUE(other->AreChildrenPending());
    EXPECT_FALSE(other->HasKeywordObjects());
    EXPECT_EQ(CActionManager::InstanceCount(), objects + 6) << "only the keywords of the list looked into";
    // A search by a class no keyword is passes over the lists' keywords without making them.
    QList<CDumbObject*> lists;
    EXPECT_TRUE(root.CollectMatchingDescendants(lists, QStringLiteral("CFCSKeywords")));
    EXPECT_EQ(lists, (QList<CDumbObject*>{list, other}));
    EXPECT_EQ(root.FindChildByClassName(QStringLiteral("CFCSDataSet")), nullptr);
    // So does a look-up of a name no keyword bears, recursive or not, by index or letter case aside.
    EXPECT_EQ(root.FindChildRecursive(QStringLiteral("Nowhere"), true, true), nullptr);
    EXPECT_EQ(root.FindChildRecursive(QStringLiteral("nowhere"), true, false), nullptr);
    EXPECT_EQ(other->GetChild(QStringLiteral("$P3N")), nullptr);
    EXPECT_TRUE(other->AreChildrenPending());
    EXPECT_EQ(CActionManager::InstanceCount(), objects + 6);

    auto* unread = new CFCSKeywords(QStringLiteral("Unread"), QString());
    root.AddChild(unread);
    EXPECT_FALSE(unread->AreChildrenPending()) << "nothing to make";
    EXPECT_EQ(root.FindChildRecursive(QStringLiteral("Nowhere"), false, true), nullptr);
    EXPECT_EQ(unread->GetChildCount(), 0);
    EXPECT_FALSE(unread->HasKeywordObjects()) << "an empty list stays a value list";

    // The unread list came, the other list goes: no keyword of it was made on the way out.
    ASSERT_TRUE(root.DeleteChild(other, false, false));
    EXPECT_EQ(CActionManager::InstanceCount(), objects + 6);
}

}  // namespace

// The File Info page shows the keyword list as a table: every column has a heading a user reads,
// never a bare key name.
TEST_F(FcsKeywordValuesTest, EveryColumnOfTheKeywordTableHasAHeading)
{
    QStringList headings;
    for (const CShowPropertyItem* column : list->GetShownProperties()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(column->propertyId);
        QString heading = column->caption;
        if (heading.isEmpty() && descriptor)
            heading = !descriptor->alias.isEmpty() ? descriptor->alias : descriptor->keyName;
        headings << heading;
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Keyword Name"), QStringLiteral("Value"), QStringLiteral("Native"),
                                     QStringLiteral("Description")}));
}
