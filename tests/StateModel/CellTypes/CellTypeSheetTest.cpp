// What the property sheet of a cell type shows and accepts: the rows of a new cell type, the
// name validator, the ranges of the exclusion probability and the number of states, the choice
// lists and the action buttons.

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

// The text left after the validator's fix-up of a typed value.
QString FixedUp(QValidator* validator, QString text)
{
    int pos = 0;
    if (validator->validate(text, pos) != QValidator::Acceptable)
        validator->fixup(text);
    return text;
}

}  // namespace

TEST(CellTypeSheet, NewSheetShowsTenEditableRowsNameHeaderAndTwoResults)
{
    CZV_CellType ct(nullptr, QStringLiteral("CellType1"), QString());
    QList<qint32> editable;
    QList<qint32> readOnly;
    QList<qint32> hidden;
    QStringList headings;
    for (const CEditPropertyItem* item : ct.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
        else if (item->lockState == CEditPropertyItem::Unlocked)
            editable << item->propertyId;
        else if (item->lockState == CEditPropertyItem::Locked)
            readOnly << item->propertyId;
        else
            hidden << item->propertyId;
    }
    EXPECT_EQ(editable, (QList<qint32>{CDumbObject::kUserNameKey, CZV_CellType::kCellTypeDescriptionKey,
                                       CZV_CellType::kCellTypeEnableKey, CZV_CellType::kCellTypeColorKey,
                                       CZV_CellType::kClassificationTypeKey, CZV_CellType::kEnableCellTypeEnrichingKey,
                                       CZV_CellType::kCellTypeGateOnKey, CZV_CellType::kCellTypeGateExpressionKey,
                                       CZV_CellType::kExclusionProbabilityKey,
                                       CZV_CellType::kChooseStateResolutionKey}));
    EXPECT_EQ(readOnly, (QList<qint32>{CDumbObject::kNameKey, CZV_CellType::kCellTypeTotalEventsKey,
                                       CZV_CellType::kStateIndexRCSKey}));
    EXPECT_EQ(headings, QStringList{QStringLiteral(" Statistics ")});
    // The three remembered keys are kept, not shown.
    EXPECT_EQ(hidden, (QList<qint32>{CZV_CellType::kExportFidelityPathKey, CSmartObject::kFileNameKey,
                                     CSmartObject::kFilePathKey}));
    for (const qint32 key : hidden)
        EXPECT_TRUE(ct.FindPropertyItem(key)->remembered);
    EXPECT_EQ(ct.GetPropertyCaption(CDumbObject::kNameKey), QStringLiteral("Unique Name"));
    EXPECT_EQ(ct.GetPropertyCaption(CDumbObject::kUserNameKey), QStringLiteral("Cell Type Name"));
}

TEST(CellTypeSheet, NameRefusesUnderscoreAndEmpty)
{
    CZV_CellType ct(nullptr, QStringLiteral("CellType1"), QString());
    QValidator* validator = ct.GetPropertyValidator(CDumbObject::kUserNameKey);
    ASSERT_NE(validator, nullptr);
    struct Case { const char* text; bool accepted; };
    for (const Case& c : {Case{"CD_4", false}, Case{"", false}, Case{"CD 4", true}, Case{"T cells", true}}) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, c.accepted) << c.text;
    }
}

TEST(CellTypeSheet, RangesAreFixedUpToTheirLimits)
{
    CZV_CellType ct(nullptr, QStringLiteral("CellType1"), QString());
    QValidator* exclusion = ct.GetPropertyValidator(CZV_CellType::kExclusionProbabilityKey);
    ASSERT_NE(exclusion, nullptr);
    EXPECT_DOUBLE_EQ(FixedUp(exclusion, QStringLiteral("1.5")).toDouble(), 1.0);
    CPropertyTextConversion* shown = ct.GetTextConversion(CZV_CellType::kExclusionProbabilityKey);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ValueToText(0.001), QStringLiteral("0.00100"));

    QValidator* states = ct.GetPropertyValidator(CZV_CellType::kStateResolutionKey);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(FixedUp(states, QStringLiteral("1")).toInt(), 2);
    EXPECT_EQ(FixedUp(states, QStringLiteral("20000")).toInt(), 10000);
    EXPECT_EQ(FixedUp(states, QStringLiteral("250")).toInt(), 250);
}

TEST(CellTypeSheet, ChoiceListsAndActionButtons)
{
    CZV_CellType ct(nullptr, QStringLiteral("CellType1"), QString());
    auto* resolution = dynamic_cast<CPropertyStringComboBoxEditor*>(
        CPropertyManager::FindPropertyDescriptor(CZV_CellType::kChooseStateResolutionKey)->GetEditor());
    ASSERT_NE(resolution, nullptr);
    auto* kinds = dynamic_cast<CPropertyStringComboBoxEditor*>(
        CPropertyManager::FindPropertyDescriptor(CZV_CellType::kClassificationTypeKey)->GetEditor());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(resolution->GetItems().value(2), QStringLiteral("High-Res Progression (1000 states)"));
    EXPECT_EQ(resolution->GetItems().value(3), QStringLiteral("Low-Res Progression (20 states)"));
    EXPECT_EQ(kinds->GetItems(), (QStringList{QStringLiteral("Competitive"), QStringLiteral("Selective"),
                                              QStringLiteral("NonCompetitive")}));
    const QStringList actions = CZV_CellType::UtilityActionTexts();
    ASSERT_EQ(actions.size(), 13);
    EXPECT_EQ(actions.front(), QStringLiteral("Click to see actions"));
    EXPECT_EQ(actions.back(), QStringLiteral("No state fitting"));

    for (const qint32 key : {CZV_CellType::kEditAllParametersKey, CZV_CellType::kEditAllZonesKey}) {
        auto* button = dynamic_cast<CPropertyActionEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->buttonText, QStringLiteral("Edit..."));
    }
    const CPropertyRegisterItem* exclusion = CPropertyManager::FindPropertyDescriptor(CZV_CellType::kExclusionProbabilityKey);
    EXPECT_EQ(exclusion->alias, QStringLiteral("Exclusion Probability"));
    EXPECT_TRUE(exclusion->notifyChanges);
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(CZV_CellType::kOldExclusionProbabilityKey)->notifyChanges);
}
