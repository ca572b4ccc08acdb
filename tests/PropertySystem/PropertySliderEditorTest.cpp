// The slider property editor in cells of the property sheet, the sheet's routing of a press into
// an open slider, the action editor's button in a cell, and the drag widgets' transparency slider.

#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "PropertySystem/CSlider.h"
#include "PropertySystem/CSliderEditor.h"
#include "PropertySystem/PropertySheetFixture.h"

#include "Graphics/Canvas/CDragWidget.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>

namespace sheettest {
namespace {

constexpr qint32 kSliderReal = zv::KeyIdOf("SliderTestReal");
constexpr qint32 kSliderInt = zv::KeyIdOf("SliderTestInt");
constexpr qint32 kSliderUnsigned = zv::KeyIdOf("SliderTestUnsigned");
constexpr qint32 kNoAlias = zv::KeyIdOf("SliderTestNoAlias");

void RegisterSliderKeys()
{
    static const bool done = [] {
        CPropertyManager::RegisterPropertyKey(QStringLiteral("SliderTestReal"), PropertyType::Real, 0.5);
        CPropertyManager::RegisterPropertyKey(QStringLiteral("SliderTestInt"), PropertyType::Integer, 3);
        CPropertyManager::RegisterPropertyKey(QStringLiteral("SliderTestUnsigned"), PropertyType::UnsignedInteger,
                                              2u);
        CPropertyManager::RegisterPropertyKey(QStringLiteral("SliderTestNoAlias"), PropertyType::Text, QString());
        CPropertyManager::FindPropertyDescriptor(kSliderReal)->SetValidator(new CDoubleValidator(0.0, 1.0, 2));
        CPropertyManager::FindPropertyDescriptor(kSliderInt)->SetValidator(new CIntValidator(0, 10));
        CPropertyManager::FindPropertyDescriptor(kSliderUnsigned)->SetValidator(new CIntValidator(0, 20));
        return true;
    }();
    Q_UNUSED(done);
}

class SliderSheet : public SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        RegisterSliderKeys();
    }

    // A sheet of one row for the key, whose value cell edits through the editor.
    CSmartTableItem* RowFor(qint32 key, CPropertyCreateEditor* editor)
    {
        object.AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->SetEditor(editor);
        sheet = MakeSheet();
        return sheet->FindValueCell(key);
    }

    std::unique_ptr<TestSheet> sheet;
};

TEST_F(SliderSheet, ValueBetweenPositionsIsShownAtTheNearestWhileTheTextKeepsIt)
{
    object.SetDoubleProperty(kSliderReal, 0.26, CPropertyManager::kSilent);
    CSmartTableItem* cell = RowFor(kSliderReal, new CPropertySliderEditor(11, 2));
    auto* editor = qobject_cast<CSliderEditor*>(OpenEditor(*sheet, cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Slider()->PositionCount(), 11);
    EXPECT_EQ(editor->Slider()->value(), 3);  // 0.26 lies nearest to 0.3
    EXPECT_EQ(editor->LineEdit()->text(), QStringLiteral("0.26"));
    EXPECT_EQ(editor->Layout()->contentsMargins(), QMargins(1, 1, 1, 1));

    // A move of the slider commits at once.
    editor->Slider()->setSliderPosition(8);
    EXPECT_NEAR(object.GetDoubleProperty(kSliderReal), 0.8, 1e-9);
}

TEST_F(SliderSheet, PositionCountsOfTheTwoCallersGiveTheSameScale)
{
    for (const int count : {101, 0}) {
        CPropertySliderEditor slider(count, 2);
        QWidget parent;
        std::unique_ptr<QWidget> widget(slider.CreateEditor(&parent, kSliderReal, &object, nullptr));
        auto* editor = qobject_cast<CSliderEditor*>(widget.get());
        ASSERT_NE(editor, nullptr) << count;
        EXPECT_EQ(editor->Slider()->PositionCount(), 101) << count;
        EXPECT_NEAR(editor->Slider()->Step(), 0.01, 1e-12) << count;
    }
}

TEST_F(SliderSheet, ValuesAreReadInTheKeysTypeAndOtherTypesGetNoEditor)
{
    CPropertySliderEditor slider(0, 2);
    QWidget parent;
    object.SetIntProperty(kSliderInt, 7, CPropertyManager::kSilent);
    std::unique_ptr<QWidget> intEditor(slider.CreateEditor(&parent, kSliderInt, &object, nullptr));
    auto* editor = qobject_cast<CSliderEditor*>(intEditor.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Slider()->PositionCount(), 11);
    EXPECT_EQ(slider.GetEditorValue(editor, kSliderInt, &object), QVariant(7));

    // A position that maps to just below a whole number is cut, not rounded.
    editor->Slider()->SetRange(0.0, 2.9999);
    editor->Slider()->SetStepCount(2);
    editor->Slider()->setSliderPosition(1);
    EXPECT_EQ(slider.GetEditorValue(editor, kSliderInt, &object), QVariant(2));

    std::unique_ptr<QWidget> unsignedEditor(slider.CreateEditor(&parent, kSliderUnsigned, &object, nullptr));
    ASSERT_NE(unsignedEditor, nullptr);
    slider.SetEditorValue(unsignedEditor.get(), kSliderUnsigned, 12u, &object);
    EXPECT_EQ(slider.GetEditorValue(unsignedEditor.get(), kSliderUnsigned, &object).typeId(), QMetaType::UInt);
    EXPECT_EQ(slider.GetEditorValue(unsignedEditor.get(), kSliderUnsigned, &object).toUInt(), 12u);

    EXPECT_EQ(slider.CreateEditor(&parent, kText, &object, nullptr), nullptr);
    EXPECT_FALSE(slider.GetEditorValue(editor, kText, &object).isValid());
}

TEST_F(SliderSheet, EditorsShareOnePaintingWidgetWhileAnyLives)
{
    // Editors installed on keys by earlier tests live for the whole run.
    const bool noneBefore = CPropertySliderEditor::PaintingEditor() == nullptr;
    {
        CPropertySliderEditor first(0, 2);
        CSliderEditor* shared = CPropertySliderEditor::PaintingEditor();
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(shared->isHidden());
        {
            CPropertySliderEditor second(101, 2);
            EXPECT_EQ(CPropertySliderEditor::PaintingEditor(), shared);
        }
        EXPECT_EQ(CPropertySliderEditor::PaintingEditor(), shared);
    }
    EXPECT_EQ(CPropertySliderEditor::PaintingEditor() == nullptr, noneBefore);
}

TEST_F(SliderSheet, PaintDrawsTheValueTextAndADisabledSliderForADisabledCell)
{
    object.SetDoubleProperty(kSliderReal, 0.42, CPropertyManager::kSilent);
    auto* sliderEditor = new CPropertySliderEditor(0, 2);
    CSmartTableItem* cell = RowFor(kSliderReal, sliderEditor);
    sheet->setCurrentItem(nullptr);
    const CPaintRecord enabled = PaintCell(*sheet, cell);
    EXPECT_EQ(enabled.TextList(), QStringList{QStringLiteral("0.42")});
    EXPECT_EQ(CPropertySliderEditor::PaintingEditor()->Slider()->value(), 42);
    EXPECT_TRUE(CPropertySliderEditor::PaintingEditor()->isEnabled());

    cell->setFlags(cell->flags() & ~Qt::ItemIsEnabled);
    PaintCell(*sheet, cell);
    EXPECT_FALSE(CPropertySliderEditor::PaintingEditor()->isEnabled());
}

TEST_F(SliderSheet, APressOnAnOpenSliderStartsItsDragAndTheReleaseEndsIt)
{
    CSmartTableItem* cell = RowFor(kSliderReal, new CPropertySliderEditor(0, 2));
    sheet->setColumnWidth(1, 300);
    auto* editor = qobject_cast<CSliderEditor*>(OpenEditor(*sheet, cell));
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(sheet->visualItemRect(cell));
    QCoreApplication::processEvents();
    const QPoint onSlider = editor->mapTo(sheet->viewport(), editor->Slider()->geometry().center());

    QMouseEvent press(QEvent::MouseButtonPress, onSlider, sheet->viewport()->mapToGlobal(onSlider), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet->viewport(), &press);
    EXPECT_EQ(editor->EventSource(), sheet->viewport());
    QCoreApplication::processEvents();  // the posted press reaches the editor
    EXPECT_EQ(editor->MouseTarget(), editor->Slider());

    QMouseEvent release(QEvent::MouseButtonRelease, onSlider, sheet->viewport()->mapToGlobal(onSlider),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet->viewport(), &release);
    EXPECT_EQ(editor->EventSource(), nullptr);
    EXPECT_EQ(editor->MouseTarget(), nullptr);
}

// A style that remembers the state of the last push button it drew.
class ButtonStateStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButton) {
            lastState = option->state;
            lastText = static_cast<const QStyleOptionButton*>(option)->text;
            ++buttons;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStyle::State lastState;
    mutable QString lastText;
    mutable int buttons = 0;
};

TEST_F(SliderSheet, ActionButtonIsEnabledOnlyInAnEditableEnabledCell)
{
    auto* action = new CPropertyActionEditor(kNoAlias);
    EXPECT_EQ(action->buttonText, QStringLiteral("SliderTestNoAlias"));
    CSmartTableItem* cell = RowFor(kNoAlias, action);
    // setStyle leaves the style to its caller; the sheet gives it back before it goes.
    const auto ownedStyle = std::make_unique<ButtonStateStyle>();
    ButtonStateStyle* style = ownedStyle.get();
    sheet->setStyle(style);
    const struct
    {
        bool editable, enabled, pressable;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        cell->SetEditable(c.editable);
        cell->setFlags(c.enabled ? cell->flags() | Qt::ItemIsEnabled : cell->flags() & ~Qt::ItemIsEnabled);
        const int before = style->buttons;
        PaintCell(*sheet, cell);
        ASSERT_EQ(style->buttons, before + 1);
        EXPECT_EQ(style->lastState.testFlag(QStyle::State_Enabled), c.pressable) << c.editable << c.enabled;
        EXPECT_EQ(style->lastText, QStringLiteral("SliderTestNoAlias"));
    }
    sheet->setStyle(nullptr);
}

TEST_F(SliderSheet, ActionButtonRunsTheCellAndFitsInsideTheCell)
{
    auto* action = new CPropertyActionEditor(QStringLiteral("Run..."));
    CSmartTableItem* cell = RowFor(kNoAlias, action);
    cell->SetCachedSize(QSize(120, 30));
    QWidget parent;
    std::unique_ptr<QWidget> widget(action->CreateEditor(&parent, kNoAlias, &object, cell));
    auto* button = qobject_cast<QPushButton*>(widget.get());
    ASSERT_NE(button, nullptr);
    const int indicator = parent.style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &parent);
    EXPECT_EQ(button->size(), QSize(120 - 2 * indicator, 30 - 2 * indicator));
    EXPECT_EQ(button->text(), QStringLiteral("Run..."));
    EXPECT_TRUE(QObject::disconnect(button, &QPushButton::clicked, cell, &CSmartTableItem::OnActionButtonClicked));
}

TEST_F(SliderSheet, DragWidgetTransparencyEditsWithASliderOfZeroToHundred)
{
    CDragWidget widget(QStringLiteral("Box"), QString());
    widget.SetIntProperty(CDragWidget::kPcntTransparencyKey, 30, CPropertyManager::kSilent);
    // The row the shapes list; its editor is the key's own.
    widget.AddProperty(CDragWidget::kPcntTransparencyKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    TestSheet transparencySheet(nullptr, nullptr, false, false);
    transparencySheet.resize(600, 600);
    transparencySheet.show();
    transparencySheet.SetObject(&widget);
    CSmartTableItem* cell = transparencySheet.FindValueCell(CDragWidget::kPcntTransparencyKey);
    ASSERT_NE(cell, nullptr);
    auto* editor = qobject_cast<CSliderEditor*>(OpenEditor(transparencySheet, cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Slider()->Minimum(), 0.0);
    EXPECT_EQ(editor->Slider()->Maximum(), 100.0);
    EXPECT_EQ(editor->Slider()->PositionCount(), 101);
    EXPECT_EQ(editor->Slider()->value(), 30);
    editor->Slider()->setSliderPosition(75);
    EXPECT_EQ(widget.GetIntProperty(CDragWidget::kPcntTransparencyKey), 75);
}

}  // namespace
}  // namespace sheettest
