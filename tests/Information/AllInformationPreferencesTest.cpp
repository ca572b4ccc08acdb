// The information collection's precision as a preference of the section "General".

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"

#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 kDecimals = CAllInformation::kInfoNumDecimalsKey;

CAllInformation* NewCollection()
{
    return new CAllInformation(QStringLiteral("All Information"), QStringLiteral("All information"));
}

TEST(AllInformationPreferences, PrecisionIsAPreferenceAndItsChangesReachTheCollection)
{
    preftest::CPreferencesFixture prefs{kDecimals};
    CAllInformation* info = NewCollection();
    prefs.root->AddChild(info);
    CConfigurationSection* general = prefs.Section(QStringLiteral("General"));
    ASSERT_NE(general, nullptr);
    const CConfigurationItem* item = general->FindItem(kDecimals);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetClassNames(), QStringList{QStringLiteral("CAllInformation")});
    ASSERT_NE(general->FindPropertyItem(kDecimals), nullptr);
    EXPECT_EQ(general->FindPropertyItem(kDecimals)->name, QStringLiteral("Precision"));
    EXPECT_EQ(general->GetIntProperty(kDecimals), 2);

    info->AddInformation(QStringLiteral("Mean"), 12.3456, QStringLiteral("Stats"), QString());
    general->SetIntProperty(kDecimals, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(info->GetIntProperty(kDecimals), 3);
    EXPECT_EQ(info->InterpretKeywords(QStringLiteral("[Mean]")), QStringLiteral("12.346"));
}

TEST(AllInformationPreferences, RestoredPrecisionIsPushedIntoTheCollection)
{
    preftest::CPreferencesFixture prefs{kDecimals};
    // The section as the preferences file left it, before the collection registered.
    prefs.configuration->GetSection(QStringLiteral("General"))->SetIntProperty(kDecimals, 4, CPropertyManager::kSilent);
    CAllInformation* info = NewCollection();
    prefs.root->AddChild(info);
    EXPECT_EQ(info->GetIntProperty(kDecimals), 4);
    info->AddInformation(QStringLiteral("Mean"), 12.3456, QStringLiteral("Stats"), QString());
    EXPECT_EQ(info->InterpretKeywords(QStringLiteral("[Mean]")), QStringLiteral("12.3456"));
}

TEST(AllInformationPreferences, WithoutConfigurationTheCollectionKeepsItsOwnPrecision)
{
    treetest::CTestRoot root;
    CAllInformation* info = NewCollection();
    info->SetIntProperty(kDecimals, 6, CPropertyManager::kSilent);
    root.AddChild(info);
    EXPECT_EQ(info->GetIntProperty(kDecimals), 6);
}

}  // namespace
