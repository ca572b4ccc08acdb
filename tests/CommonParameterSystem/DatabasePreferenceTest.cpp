// The database's default measurement name among the preferences of the section "FCS Files".

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"

#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabasePreference, DefaultMeasurementNameIsAPreferenceOfFcsFiles)
{
    preftest::CPreferencesFixture prefs({CAllCommonParameters::kParamNamePreferenceKey});
    auto* database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
    database->SetRememberActive(false);
    prefs.root->AddChild(database);
    CConfigurationSection* section = prefs.Section(QStringLiteral("FCS Files"));
    ASSERT_NE(section, nullptr);
    // The preference names the short name: a new entry from FCS names takes it.
    section->SetIntProperty(CAllCommonParameters::kParamNamePreferenceKey, CAllCommonParameters::kShortName,
                            CPropertyManager::kNotifyAlways);
    EXPECT_EQ(database->GetIntProperty(CAllCommonParameters::kParamNamePreferenceKey), CAllCommonParameters::kShortName);
    CCommonParameter* entry = database->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FL1-A"));
}

}  // namespace
