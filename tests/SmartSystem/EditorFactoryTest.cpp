// What objects get from the editor factory when they attach editors to their keys: a choice list
// that converts choices with or without the widget layer's combo box, the creators the widget
// layer enters, and the editors of a kind of their own.
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

constexpr qint32 kChoiceKey = zv::KeyIdOf("EditorFactoryTestChoice");
ZV_REGISTER_PROPERTY_KEY(kChoiceKey, "EditorFactoryTestChoice", PropertyType::Choice, 0);

const QStringList kSpeeds = {"Slow", "Medium", "Fast"};

// Puts back the choice creator the program entered, whatever a test did.
class ChoiceCreatorGuard
{
public:
    explicit ChoiceCreatorGuard(CPropertyEditorFactory::ChoiceCreator next)
        : m_previous(CPropertyEditorFactory::SetChoiceCreator(next))
    {
    }
    ~ChoiceCreatorGuard() { CPropertyEditorFactory::SetChoiceCreator(m_previous); }

private:
    CPropertyEditorFactory::ChoiceCreator m_previous;
};

class MadeChoices : public CPropertyChoices
{
public:
    using CPropertyChoices::CPropertyChoices;
    static inline int made = 0;
};

TEST(EditorFactory, ChoicesConvertWithoutTheWidgets)
{
    const ChoiceCreatorGuard noWidgets(nullptr);
    CPropertyChoices* choices = CPropertyEditorFactory::CreateChoiceEditor(kSpeeds, false, true);
    ASSERT_NE(choices, nullptr) << "a choice list is made even without a creator";
    EXPECT_EQ(typeid(*choices), typeid(CPropertyChoices));
    EXPECT_EQ(choices->GetItems(), kSpeeds);
    EXPECT_EQ(choices->GetItemValues(), (QList<qint32>{0, 1, 2}));
    choices->SetItems(kSpeeds, {5, 10, 20});

    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kChoiceKey);
    descriptor->SetEditor(choices);
    CPropertyManager object;
    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 10, true), QStringLiteral("Medium"));
    QVariant value;
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Fast"), QMetaType::Int, value, true);
    EXPECT_EQ(value, QVariant(20));
    descriptor->SetEditor(nullptr);
}

TEST(EditorFactory, ChoiceLookupsByMode)
{
    const ChoiceCreatorGuard noWidgets(nullptr);
    std::unique_ptr<CPropertyChoices> byValue(CPropertyEditorFactory::CreateChoiceEditor(kSpeeds, false, true));
    byValue->SetItems(kSpeeds, {5, 10, 20});
    EXPECT_EQ(byValue->IndexOfValue(20), 2);
    EXPECT_EQ(byValue->IndexOfValue(7), 0) << "a value not among them shows the first choice";
    EXPECT_EQ(byValue->TextOfValue(10), QStringLiteral("Medium"));

    std::unique_ptr<CPropertyChoices> byText(CPropertyEditorFactory::CreateChoiceEditor(kSpeeds, true, false));
    EXPECT_TRUE(byText->editable);
    EXPECT_EQ(byText->IndexOfValue(QStringLiteral("Fast")), 2);
    EXPECT_EQ(byText->IndexOfValue(QStringLiteral("fast")), -1) << "texts match exactly";
    EXPECT_EQ(byText->TextOfValue(QStringLiteral("Very fast")), QStringLiteral("Very fast"));

    std::unique_ptr<CPropertyChoices> empty(CPropertyEditorFactory::CreateChoiceEditor());
    EXPECT_TRUE(empty->valueMode);
    EXPECT_FALSE(empty->editable);
    EXPECT_TRUE(empty->GetItems().isEmpty());
    EXPECT_EQ(empty->TextOfValue(0), QString());

    byValue->infoMode = CPropertyChoices::kInfoAllChoices;
    EXPECT_EQ(byValue->GetToolTip(nullptr, kChoiceKey), QStringLiteral("Slow<br>Medium<br>Fast"));
    byValue->infoMode = CPropertyChoices::kInfoCurrentChoice;
    EXPECT_EQ(byValue->GetToolTip(nullptr, kChoiceKey), QString()) << "no object, no current choice";
}

TEST(EditorFactory, EnteredChoiceCreatorMakesTheEditor)
{
    const ChoiceCreatorGuard entered([](const QStringList& texts, bool editable, bool valueMode) -> CPropertyChoices* {
        ++MadeChoices::made;
        return new MadeChoices(texts, editable, valueMode);
    });
    MadeChoices::made = 0;
    std::unique_ptr<CPropertyChoices> made(CPropertyEditorFactory::CreateChoiceEditor(kSpeeds, true, false));
    EXPECT_EQ(MadeChoices::made, 1);
    EXPECT_NE(dynamic_cast<MadeChoices*>(made.get()), nullptr);
    EXPECT_EQ(made->GetItems(), kSpeeds);
    EXPECT_TRUE(made->editable);
    EXPECT_FALSE(made->valueMode);

    const ChoiceCreatorGuard refusing([](const QStringList&, bool, bool) -> CPropertyChoices* { return nullptr; });
    std::unique_ptr<CPropertyChoices> fallback(CPropertyEditorFactory::CreateChoiceEditor(kSpeeds, false, true));
    ASSERT_NE(fallback, nullptr) << "a creator that makes nothing leaves the plain list";
    EXPECT_EQ(fallback->GetItems(), kSpeeds);
}

TEST(EditorFactory, KindEditorsAreEnteredPerKind)
{
    constexpr qint32 kTestKind = 7001;
    EXPECT_EQ(CPropertyEditorFactory::CreateKindEditor(kTestKind), nullptr) << "no creator, no editor";
    const auto creator = []() -> CPropertyCreateEditor* { return new CPropertyCreateEditor; };
    EXPECT_EQ(CPropertyEditorFactory::SetKindCreator(kTestKind, creator), nullptr);
    std::unique_ptr<CPropertyCreateEditor> first(CPropertyEditorFactory::CreateKindEditor(kTestKind));
    std::unique_ptr<CPropertyCreateEditor> second(CPropertyEditorFactory::CreateKindEditor(kTestKind));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get()) << "every call makes an editor of its own";
    EXPECT_EQ(CPropertyEditorFactory::CreateKindEditor(kTestKind + 1), nullptr) << "kinds do not share creators";
    EXPECT_EQ(CPropertyEditorFactory::SetKindCreator(kTestKind, nullptr), creator);
    EXPECT_EQ(CPropertyEditorFactory::CreateKindEditor(kTestKind), nullptr) << "a null creator removes the kind";
}

}  // namespace
