// The random exercise of an object's properties: which objects can be exercised, and what one
// step does with a seeded generator: the row picked, the value drawn inside the row's range or
// choices, the log line, the status line and the notification; rows that are not exercised stay
// as they were.
#include "SmartObjectTestSupport.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "mathematics/CNRPlus.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>
#include <QtWidgets/QStatusBar>

#include <cmath>
#include <cstdio>

namespace {

constexpr qint32 kRandomInt = zv::KeyIdOf("RndTestInt");
constexpr qint32 kRandomOwnRangeInt = zv::KeyIdOf("RndTestOwnRangeInt");
constexpr qint32 kRandomReal = zv::KeyIdOf("RndTestReal");
constexpr qint32 kRandomChoice = zv::KeyIdOf("RndTestChoice");
constexpr qint32 kRandomText = zv::KeyIdOf("RndTestText");
constexpr qint32 kRandomLockedInt = zv::KeyIdOf("RndTestLockedInt");

ZV_REGISTER_PROPERTY_KEY(kRandomInt, "RndTestInt", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kRandomOwnRangeInt, "RndTestOwnRangeInt", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kRandomReal, "RndTestReal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(kRandomChoice, "RndTestChoice", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(kRandomText, "RndTestText", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kRandomLockedInt, "RndTestLockedInt", PropertyType::Integer, 0);

constexpr int kIntBottom = -20;
constexpr int kIntTop = 40;
constexpr int kOwnBottom = 100;
constexpr int kOwnTop = 110;
constexpr double kRealBottom = 0.5;
constexpr double kRealTop = 2.5;
constexpr int kChoices = 5;
constexpr int kUntouched = -999;

// Ranges on the test keys, set once (the registry owns the validators).
void SetUpKeys()
{
    static const bool done = [] {
        CPropertyManager::FindPropertyDescriptor(kRandomInt)->SetValidator(new CIntValidator(kIntBottom, kIntTop));
        CPropertyManager::FindPropertyDescriptor(kRandomInt)->notifyChanges = true;
        CPropertyManager::FindPropertyDescriptor(kRandomLockedInt)->SetValidator(new CIntValidator(kIntBottom, kIntTop));
        CPropertyManager::FindPropertyDescriptor(kRandomReal)->SetValidator(new CDoubleValidator(kRealBottom, kRealTop, 3));
        CPropertyManager::FindPropertyDescriptor(kRandomReal)->alias = QStringLiteral("Real Alias");
        return true;
    }();
    (void)done;
}

class CExercised : public CDumbObject
{
public:
    CExercised() : CDumbObject(QStringLiteral("Exercised"), QString()) {}
    void OnPropertyChanged(CDataTransfer* packet) override
    {
        ++changes;
        CDumbObject::OnPropertyChanged(packet);
    }
    int changes = 0;
};

// One row of the exercised object and what a step that picks it must do.
struct RandomizeRow
{
    enum class Does { Nothing, Integer, Real, Choice };
    Does does;
    qint32 key;
    QString label;  // before " in class "
    double bottom = 0;
    double top = 0;
};

class DumbObjectRandomize : public ::testing::Test
{
protected:
    DumbObjectRandomize()
    {
        SetUpKeys();
        root.answers.insert(treetest::kApplicationRequestBase + 0,
                            QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(&statusBar)));
        object = new CExercised;
        root.AddChild(object);
        object->ClearProperties();
        object->AddNamedProperty(QStringLiteral("Heading"), Qt::black, Qt::white);
        CEditPropertyItem* own = object->AddProperty(kRandomInt, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        own->name = QStringLiteral("Own caption");
        object->AddProperty(kRandomReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        CEditPropertyItem* choice = object->AddProperty(kRandomChoice, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow);
        choice->SetEditor(new CPropertyStringComboBoxEditor({"a", "b", "c", "d", "e"}, false, true));
        object->AddProperty(kRandomText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        object->AddProperty(kRandomLockedInt, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
        CEditPropertyItem* ranged = object->AddProperty(kRandomOwnRangeInt, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        ranged->SetValidator(new CIntValidator(kOwnBottom, kOwnTop));
        object->AddProperty(kRandomInt, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);

        rows = {
            {RandomizeRow::Does::Nothing, 0, QString()},
            {RandomizeRow::Does::Integer, kRandomInt, QStringLiteral("Own caption"), kIntBottom, kIntTop},
            {RandomizeRow::Does::Real, kRandomReal, QStringLiteral("Real Alias"), kRealBottom, kRealTop},
            {RandomizeRow::Does::Choice, kRandomChoice, QStringLiteral("RndTestChoice"), 0, kChoices},
            {RandomizeRow::Does::Nothing, kRandomText, QStringLiteral("RndTestText")},
            {RandomizeRow::Does::Nothing, kRandomLockedInt, QString()},
            {RandomizeRow::Does::Integer, kRandomOwnRangeInt, QStringLiteral("RndTestOwnRangeInt"), kOwnBottom, kOwnTop},
            {RandomizeRow::Does::Nothing, kRandomInt, QString()},
        };
    }

    void MarkUntouched()
    {
        for (const qint32 key : {kRandomInt, kRandomOwnRangeInt, kRandomChoice, kRandomLockedInt})
            object->SetIntProperty(key, kUntouched, CPropertyManager::kSilent);
        object->SetDoubleProperty(kRandomReal, double(kUntouched), CPropertyManager::kSilent);
        object->SetStringProperty(kRandomText, QStringLiteral("untouched"), CPropertyManager::kSilent);
        object->changes = 0;
    }

    QStatusBar statusBar;
    treetest::CTestRoot root;
    CExercised* object = nullptr;
    QList<RandomizeRow> rows;
};

TEST_F(DumbObjectRandomize, EachStepSetsTheDrawnRowInsideItsRangeAndLogsIt)
{
    ASSERT_EQ(object->GetPropertyItems().size(), rows.size());
    QSet<int> picked;
    for (int seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MarkUntouched();
        statusBar.clearMessage();
        // The draws the step will make: the row, then its value.
        CNRPlus::SetRandomSeed(-1 - seed);  // -1 itself would seed from the clock
        const float pick = CNRPlus::UniformRandom();
        const float r = CNRPlus::UniformRandom();
        const int index = int(std::floor(double(pick) * rows.size()));
        ASSERT_LT(index, rows.size());
        const RandomizeRow& row = rows[index];
        picked.insert(index);

        CTestLogSink log;
        CNRPlus::SetRandomSeed(-1 - seed);  // -1 itself would seed from the clock
        object->RandomizeProperty();

        const QString label = row.label + QStringLiteral(" in class CDumbObject");
        QString text;
        switch (row.does) {
        case RandomizeRow::Does::Integer: {
            const int value = object->GetIntProperty(row.key);
            EXPECT_GE(value, int(row.bottom));
            EXPECT_LT(value, int(row.top));
            const double expected = std::trunc(double(float(row.bottom) + float(row.top - row.bottom) * r));
            EXPECT_EQ(value, int(expected));
            text = QString::number(value);
            break;
        }
        case RandomizeRow::Does::Real: {
            const double value = object->GetDoubleProperty(row.key);
            EXPECT_DOUBLE_EQ(value, row.bottom + (row.top - row.bottom) * double(r));
            EXPECT_GE(value, row.bottom);
            EXPECT_LE(value, row.top);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.6g", value);
            text = QString::fromLatin1(buffer);
            break;
        }
        case RandomizeRow::Does::Choice: {
            const int value = object->GetIntProperty(row.key);
            EXPECT_EQ(value, int(std::floor(double(r) * kChoices)));
            EXPECT_GE(value, 0);
            EXPECT_LT(value, kChoices);
            text = QString::number(value);
            break;
        }
        case RandomizeRow::Does::Nothing:
            break;
        }
        // Rows not picked, and picked rows that are not exercised, keep their values.
        for (int other = 0; other < rows.size(); ++other) {
            if (rows[other].key == 0 || (other == index && row.does != RandomizeRow::Does::Nothing))
                continue;
            if (row.does != RandomizeRow::Does::Nothing && rows[other].key == row.key)
                continue;
            if (rows[other].key == kRandomText)
                EXPECT_EQ(object->GetStringProperty(kRandomText), QStringLiteral("untouched"));
            else if (rows[other].key == kRandomReal)
                EXPECT_EQ(object->GetDoubleProperty(kRandomReal), double(kUntouched));
            else
                EXPECT_EQ(object->GetIntProperty(rows[other].key), kUntouched) << "row " << other;
        }

        std::vector<CTestLogSink::Line> lines;
        for (const CTestLogSink::Line& line : log.Lines()) {
            if (line.text.startsWith(QStringLiteral("SetProperty")))
                lines.push_back(line);
        }
        if (row.does == RandomizeRow::Does::Nothing) {
            EXPECT_TRUE(lines.empty());
            // A heading, a read-only row or an action row is not even examined.
            if (row.key != kRandomText) {
                EXPECT_TRUE(statusBar.currentMessage().isEmpty());
            }
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, QStringLiteral("SetProperty to ") + text + QStringLiteral(" for ") + label);
            EXPECT_EQ(lines[0].level, 1);
            EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Examining property: ") + label);
        }
        if (row.key == kRandomInt && row.does == RandomizeRow::Does::Integer) {
            EXPECT_GE(object->changes, 1) << "the key announces its changes";
        }
    }
    EXPECT_EQ(picked.size(), rows.size()) << "every row was picked by some seed";
}

TEST_F(DumbObjectRandomize, AnObjectWithoutItemsIsLeftAlone)
{
    object->ClearProperties();
    MarkUntouched();
    CTestLogSink log;
    CNRPlus::SetRandomSeed(-3);
    object->RandomizeProperty();
    EXPECT_EQ(object->GetIntProperty(kRandomInt), kUntouched);
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());
    EXPECT_FALSE(object->CanRandomize());
}

TEST(DumbObjectCanRandomize, OnlyAnEditableOrdinaryRowWithAValidatedKeyCounts)
{
    SetUpKeys();
    struct Case
    {
        const char* what;
        qint32 key;
        qint32 lockState;
        qint32 kind;
        bool expected;
    };
    const Case cases[] = {
        {"editable integer", kRandomInt, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, true},
        {"hidden integer", kRandomInt, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow, true},
        {"editable real", kRandomReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, true},
        {"read-only integer", kRandomInt, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow, false},
        {"integer action row", kRandomInt, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow, false},
        {"text, no validator", kRandomText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, false},
        {"choice, no validator", kRandomChoice, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDumbObject object;
        object.ClearProperties();
        object.AddNamedProperty(QStringLiteral("Heading"), Qt::black, Qt::white);
        object.AddProperty(c.key, c.lockState, c.kind);
        EXPECT_EQ(object.CanRandomize(), c.expected);
    }
    // The standard rows of a plain object are texts.
    EXPECT_FALSE(CDumbObject().CanRandomize());
}

}  // namespace
