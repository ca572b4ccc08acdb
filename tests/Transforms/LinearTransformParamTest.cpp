// The display settings bag of first-version documents.

#include "Transforms/CLinearTransformParam.h"
#include "Transforms/CSmartTransform.h"

#include <gtest/gtest.h>

namespace {

TEST(LinearTransformParam, NewBagHasTheTransformDefaultsAndCannotBeDeleted)
{
    const CLinearTransformParam bag(QStringLiteral("Linear Transform"));
    EXPECT_EQ(bag.GetName(), QStringLiteral("Linear Transform"));
    EXPECT_EQ(bag.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(bag.GetIntProperty(CSmartTransform::kTransformTypeKey), 4);
    EXPECT_DOUBLE_EQ(bag.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 10000.0);
    EXPECT_DOUBLE_EQ(bag.GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), 100.0);
    EXPECT_DOUBLE_EQ(bag.GetDoubleProperty(CSmartTransform::kNegativePercentKey), 0.1);
    EXPECT_DOUBLE_EQ(bag.GetDoubleProperty(CLinearTransformParam::kNormalizationFactorKey), 1.0);
    EXPECT_TRUE(bag.GetBoolProperty(CSmartTransform::kCalculateNumDecadesKey));
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CLinearTransformParam::s_classId, CDumbObject::s_classId));
}

TEST(LinearTransformParam, ItsValuesReachATransformByPropertyCopy)
{
    CLinearTransformParam bag(QStringLiteral("Linear Transform"));
    bag.SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
    bag.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144.0, CPropertyManager::kSilent);
    bag.SetDoubleProperty(CSmartTransform::kTransformDecadesKey, 5.0, CPropertyManager::kSilent);
    bag.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 2.5, CPropertyManager::kSilent);
    CSmartTransform transform;
    transform.CopyPropertiesFrom(&bag);
    EXPECT_EQ(transform.GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_DOUBLE_EQ(transform.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 262144.0);
    EXPECT_DOUBLE_EQ(transform.GetDoubleProperty(CSmartTransform::kTransformDecadesKey), 5.0);
    EXPECT_DOUBLE_EQ(transform.GetDoubleProperty(CSmartTransform::kQuantSlopeKey), 2.5);
}

}  // namespace
