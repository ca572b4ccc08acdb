// The measurements a model needs that the open file does not hold live.

#include "DocumentTestTree.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <gtest/gtest.h>

using doctest::DocumentTree;

namespace {

// A database entry of that name, shown to the user as "<name> user", live or not.
void AddEntry(DocumentTree& tree, const QString& name, bool live)
{
    CCommonParameter* entry = tree.database->FindOrCreateParameter(name, name);
    ASSERT_NE(entry, nullptr);
    entry->SetStringProperty(CDumbObject::kUserNameKey, name + QStringLiteral(" user"), CPropertyManager::kSilent);
    entry->SetBoolProperty(CCommonParameter::kLiveKey, live, CPropertyManager::kSilent);
}

CZV_CellTypeParameter* Profile(CZV_CellType* cellType, const QString& measurement)
{
    return DocumentTree::AddProfile(cellType, measurement, 2, {{0, 0, 1}});
}

// What the document answers the method manager after a file was opened: the count of the
// required measurements missing, or -1 when it does not answer.
int MissingCountAnswered(DocumentTree& tree)
{
    constexpr qint64 kMissingMeasurementsRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_MethodManager")) + 1;
    CDataTransfer packet;
    if (!tree.document->ProcessRequest(nullptr, kMissingMeasurementsRequest, &packet))
        return -1;
    const QVariant* count = packet.GetArg(CDataTransfer::ReturnName());
    return count ? count->toInt() : -1;
}

}  // namespace

TEST(MissingMeasurements, EnabledProfilesWhoseEntryIsNotLive)
{
    DocumentTree tree;
    AddEntry(tree, QStringLiteral("FL1"), false);
    AddEntry(tree, QStringLiteral("FL2"), true);
    AddEntry(tree, QStringLiteral("FL3"), false);
    AddEntry(tree, QStringLiteral("FL5"), false);

    CZV_CellType* a = tree.AddCellType(QStringLiteral("A"));
    CZV_CellType* b = tree.AddCellType(QStringLiteral("B"));
    CZV_CellType* c = tree.AddCellType(QStringLiteral("C"));
    ASSERT_TRUE(a && b && c);
    b->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);

    CZV_CellTypeParameter* required = Profile(a, QStringLiteral("FL1"));  // missing
    Profile(a, QStringLiteral("FL2"));                                     // live: present
    Profile(a, QStringLiteral("FL3"))
        ->SetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    Profile(a, QStringLiteral("FL4"));  // no entry at all
    Profile(b, QStringLiteral("FL5"));  // its cell type is off
    Profile(c, QStringLiteral("FL1"));  // the same measurement again, in another profile
    for (CZV_CellType* cellType : {a, c}) {
        for (CZV_CellTypeParameter* profile : cellType->GetProfiles())
            profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, false, CPropertyManager::kSilent);
    }
    required->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, true, CPropertyManager::kSilent);

    EXPECT_EQ(tree.document->GetMissingMeasurements(false), (QStringList{"FL1 user", "FL1 user"}));
    EXPECT_EQ(tree.document->GetMissingMeasurements(true), (QStringList{"FL1 user"}));
    EXPECT_EQ(MissingCountAnswered(tree), 1);

    // Once the file brings it, nothing is missing.
    tree.database->FindOrCreateParameter(QStringLiteral("FL1"), QStringLiteral("FL1"))
        ->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(tree.document->GetMissingMeasurements(false).isEmpty());
    EXPECT_EQ(MissingCountAnswered(tree), 0);
}
