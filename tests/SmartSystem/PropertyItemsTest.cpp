// Property items and the settings in effect for one object and key.
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/PropertyTestSupport.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QStyleOptionViewItem>

namespace {

constexpr qint32 kCountKey = zv::KeyIdOf("PropItemTestCount");
constexpr qint32 kLabelKey = zv::KeyIdOf("PropItemTestLabel");
constexpr qint32 kPathKey = zv::KeyIdOf("PropItemTestPath");
constexpr qint32 kNoValueKey = zv::KeyIdOf("PropItemTestNoValue");
ZV_REGISTER_PROPERTY_KEY(kCountKey, "PropItemTestCount", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kLabelKey, "PropItemTestLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kPathKey, "PropItemTestPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(kNoValueKey, "PropItemTestNoValue", PropertyType::NoValue, QVariant());

// A store whose tree parent lists shown properties.
class ChildStore : public CPropertyManager
{
public:
    std::vector<std::unique_ptr<CShowPropertyItem>> parentShown;

protected:
    const CShowPropertyItem* FindParentShownProperty(qint32 id) const override
    {
        for (const auto& entry : parentShown)
            if (entry->propertyId == id)
                return entry.get();
        return nullptr;
    }
};

// An editor that reads a fixed value and remembers what it was asked to show.
class FixedEditor : public CPropertyCreateEditor
{
public:
    explicit FixedEditor(QVariant value = QVariant()) : read(std::move(value)) {}
    QVariant GetEditorValue(QWidget*, qint32, CPropertyManager*) override { return read; }
    void SetEditorValue(QWidget*, qint32, const QVariant& value, CPropertyManager*) override { shown = value; }
    bool Paint(QTableWidget*, CSmartTableItem*, QPainter*, const QStyleOptionViewItem&, const QVariant&) override
    {
        ++painted;
        return true;
    }
    QVariant read;
    QVariant shown;
    int painted = 0;
};

TEST(PropertyItems, ItemsAndTheIndex)
{
    CPropertyManager object;
    CEditPropertyItem* first = object.AddProperty(kCountKey, 1, 0);
    CEditPropertyItem* second = object.AddProperty(kCountKey, 0, 0);
    CEditPropertyItem* heading = object.AddNamedProperty(QStringLiteral("Display"), Qt::blue, Qt::white);
    EXPECT_EQ(object.GetPropertyItems(), (QList<CEditPropertyItem*>{first, second, heading}));
    EXPECT_EQ(object.FindPropertyItem(kCountKey), second);
    EXPECT_TRUE(first->enabled && first->visible);
    EXPECT_EQ(first->savedEnabledState, CEditPropertyItem::kNoSavedState);

    EXPECT_EQ(heading->kind, CEditPropertyItem::HeadingRow);
    EXPECT_EQ(heading->headerText, QStringLiteral(" Display "));
    EXPECT_EQ(heading->propertyId, 0);
    EXPECT_EQ(heading->lockState, 0);
    EXPECT_EQ(heading->lineColor, QColor(Qt::blue));
    EXPECT_EQ(object.FindPropertyItem(0), nullptr) << "heading rows are not indexed";

    object.RemoveEditPropertyItem(kCountKey);
    EXPECT_EQ(object.GetPropertyItems(), (QList<CEditPropertyItem*>{first, heading}));
    EXPECT_EQ(object.FindPropertyItem(kCountKey), nullptr) << "the older item is listed but not indexed";

    object.SetIntProperty(kCountKey, 3, CPropertyManager::kSilent);
    object.ClearProperties();
    EXPECT_TRUE(object.GetPropertyItems().isEmpty());
    EXPECT_EQ(object.GetIntProperty(kCountKey), 3) << "values stay";
    EXPECT_EQ(object.EstimatePropertiesSize(), 12);
    EXPECT_EQ(CPropertyManager().EstimatePropertiesSize(), 0);
}

TEST(PropertyItems, RowsAreInsertedAndReplacedInPlace)
{
    CPropertyManager object;
    CEditPropertyItem* heading = object.AddNamedProperty(QStringLiteral("Display"), Qt::blue, Qt::white);
    CEditPropertyItem* label = object.AddProperty(kLabelKey, 1, 0);

    CEditPropertyItem* count = object.InsertProperty(1, kCountKey, 0, 0);
    EXPECT_EQ(object.GetPropertyItems(), (QList<CEditPropertyItem*>{heading, count, label}));
    EXPECT_EQ(object.FindPropertyItem(kCountKey), count);
    EXPECT_EQ(object.IndexOfPropertyItem(kLabelKey), 2);
    CEditPropertyItem* path = object.InsertProperty(99, kPathKey, 1, 0);
    EXPECT_EQ(object.GetPropertyItems().last(), path) << "an index past the end appends";

    CEditPropertyItem* replaced = object.ReplaceProperty(kCountKey, kNoValueKey, 1, 0);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(object.GetPropertyItems(), (QList<CEditPropertyItem*>{heading, replaced, label, path}));
    EXPECT_EQ(object.FindPropertyItem(kCountKey), nullptr);
    EXPECT_EQ(object.FindPropertyItem(kNoValueKey), replaced);
    EXPECT_EQ(replaced->lockState, 1);

    EXPECT_EQ(object.ReplaceProperty(kCountKey, kCountKey, 1, 0), nullptr) << "no row of the key: nothing changes";
    EXPECT_EQ(object.GetPropertyItems().size(), 4);
    EXPECT_EQ(object.IndexOfPropertyItem(kCountKey), -1);
}

TEST(PropertyItems, CaptionFallsBackStepByStep)
{
    ChildStore object;
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kLabelKey);
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("PropItemTestLabel"));
    descriptor->alias = QStringLiteral("Label");
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("Label"));
    object.parentShown.push_back(std::make_unique<CShowPropertyItem>(kLabelKey, 1, 1));
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("Label")) << "an empty column title does not count";
    object.parentShown.back()->caption = QStringLiteral("Column label");
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("Column label"));
    CEditPropertyItem* item = object.AddProperty(kLabelKey, 1, 0);
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("Column label"));
    item->name = QStringLiteral("Own label");
    EXPECT_EQ(object.GetPropertyCaption(kLabelKey), QStringLiteral("Own label"));
    descriptor->alias.clear();
}

TEST(PropertyItems, EditorConverterValidatorAndOptionsInEffect)
{
    ChildStore object;
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kCountKey);
    auto* registered = new FixedEditor;
    descriptor->SetEditor(registered);
    EXPECT_EQ(object.GetPropertyEditor(kCountKey), registered);

    auto* column = new FixedEditor;
    object.parentShown.push_back(std::make_unique<CShowPropertyItem>(kCountKey, 1, 1));
    object.parentShown.back()->SetCellEditor(column);
    EXPECT_EQ(object.GetPropertyEditor(kCountKey), column);

    CEditPropertyItem* item = object.AddProperty(kCountKey, 1, 0);
    EXPECT_EQ(object.GetPropertyEditor(kCountKey), column) << "an item without an editor of its own";
    auto* own = new FixedEditor;
    item->SetEditor(own);
    EXPECT_EQ(object.GetPropertyEditor(kCountKey), own);

    // Drawing always uses the registered editor; showing a value, the editor in effect.
    EXPECT_TRUE(object.DrawPropertyCell(kCountKey, nullptr, nullptr, nullptr, QStyleOptionViewItem(), 1));
    EXPECT_EQ(registered->painted, 1);
    EXPECT_EQ(own->painted, 0);
    object.WriteEditorValue(nullptr, kCountKey, 5);
    EXPECT_EQ(own->shown, QVariant(5));
    EXPECT_FALSE(registered->shown.isValid());
    EXPECT_FALSE(object.DrawPropertyCell(kNoValueKey, nullptr, nullptr, nullptr, QStyleOptionViewItem(), 1))
        << "no editor, nothing drawn";

    EXPECT_EQ(object.GetPropertyValidator(kCountKey), descriptor->GetValidator());
    auto* narrow = new CIntValidator(1, 10);
    item->SetValidator(narrow);
    EXPECT_EQ(object.GetPropertyValidator(kCountKey), narrow);
    EXPECT_EQ(object.GetPropertyValidator(kLabelKey), nullptr);

    EXPECT_EQ(object.GetTextConversion(kCountKey), nullptr);
    auto* conversion = new CPropertyTextConversion(kCountKey, QStringList{QStringLiteral("a")});
    item->SetTextConversion(conversion);
    EXPECT_EQ(object.GetTextConversion(kCountKey), conversion);

    const QString pathType = CPropertyManager::FilePathTypeOptionName();
    ASSERT_NE(object.GetEffectiveOption(kPathKey, pathType), nullptr);
    EXPECT_EQ(*object.GetEffectiveOption(kPathKey, pathType), QVariant(0)) << "the descriptor's option";
    object.AddProperty(kPathKey, 1, 0)->options.SetArg(pathType, 2);
    EXPECT_EQ(*object.GetEffectiveOption(kPathKey, pathType), QVariant(2)) << "the item's option wins";
    EXPECT_EQ(CPropertyManager::GetItemOption(object.FindPropertyItem(kLabelKey), pathType), nullptr);

    descriptor->SetEditor(nullptr);
}

TEST(PropertyItems, ReadEditorValuePassesThroughTheValidator)
{
    CScriptedPromptGuard prompts;

    CPropertyManager object;
    CPropertyRegisterItem* count = CPropertyManager::FindPropertyDescriptor(kCountKey);
    count->SetEditor(new FixedEditor(12));
    EXPECT_EQ(object.ReadEditorValue(kCountKey, nullptr), QVariant(12)) << "inside the default full range";
    object.AddProperty(kCountKey, 1, 0)->SetValidator(new CIntValidator(1, 10));
    EXPECT_EQ(object.ReadEditorValue(kCountKey, nullptr), QVariant(10)) << "clamped by the item's validator";
    EXPECT_EQ(TakeTimedMessages(prompts.Service()), QStringList{QStringLiteral("Value modified to be in the valid range.")});

    // Without a validator the value comes back as the editor gave it, not through text.
    CPropertyRegisterItem* label = CPropertyManager::FindPropertyDescriptor(kLabelKey);
    label->SetEditor(new FixedEditor(QVariant(2.5)));
    const QVariant unchanged = object.ReadEditorValue(kLabelKey, nullptr);
    EXPECT_EQ(unchanged, QVariant(2.5));
    EXPECT_EQ(unchanged.typeId(), QMetaType::Double);

    EXPECT_FALSE(object.ReadEditorValue(kNoValueKey, nullptr).isValid()) << "no registered editor";
    count->SetEditor(new FixedEditor(QVariant()));
    EXPECT_FALSE(object.ReadEditorValue(kCountKey, nullptr).isValid()) << "no value is not clamped into one";
    EXPECT_TRUE(TakeTimedMessages(prompts.Service()).isEmpty());

    count->SetEditor(nullptr);
    label->SetEditor(nullptr);
}

TEST(PropertyItems, OwnedOverridesGoWithTheirHolders)
{
    QPointer<CPropertyCreateEditor> itemEditor;
    QPointer<QValidator> itemValidator;
    QPointer<CPropertyCreateEditor> columnEditor;
    {
        CPropertyManager object;
        CEditPropertyItem* item = object.AddProperty(kCountKey, 1, 0);
        itemEditor = new CPropertyCreateEditor;
        itemValidator = new CIntValidator(0, 1);
        item->SetEditor(itemEditor);
        item->SetValidator(itemValidator);
        CShowPropertyItem column(kCountKey, 1, 0);
        columnEditor = new CPropertyCreateEditor;
        column.SetCellEditor(columnEditor);
    }
    EXPECT_TRUE(itemEditor.isNull());
    EXPECT_TRUE(itemValidator.isNull());
    EXPECT_TRUE(columnEditor.isNull());
}

}  // namespace
