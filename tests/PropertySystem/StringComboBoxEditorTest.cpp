#include "PropertySystem/CPropertyStringComboBoxEditor.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CIntValidator.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr qint32 kChoiceKey = zv::KeyIdOf("ComboTestChoice");
constexpr qint32 kTextKey = zv::KeyIdOf("ComboTestText");
constexpr qint32 kUnsignedKey = zv::KeyIdOf("ComboTestUnsigned");
constexpr qint32 kRealKey = zv::KeyIdOf("ComboTestReal");
constexpr qint32 kConvertedKey = zv::KeyIdOf("ComboTestConverted");
ZV_REGISTER_PROPERTY_KEY(kChoiceKey, "ComboTestChoice", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(kTextKey, "ComboTestText", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kUnsignedKey, "ComboTestUnsigned", PropertyType::UnsignedInteger, 0u);
ZV_REGISTER_PROPERTY_KEY(kRealKey, "ComboTestReal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(kConvertedKey, "ComboTestConverted", PropertyType::Choice, 0);

const QStringList kTens = {"Ten", "Twenty", "Thirty"};
const QStringList kLevels = {"Basic", "Comprehensive"};

QIcon SolidIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// An object whose keys show through editors attached to its own property items; the items own
// the editors.
class ComboEditorTest : public ::testing::Test
{
protected:
    CPropertyStringComboBoxEditor* Attach(qint32 key, CPropertyStringComboBoxEditor* editor)
    {
        object.AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->SetEditor(editor);
        return editor;
    }
    // The value editor of the choice key: Ten, Twenty, Thirty stored as 10, 20, 30.
    CPropertyStringComboBoxEditor* TensEditor()
    {
        auto* editor = new CPropertyStringComboBoxEditor;
        editor->SetItems(kTens, {10, 20, 30});
        return Attach(kChoiceKey, editor);
    }
    // The text editor of the text key: Basic, Comprehensive stored as text.
    CPropertyStringComboBoxEditor* LevelsEditor()
    {
        return Attach(kTextKey, new CPropertyStringComboBoxEditor(kLevels, false, false));
    }
    std::unique_ptr<QComboBox> Open(CPropertyStringComboBoxEditor* editor, qint32 key)
    {
        QWidget* widget = editor->CreateEditor(&parent, key, &object, nullptr);
        auto* box = qobject_cast<QComboBox*>(widget);
        EXPECT_NE(box, nullptr);
        return std::unique_ptr<QComboBox>(box);
    }
    static QStringList Items(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }

    QWidget parent;
    CPropertyManager object;
};

TEST_F(ComboEditorTest, ValuesRunParallelToTheTexts)
{
    CPropertyStringComboBoxEditor counted(kTens, false, true);
    EXPECT_EQ(counted.GetItemValues(), QList<qint32>({0, 1, 2}));
    EXPECT_EQ(counted.GetItems(), kTens);

    CPropertyStringComboBoxEditor* editor = TensEditor();
    struct Case
    {
        QVariant value;
        int index;
        QString text;
    };
    const std::vector<Case> cases = {
        {10, 0, "Ten"}, {20, 1, "Twenty"}, {30, 2, "Thirty"},
        {99, 0, "Ten"},  // not among the values: the first choice
        {QStringLiteral("x"), 0, "Ten"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor->IndexOfValue(c.value), c.index) << qPrintable(c.value.toString());
        EXPECT_EQ(editor->TextOfValue(c.value), c.text) << qPrintable(c.value.toString());
    }
    // The object turns stored values into these texts and back through the editor.
    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 20, true), QStringLiteral("Twenty"));
    QVariant parsed;
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Thirty"), QMetaType::Int, parsed, true);
    EXPECT_EQ(parsed, QVariant(30));

    CPropertyStringComboBoxEditor empty;
    EXPECT_TRUE(empty.TextOfValue(0).isEmpty());
    EXPECT_TRUE(empty.TextOfValue(5).isEmpty());
}

TEST_F(ComboEditorTest, IconsFollowTheChoice)
{
    CPropertyStringComboBoxEditor* values = TensEditor();
    values->icons = {SolidIcon(Qt::red)};  // for the first choice only
    CPropertyStringComboBoxEditor* texts = LevelsEditor();
    texts->icons = {SolidIcon(Qt::blue), SolidIcon(Qt::green)};

    QIcon icon;
    EXPECT_TRUE(values->IconOfValue(10, icon));
    EXPECT_TRUE(values->IconOfValue(77, icon));  // shown as the first choice, with its icon
    EXPECT_FALSE(values->IconOfValue(20, icon));
    EXPECT_TRUE(texts->IconOfValue(QStringLiteral("Basic"), icon));
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_FALSE(texts->IconOfValue(QStringLiteral("basic"), icon));  // compared exactly
    EXPECT_FALSE(texts->IconOfValue(QStringLiteral("Other"), icon));
}

TEST_F(ComboEditorTest, ValueModeEditorSelectsAndReturnsValues)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    object.SetIntProperty(kChoiceKey, 20, CPropertyManager::kSilent);
    std::unique_ptr<QComboBox> box = Open(editor, kChoiceKey);
    EXPECT_EQ(Items(*box), kTens);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->parentWidget(), &parent);

    box->setCurrentIndex(2);
    EXPECT_EQ(editor->GetEditorValue(box.get(), kChoiceKey, &object), QVariant(30));
    editor->SetEditorValue(box.get(), kChoiceKey, 10, &object);
    EXPECT_EQ(box->currentIndex(), 0);
    editor->SetEditorValue(box.get(), kChoiceKey, 55, &object);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(-1);
    EXPECT_FALSE(editor->GetEditorValue(box.get(), kChoiceKey, &object).isValid());

    object.SetIntProperty(kChoiceKey, 55, CPropertyManager::kSilent);
    EXPECT_EQ(Open(editor, kChoiceKey)->currentIndex(), 0);
}

TEST_F(ComboEditorTest, ValueModeGivesAValueOfTheKeysIntegerType)
{
    CPropertyStringComboBoxEditor editor(kTens, false, true);
    QComboBox box;
    box.addItems(kTens);
    box.setCurrentIndex(1);
    const QVariant asUnsigned = editor.GetEditorValue(&box, kUnsignedKey, &object);
    EXPECT_EQ(asUnsigned.typeId(), QMetaType::UInt);
    EXPECT_EQ(asUnsigned.toUInt(), 1u);
    EXPECT_EQ(editor.GetEditorValue(&box, kChoiceKey, &object).typeId(), QMetaType::Int);
    EXPECT_FALSE(editor.GetEditorValue(&box, kRealKey, &object).isValid());
    EXPECT_FALSE(editor.GetEditorValue(&box, kTextKey, &object).isValid());
}

TEST_F(ComboEditorTest, TextModeEditorSelectsAndReturnsTexts)
{
    CPropertyStringComboBoxEditor* editor = LevelsEditor();
    struct Case
    {
        QString stored;
        int opensOn;
    };
    for (const Case& c : std::vector<Case>{{"Comprehensive", 1}, {"Basic", 0}, {"Other", 0}, {"", 0}, {"basic", 0}}) {
        object.SetStringProperty(kTextKey, c.stored, CPropertyManager::kSilent);
        std::unique_ptr<QComboBox> box = Open(editor, kTextKey);
        EXPECT_EQ(box->currentIndex(), c.opensOn) << qPrintable(c.stored);
    }

    object.SetStringProperty(kTextKey, QStringLiteral("Basic"), CPropertyManager::kSilent);
    std::unique_ptr<QComboBox> box = Open(editor, kTextKey);
    box->setCurrentIndex(1);
    const QVariant chosen = editor->GetEditorValue(box.get(), kTextKey, &object);
    EXPECT_EQ(chosen.typeId(), QMetaType::QString);
    EXPECT_EQ(chosen.toString(), QStringLiteral("Comprehensive"));

    editor->SetEditorValue(box.get(), kTextKey, QStringLiteral("Basic"), &object);
    EXPECT_EQ(box->currentIndex(), 0);
    editor->SetEditorValue(box.get(), kTextKey, QStringLiteral("BASIC"), &object);
    EXPECT_EQ(box->currentIndex(), -1);  // no choice matches exactly
    EXPECT_EQ(editor->TextOfValue(QStringLiteral("Anything")), QStringLiteral("Anything"));
}

TEST_F(ComboEditorTest, ChoicesComeFromTheExternalListOrTheKeysConversion)
{
    QStringList external = {"One", "Two"};
    auto* editor = Attach(kTextKey, new CPropertyStringComboBoxEditor({"Old"}, false, false));
    editor->externalTexts = &external;
    EXPECT_EQ(Items(*Open(editor, kTextKey)), external);
    external << "Three";
    EXPECT_EQ(Items(*Open(editor, kTextKey)), external);  // taken again for every editor
    EXPECT_EQ(editor->GetItemValues(), QList<qint32>({0, 1, 2}));

    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kConvertedKey);
    ASSERT_NE(descriptor, nullptr);
    descriptor->SetTextConversion(new CPropertyTextConversion(kConvertedKey, QStringList{"Low", "High"}));
    auto* fromConversion = Attach(kConvertedKey, new CPropertyStringComboBoxEditor);
    EXPECT_EQ(Items(*Open(fromConversion, kConvertedKey)), QStringList({"Low", "High"}));
    descriptor->SetTextConversion(nullptr);

    auto* none = Attach(kChoiceKey, new CPropertyStringComboBoxEditor);
    EXPECT_EQ(Open(none, kChoiceKey)->count(), 0);
}

TEST_F(ComboEditorTest, EditableEditorTakesTheKeysValidator)
{
    auto* editor = Attach(kChoiceKey, new CPropertyStringComboBoxEditor(kTens, true, true));
    CEditPropertyItem* item = object.FindPropertyItem(kChoiceKey);
    auto* validator = new CIntValidator(0, 50);
    item->SetValidator(validator);
    std::unique_ptr<QComboBox> box = Open(editor, kChoiceKey);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->validator(), validator);
}

TEST_F(ComboEditorTest, TextsHiddenShowIconsOnly)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    editor->icons = {SolidIcon(Qt::red), SolidIcon(Qt::green)};
    editor->showTexts = false;
    std::unique_ptr<QComboBox> box = Open(editor, kChoiceKey);
    EXPECT_EQ(Items(*box), QStringList({"", "", "Thirty"}));  // the third choice has no icon
    EXPECT_FALSE(box->itemIcon(0).isNull());
    EXPECT_EQ(box->iconSize(), QSize(16, 16));
}

// Paints a cell of 240 x 24 on white and tells whether the icon's red and any dark (text) pixel
// right of the icon appear.
struct PaintedCell
{
    bool red = false;
    bool textRightOfIcon = false;
    bool textAtLeft = false;
};

PaintedCell PaintCell(CPropertyStringComboBoxEditor& editor, const QVariant& value)
{
    QImage image(240, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.palette.setColor(QPalette::Text, Qt::black);
    {
        QPainter painter(&image);
        EXPECT_TRUE(editor.Paint(nullptr, nullptr, &painter, option, value));
    }
    PaintedCell seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                seen.red = true;
            else if (c.lightness() < 128)
                (x >= 22 ? seen.textRightOfIcon : seen.textAtLeft) = true;
        }
    }
    return seen;
}

TEST_F(ComboEditorTest, CellShowsTheTextAndIconOfTheValue)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    PaintedCell plain = PaintCell(*editor, 20);
    EXPECT_FALSE(plain.red);
    EXPECT_TRUE(plain.textAtLeft);

    editor->icons = {SolidIcon(Qt::red)};
    PaintedCell withIcon = PaintCell(*editor, 10);
    EXPECT_TRUE(withIcon.red);
    EXPECT_TRUE(withIcon.textRightOfIcon);
    EXPECT_FALSE(withIcon.textAtLeft);

    editor->showTexts = false;
    PaintedCell iconOnly = PaintCell(*editor, 10);
    EXPECT_TRUE(iconOnly.red);
    EXPECT_FALSE(iconOnly.textRightOfIcon);
}

TEST_F(ComboEditorTest, DropDownLookDrawsAComboBox)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    QImage plain(240, 24, QImage::Format_ARGB32);
    QImage combo(240, 24, QImage::Format_ARGB32);
    for (auto [image, look] : {std::pair{&plain, false}, std::pair{&combo, true}}) {
        image->fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image->rect();
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        QPainter painter(image);
        EXPECT_TRUE(editor->PaintCell(&painter, option, 20, look));
    }
    EXPECT_NE(plain, combo);
}

TEST_F(ComboEditorTest, SizeHintIsCachedUnlessEditable)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    QWidget table;
    QFont small = table.font();
    small.setPointSize(8);
    table.setFont(small);
    const QStyleOptionViewItem option;
    const QSize first = editor->SizeHint(nullptr, &object, &table, kChoiceKey, option);
    EXPECT_GT(first.width(), 0);

    QFont large = small;
    large.setPointSize(30);
    table.setFont(large);
    EXPECT_EQ(editor->SizeHint(nullptr, &object, &table, kChoiceKey, option), first);
    editor->SetItems(kTens, {10, 20, 30});
    const QSize larger = editor->SizeHint(nullptr, &object, &table, kChoiceKey, option);
    EXPECT_GT(larger.width(), first.width());

    editor->editable = true;
    table.setFont(small);
    EXPECT_EQ(editor->SizeHint(nullptr, &object, &table, kChoiceKey, option), first);

    // The combo-box look leaves 16 pixels more; icons widen the cell by their width.
    const QSize plainSize = editor->CellSize(&table, false);
    EXPECT_EQ(editor->CellSize(&table, true).width(), plainSize.width() + 16);
    editor->icons = {SolidIcon(Qt::red)};
    editor->iconSize = QSize(20, 40);
    const QSize withIcon = editor->CellSize(&table, false);
    EXPECT_EQ(withIcon.width(), plainSize.width() + 20);
    EXPECT_GE(withIcon.height(), 40);
}

TEST_F(ComboEditorTest, ToolTipFollowsTheInformationMode)
{
    CPropertyStringComboBoxEditor* editor = TensEditor();
    object.SetIntProperty(kChoiceKey, 30, CPropertyManager::kSilent);
    EXPECT_TRUE(editor->GetToolTip(&object, kChoiceKey).isEmpty());
    editor->infoMode = CPropertyStringComboBoxEditor::kInfoAllChoices;
    EXPECT_EQ(editor->GetToolTip(&object, kChoiceKey), QStringLiteral("Ten<br>Twenty<br>Thirty"));
    editor->infoMode = CPropertyStringComboBoxEditor::kInfoCurrentChoice;
    EXPECT_EQ(editor->GetToolTip(&object, kChoiceKey), QStringLiteral("Thirty"));
}

TEST(ComboEditorFactory, IsTheDefaultEditorOfChoiceKeys)
{
    std::unique_ptr<CPropertyCreateEditor> editor(CPropertyEditorFactory::Create(PropertyType::Choice));
    auto* combo = dynamic_cast<CPropertyStringComboBoxEditor*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->valueMode);
    EXPECT_FALSE(combo->editable);
    EXPECT_TRUE(combo->GetItems().isEmpty());
}

}  // namespace
