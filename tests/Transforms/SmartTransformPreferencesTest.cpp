// The display transform's defaults as preferences of the section "Transformations".

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CEditPropertyItem.h"

#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace {

using K = CSmartTransform;

const std::initializer_list<qint32> kPreferenceKeys = {K::kPreferredTransformKey,   K::kCalculateNumDecadesKey,
                                                       K::kAutoBKey,                K::kMinLinearOptionKey,
                                                       K::kAutoMinVisibleAreaKey,   K::kNegativePercentKey};

class SmartTransformPreferences : public ::testing::Test
{
protected:
    preftest::CPreferencesFixture prefs{kPreferenceKeys};
};

TEST_F(SmartTransformPreferences, AttachedTransformRegistersItsSixPreferencesInOrder)
{
    auto* transform = new CSmartTransform(QStringLiteral("T"), 0, 10000, 100, 0, 1);
    prefs.root->AddChild(transform);

    CConfigurationSection* section = prefs.Section(QStringLiteral("Transformations"));
    ASSERT_NE(section, nullptr);
    QList<qint32> shown;
    for (const CEditPropertyItem* item : section->GetPropertyItems())
        shown.append(item->propertyId);
    EXPECT_EQ(shown, QList<qint32>(kPreferenceKeys));
    for (const qint32 key : kPreferenceKeys) {
        SCOPED_TRACE(key);
        const CConfigurationItem* item = section->FindItem(key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetClassNames(), QStringList{QStringLiteral("CSmartTransform")});
        EXPECT_EQ(section->GetPropertyValue(key), transform->GetPropertyValue(key));
    }
    // The captions are the transform's own.
    EXPECT_EQ(section->FindPropertyItem(K::kNegativePercentKey)->name, QStringLiteral("Percent of Max Linear"));
    EXPECT_EQ(section->FindPropertyItem(K::kPreferredTransformKey)->name, QStringLiteral("Transform"));
}

TEST_F(SmartTransformPreferences, ChangedPreferenceReachesTransformsAsAnEdit)
{
    auto* transform = new CSmartTransform(QStringLiteral("T"), 0, 10000, 100, 0, 1);
    prefs.root->AddChild(transform);
    ASSERT_EQ(transform->GetIntProperty(K::kMinLinearOptionKey), K::kPercentOfMaxLinear);
    CConfigurationSection* section = prefs.Section(QStringLiteral("Transformations"));
    ASSERT_NE(section, nullptr);

    // Arriving as a user's edit, the new percent also moves the minimum.
    section->SetDoubleProperty(K::kNegativePercentKey, 5.0, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(K::kNegativePercentKey), 5.0);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(K::kMinLinearRangeKey), -500.0);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(K::kLowLinearRangeKey), -500.0);

    section->SetIntProperty(K::kPreferredTransformKey, 2, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(transform->GetIntProperty(K::kPreferredTransformKey), 2);
    // Transforms made later start with the preference.
    CSmartTransform later;
    EXPECT_EQ(later.GetIntProperty(K::kPreferredTransformKey), 2);
}

TEST_F(SmartTransformPreferences, StoredPreferenceIsTakenAtRegistration)
{
    // A section value read from the preferences file, before any transform registered.
    CConfigurationSection* section = prefs.configuration->GetSection(QStringLiteral("Transformations"));
    section->SetBoolProperty(K::kCalculateNumDecadesKey, false, CPropertyManager::kSilent);
    auto* transform = new CSmartTransform(QStringLiteral("T"), 0, 10000, 100, 0, 1);
    prefs.root->AddChild(transform);
    EXPECT_FALSE(transform->GetBoolProperty(K::kCalculateNumDecadesKey));
}

TEST_F(SmartTransformPreferences, TransformOutsideTheTreeRegistersNothing)
{
    CSmartTransform loose(QStringLiteral("Loose"), 0, 10000, 100, 0, 1);
    loose.CreateAllCommunications();
    EXPECT_EQ(prefs.Section(QStringLiteral("Transformations")), nullptr);
}

}  // namespace
