// The default editors of the type codes, the text and check-box editors, the cell's line editor
// and the full text editor.
#include "PropertySystem/PropertySheetFixture.h"

#include "PropertySystem/CEditTextDlg.h"
#include "PropertySystem/CLineEdit.h"
#include "PropertySystem/CPropertyBrushStyleEditor.h"
#include "PropertySystem/CPropertyCheckBoxEditor.h"
#include "PropertySystem/CPropertyColorRendering.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CPropertyFilePathRendering.h"
#include "PropertySystem/CPropertyFontRendering.h"
#include "PropertySystem/CPropertyLineStyleEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "PropertySystem/CPropertyTextEditor.h"
#include "PropertySystem/CPropertyURLRendering.h"
#include "support/RecordingPaintDevice.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include <functional>
#include <typeinfo>

namespace sheettest {
namespace {

using Answer = CScriptedPromptService::Answer;

TEST(DefaultEditors, EveryTypeCodeHasItsEditor)
{
    using Is = std::function<bool(CPropertyCreateEditor*)>;
    const auto is = [](auto* sample) -> Is {
        return [](CPropertyCreateEditor* editor) {
            return editor && typeid(*editor) == typeid(std::remove_pointer_t<decltype(sample)>);
        };
    };
    const Is text = is(static_cast<CPropertyTextEditor*>(nullptr));
    const std::vector<std::pair<qint32, Is>> cases = {
        {0, text}, {1, text}, {2, is(static_cast<CPropertyCheckBoxEditor*>(nullptr))},
        {3, [](CPropertyCreateEditor* editor) { return editor == nullptr; }},
        {4, text}, {5, text}, {6, text}, {7, text}, {8, text}, {9, text},
        {10, is(static_cast<CPropertyColorRendering*>(nullptr))},
        {11, is(static_cast<CPropertyFilePathRendering*>(nullptr))},
        {12, is(static_cast<CPropertyFontRendering*>(nullptr))},
        {13, is(static_cast<CPropertyLineStyleEditor*>(nullptr))},
        {14, is(static_cast<CPropertyBrushStyleEditor*>(nullptr))},
        {15, text}, {16, text}, {17, is(static_cast<CPropertyStringComboBoxEditor*>(nullptr))},
        {18, text}, {19, text}, {20, is(static_cast<CPropertyURLRendering*>(nullptr))}, {21, text}, {22, text},
        {23, [](CPropertyCreateEditor* editor) { return editor == nullptr; }},
    };
    for (const auto& [code, check] : cases) {
        std::unique_ptr<CPropertyCreateEditor> editor(CPropertyEditorFactory::Create(code));
        EXPECT_TRUE(check(editor.get())) << "type code " << code;
    }
    std::unique_ptr<CPropertyCreateEditor> path(CPropertyEditorFactory::Create(PropertyType::FilePath));
    const auto* renderer = static_cast<CPropertyFilePathRendering*>(path.get());
    EXPECT_EQ(renderer->displayMode, 1);
    EXPECT_EQ(renderer->secondMode, 1);
}

using TextEditor = SheetFixture;

TEST_F(TextEditor, PasswordsPaintDotsAndHideTyping)
{
    object.SetStringProperty(kPassword, QStringLiteral("abcd"), CPropertyManager::kSilent);
    object.AddProperty(kPassword, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kPassword);
    EXPECT_EQ(PaintCell(*sheet, cell).TextList(), QStringList{QString(4, QChar(0x25CF))});
    auto* edit = qobject_cast<QLineEdit*>(OpenEditor(*sheet, cell));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
    EXPECT_FALSE(edit->acceptDrops()) << "drops on the text editor are refused";
    EXPECT_NE(qobject_cast<CLineEdit*>(edit), nullptr);
}

TEST_F(TextEditor, EditedTextIsParsedIntoTheKeysType)
{
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kReal);
    auto* edit = qobject_cast<QLineEdit*>(OpenEditor(*sheet, cell));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
    EXPECT_NE(edit->validator(), nullptr) << "the key's real validator";
    edit->setText(QStringLiteral("2.25"));
    cell->CommitEdit();
    EXPECT_EQ(object.GetPropertyValue(kReal).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(object.GetDoubleProperty(kReal), 2.25);
}

TEST_F(TextEditor, FrameOnlyOnEditableCellsOfTheSheetAndDisabledColour)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->enabled = false;
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto framed = [](const CPaintRecord& engine) { return !engine.fills.empty() || !engine.lines.empty(); };

    EXPECT_TRUE(framed(PaintCell(*sheet, sheet->FindValueCell(kText)))) << "editable cell of the sheet";
    EXPECT_FALSE(framed(PaintCell(*sheet, sheet->FindValueCell(kCount)))) << "locked cell";
    const CPaintRecord disabled = PaintCell(*sheet, sheet->FindValueCell(kReal));
    ASSERT_EQ(disabled.texts.size(), 1u);
    EXPECT_EQ(disabled.texts[0].color, sheet->palette().color(QPalette::Disabled, QPalette::WindowText));

    // The same editable cell in another table: no frame; selected, the highlight and its text colour.
    QTableWidget table(1, 1);
    table.resize(300, 100);
    auto* cell = new CSmartTableItem;
    cell->SetObject(&object);
    cell->SetSheetObject(&object);
    cell->SetPropertyId(kText);
    cell->SetEditable(true);
    table.setItem(0, 0, cell);
    EXPECT_FALSE(framed(PaintCell(table, cell)));
    CRecordingPaintDevice device;
    {
        QPainter painter(&device);
        QStyleOptionViewItem option = OptionFor(table, cell);
        option.state |= QStyle::State_Selected;
        cell->Paint(&painter, option);
    }
    ASSERT_EQ(device.engine.record.texts.size(), 1u);
    EXPECT_EQ(device.engine.record.texts[0].color, table.palette().color(QPalette::Active, QPalette::HighlightedText));
    ASSERT_FALSE(device.engine.record.fills.empty());
    EXPECT_EQ(device.engine.record.fills[0].brush.color(), table.palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(TextEditor, SizeNeverFallsBelowTheStoredSize)
{
    CPropertyTextEditor editor;
    QTableWidget table;
    object.SetStringProperty(kText, QStringLiteral("ab"), CPropertyManager::kSilent);
    QStyleOptionViewItem option;
    const QSize plain = editor.SizeHint(nullptr, &object, &table, kText, option);
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    EXPECT_EQ(plain.width(), QFontMetrics(table.font()).horizontalAdvance(QStringLiteral("ab")) + 2 * margin);
    editor.storedSize = QSize(200, 40);
    EXPECT_EQ(editor.SizeHint(nullptr, &object, &table, kText, option), QSize(200 + 2 * margin, 40));
}

using CheckBoxEditor = SheetFixture;

TEST_F(CheckBoxEditor, TextPutsTheBoxLeftAndNoTextCentresIt)
{
    object.AddProperty(kSwitch, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kSwitch);
    sheet->setColumnWidth(1, 200);
    const QRect rect = sheet->visualItemRect(cell);
    const auto leftmost = [](const CPaintRecord& engine) {
        qreal left = 1e9;
        for (const auto& fill : engine.fills)
            left = std::min(left, fill.rect.left());
        for (const auto& line : engine.lines)
            left = std::min({left, line.line.x1(), line.line.x2()});
        return left;
    };

    // "On" / "Off": box at the left edge, the text after it.
    const CPaintRecord withText = PaintCell(*sheet, cell);
    EXPECT_EQ(withText.TextList(), QStringList{QStringLiteral("Off")});
    EXPECT_LT(leftmost(withText), rect.left() + 4);
    QWidget* editor = OpenEditor(*sheet, cell);
    ASSERT_NE(CPropertyCheckBoxEditor::FindCheckBox(editor), nullptr);
    EXPECT_EQ(editor->layout()->alignment(), Qt::AlignLeft);
    sheet->closePersistentEditor(cell);
    sheet->setCurrentItem(nullptr);

    // Empty words: the box in the middle.
    object.FindPropertyItem(kSwitch)->SetTextConversion(new CPropertyTextConversion(kSwitch, QString(), QString()));
    const CPaintRecord centred = PaintCell(*sheet, cell);
    EXPECT_TRUE(centred.texts.empty());
    EXPECT_GT(leftmost(centred), rect.left() + rect.width() / 4);
    editor = OpenEditor(*sheet, cell);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->layout()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

TEST_F(CheckBoxEditor, EveryToggleCommitsAtOnce)
{
    object.AddProperty(kSwitch, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kSwitch);
    QCheckBox* box = CPropertyCheckBoxEditor::FindCheckBox(OpenEditor(*sheet, cell));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_TRUE(object.GetBoolProperty(kSwitch));
    EXPECT_EQ(box->text(), QStringLiteral("On"));
    box->click();
    EXPECT_FALSE(object.GetBoolProperty(kSwitch));
    EXPECT_EQ(cell->text(), QStringLiteral("Off"));
}

TEST_F(CheckBoxEditor, ReadOnlyAndDisabledBoxesUseTheDisabledColour)
{
    object.AddProperty(kSwitch, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    const CPaintRecord engine = PaintCell(*sheet, sheet->FindValueCell(kSwitch));
    ASSERT_EQ(engine.texts.size(), 1u);
    EXPECT_EQ(engine.texts[0].color, sheet->palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST_F(CheckBoxEditor, ABoolWithoutConversionIsSizedForOff)
{
    CPropertyCheckBoxEditor editor;
    QTableWidget table;
    QStyle* style = table.style();
    const int width = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &table) +
                      style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &table) +
                      QFontMetrics(table.font()).boundingRect(QStringLiteral("Off")).width();
    for (const bool value : {false, true}) {
        object.SetBoolProperty(kSwitch, value, CPropertyManager::kSilent);
        EXPECT_EQ(editor.SizeHint(nullptr, &object, &table, kSwitch, QStyleOptionViewItem()).width(), width);
    }
    object.AddProperty(kSwitch, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)
        ->SetTextConversion(new CPropertyTextConversion(kSwitch, QStringLiteral("Hidden"), QStringLiteral("Shown")));
    const QFontMetrics metrics(table.font());
    const int words = std::max(metrics.boundingRect(QStringLiteral("Hidden")).width(),
                               metrics.boundingRect(QStringLiteral("Shown")).width());
    EXPECT_EQ(editor.SizeHint(nullptr, &object, &table, kSwitch, QStyleOptionViewItem()).width(),
              width - metrics.boundingRect(QStringLiteral("Off")).width() + words);
}

using LineEdit = SheetFixture;

TEST_F(LineEdit, SelectAllStaysWithTheLine)
{
    CLineEdit edit;
    QKeyEvent selectAll(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(selectAll.matches(QKeySequence::SelectAll));
    EXPECT_TRUE(QApplication::sendEvent(&edit, &selectAll));
    EXPECT_TRUE(selectAll.isAccepted());
}

TEST_F(LineEdit, F2OpensTheFullTextEditorOverTheTable)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    auto* edit = qobject_cast<CLineEdit*>(OpenEditor(*sheet, cell));
    ASSERT_NE(edit, nullptr);
    QRect placed;
    prompts->Expect(Answer::Dialog([&placed](QDialog* dialog) {
        placed = dialog->geometry();
        auto* editor = static_cast<CEditTextDlg*>(dialog)->GetEditor();
        editor->setPlainText(QStringLiteral("a long\nvalue"));
        static_cast<CEditTextDlg*>(dialog)->OnOK();
        return int(QDialog::Accepted);
    }));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(edit, &f2);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Full Text Editor"));
    EXPECT_EQ(placed, QRect(sheet->mapToGlobal(QPoint(0, 0)), sheet->size()));
    EXPECT_EQ(edit->text(), QStringLiteral("a long\nvalue"));

    prompts->Expect(Answer::Cancel());
    QApplication::sendEvent(edit, &f2);
    EXPECT_EQ(edit->text(), QStringLiteral("a long\nvalue")) << "Cancel keeps the line";
}

using FullTextEditor = SheetFixture;

TEST_F(FullTextEditor, ButtonsAreLoggedAndTheTextComesBackOnOK)
{
    {
        CEditTextDlg dialog(QStringLiteral("first"), true);
        prompts->Expect(Answer::Dialog([](QDialog* d) {
            auto* dialog = static_cast<CEditTextDlg*>(d);
            dialog->GetEditor()->setPlainText(QStringLiteral("changed"));
            dialog->OnHelp();
            dialog->OnCancel();
            return int(QDialog::Rejected);
        }));
        prompts->Expect(Answer::Button(CPromptService::Ok));
        EXPECT_EQ(dialog.Run(), 0);
        EXPECT_EQ(dialog.GetText(), QStringLiteral("first")) << "Cancel leaves the text";
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Full Text Editor"));
    }
    const auto help = std::find_if(prompts->Prompts().begin(), prompts->Prompts().end(),
                                   [](const auto& p) { return p.kind == CScriptedPromptService::Kind::Message; });
    ASSERT_NE(help, prompts->Prompts().end());
    EXPECT_EQ(help->title, QStringLiteral("Not implemented yet"));
    EXPECT_EQ(help->text, QStringLiteral("Help Button"));

    CEditTextDlg dialog(QStringLiteral("first"), true);
    prompts->Expect(Answer::Dialog([](QDialog* d) {
        auto* dialog = static_cast<CEditTextDlg*>(d);
        dialog->GetEditor()->setPlainText(QStringLiteral("second"));
        dialog->OnOK();
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(dialog.GetText(), QStringLiteral("second"));
    EXPECT_EQ(LogTexts(), (QStringList{"Edit text", "Edit text Help pressed", "Edit text Cancel pressed", "Edit text",
                                       "Edit text OK pressed"}));
}

TEST_F(FullTextEditor, ModelessRunsReturnAtOnceWithoutCancel)
{
    auto* dialog = new CEditTextDlg(QStringLiteral("text"), false);
    EXPECT_EQ(dialog->Run(), -1);
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (QPushButton* button : buttons)
        EXPECT_EQ(button->isEnabled(), button->text() != QStringLiteral("Cancel")) << qPrintable(button->text());
    EXPECT_EQ(prompts->Windows(), QList<QWidget*>{dialog});
    delete dialog;
}

TEST_F(FullTextEditor, PastedRichTextArrivesAsPlainText)
{
    CEditTextDlg dialog(QString(), true);
    dialog.BuildLayout();
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b> <i>words</i>"));
    mime->setText(QStringLiteral("bold words"));
    QApplication::clipboard()->setMimeData(mime);
    dialog.GetEditor()->paste();
    EXPECT_EQ(dialog.GetEditor()->toPlainText(), QStringLiteral("bold words"));
    EXPECT_FALSE(dialog.GetEditor()->toHtml().contains(QLatin1String("font-weight:700")));
    EXPECT_FALSE(dialog.GetEditor()->toHtml().contains(QLatin1String("font-style:italic")));
}

}  // namespace
}  // namespace sheettest
