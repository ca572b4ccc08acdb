#include "Data/CParamInfo.h"
#include "Data/CPointF.h"
#include "SmartSystem/CTimer.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PointF, CoordinatesGoIntoThePropertiesAndBack)
{
    CPointF saved;
    saved.x = 1.5;
    saved.y = -2.0;
    saved.StoreCoordinatesInProperties();
    EXPECT_DOUBLE_EQ(saved.GetDoubleProperty(CPointF::kDX), 1.5);
    EXPECT_DOUBLE_EQ(saved.GetDoubleProperty(CPointF::kDY), -2.0);

    // What a reader finds: the properties only; the members follow them.
    CPointF read;
    read.SetDoubleProperty(CPointF::kDX, saved.GetDoubleProperty(CPointF::kDX), CPropertyManager::kNotifyLoaded);
    read.SetDoubleProperty(CPointF::kDY, saved.GetDoubleProperty(CPointF::kDY), CPropertyManager::kNotifyLoaded);
    EXPECT_DOUBLE_EQ(read.x, 0.0);
    read.TakeCoordinatesFromProperties();
    EXPECT_DOUBLE_EQ(read.x, 1.5);
    EXPECT_DOUBLE_EQ(read.y, -2.0);
}

TEST(PointF, ArchiveRoundTripStoresTheMembersNotStaleProperties)
{
    CPointF saved;
    saved.x = 1.5;
    saved.y = -2.0;
    // Values left in the properties from earlier are overwritten by the members when saving.
    saved.SetDoubleProperty(CPointF::kDX, 9.0, CPropertyManager::kSilent);
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CPointF read;
        read.x = 4.0;
        ASSERT_EQ(archivetest::RoundTrip(&saved, &read, format), 0);
        EXPECT_DOUBLE_EQ(read.x, 1.5);
        EXPECT_DOUBLE_EQ(read.y, -2.0);
        EXPECT_DOUBLE_EQ(read.GetDoubleProperty(CPointF::kDX), 1.5);
        EXPECT_DOUBLE_EQ(read.GetDoubleProperty(CPointF::kDY), -2.0);
    }
}

TEST(PointF, CopyPointTakesPropertiesLinkAndMembers)
{
    CDumbObject target(QStringLiteral("Target"), QStringLiteral("linked to"));
    CPointF source;
    source.x = 3.25;
    source.y = 7.0;
    source.SetDoubleProperty(CPointF::kDX, 9.0, CPropertyManager::kSilent);
    source.SetLinkedObject(&target);
    CPointF copy;
    copy.SetDoubleProperty(CPointF::kDY, 5.0, CPropertyManager::kSilent);
    copy.CopyPoint(source);
    EXPECT_DOUBLE_EQ(copy.x, 3.25);
    EXPECT_DOUBLE_EQ(copy.y, 7.0);
    EXPECT_DOUBLE_EQ(copy.GetDoubleProperty(CPointF::kDX), 9.0);
    // A value that only the copy held goes, as in every object copy.
    EXPECT_FALSE(copy.HasProperty(CPointF::kDY));
    EXPECT_EQ(copy.GetLinkTarget(), &target);
    EXPECT_EQ(copy.GetDescription(), QStringLiteral("linked to"));
}

TEST(ParamInfo, NameAndDescriptionAtConstruction)
{
    const CParamInfo info(QStringLiteral("FL1-H"), QStringLiteral("Green fluorescence"));
    EXPECT_EQ(info.GetName(), QStringLiteral("FL1-H"));
    EXPECT_EQ(info.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FL1-H"));
    EXPECT_EQ(info.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Green fluorescence"));
    // The measurement's own name is a property of its own, not the object's name.
    EXPECT_EQ(info.GetStringProperty(CParamInfo::kParamName), QStringLiteral("Name"));
}

TEST(PersistedValues, ClassesAreRegisteredWithTheirKeysAndDefaults)
{
    for (const char* name : {"CPointF", "CParamInfo", "CTimer"}) {
        std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(zv::ClassIdOf(name)));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetClassName(), QString::fromLatin1(name));
        // Scriptable objects of the tree, with a class version of their own.
        const auto* object = dynamic_cast<const CDumbObject*>(made.get());
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(zv::ClassIdOf(name), CDumbObject::s_classId)) << name;
        EXPECT_EQ(object->GetClassVersion(), 0) << name;
    }

    struct Key
    {
        const char* name;
        qint32 typeCode;
        QVariant defaultValue;
    };
    const std::vector<Key> keys = {
        {"dX", PropertyType::Real, 0.0},
        {"dY", PropertyType::Real, 0.0},
        {"ParamName", PropertyType::Text, QStringLiteral("Name")},
        {"TransformType", PropertyType::Choice, 4},
        {"LogDecades", PropertyType::Real, 4.0},
        {"LowLinearBoundary", PropertyType::Real, 0.0},
        {"HighLinearBoundary", PropertyType::Real, 1.0},
        {"DynamicRange", PropertyType::Real, 0.0},
        {"Intercept", PropertyType::Real, 0.0},
        {"QuantitationOn", PropertyType::Switch, false},
        {"QuantitationUnit", PropertyType::Text, QStringLiteral("Molecules Per Cell")},
        {"TimerSpeed", PropertyType::Integer, 100},
    };
    const CParamInfo info;
    for (const Key& key : keys) {
        const CPropertyRegisterItem* descriptor =
            CPropertyManager::FindPropertyDescriptor(CPropertyManager::KeyNameToId(QString::fromLatin1(key.name)));
        ASSERT_NE(descriptor, nullptr) << key.name;
        EXPECT_EQ(descriptor->typeCode, key.typeCode) << key.name;
        EXPECT_EQ(descriptor->defaultValue, key.defaultValue) << key.name;
    }
    EXPECT_EQ(info.GetStringProperty(CParamInfo::kQuantitationUnit), QStringLiteral("Molecules Per Cell"));
    EXPECT_EQ(info.GetIntProperty(CParamInfo::kTransformType), 4);
}

}  // namespace
