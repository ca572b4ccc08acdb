// The property sheet: rows, icons and titles, rebuilds, messages, the status bar, keys, the
// context menu, show-all mode, the size hint, dialog edits and the cost of a burst of changes.
#include "PropertySystem/PropertySheetFixture.h"

#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyCheckBoxEditor.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "Utilities/CClock.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <functional>
#include <vector>

namespace sheettest {
namespace {

using PropertySheet = SheetFixture;
using Answer = CScriptedPromptService::Answer;

QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

int RowOf(CSmartPropertyListTable& sheet, qint32 key)
{
    CSmartTableItem* cell = sheet.FindValueCell(key);
    return cell ? cell->row() : -1;
}

TEST_F(PropertySheet, OneRowPerShownItemWithLockIconsAndTitles)
{
    object.AddNamedProperty(QStringLiteral("Display"), Qt::blue, Qt::white);
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kSwitch, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->visible = false;
    object.AddProperty(kBytes, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kNoValue, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);

    for (const bool description : {false, true}) {
        SCOPED_TRACE(description ? "with the description column" : "without it");
        auto sheet = MakeSheet(description);
        ASSERT_EQ(sheet->rowCount(), 5) << "the heading, Label, Count, Bytes, Nothing";
        ASSERT_EQ(sheet->columnCount(), description ? 3 : 2);
        EXPECT_EQ(sheet->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        EXPECT_EQ(sheet->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
        if (description) {
            EXPECT_EQ(sheet->horizontalHeaderItem(2)->text(), QStringLiteral("Description"));
        }
        for (int column = 0; column < sheet->columnCount(); ++column) {
            const CSmartTableItem* heading = CSmartTableItem::FromItem(sheet->item(0, column));
            ASSERT_NE(heading, nullptr) << "a heading cell in every column";
            EXPECT_EQ(heading->GetKind(), CSmartTableItem::HeadingCell);
        }

        const QImage unlock = IconImage(QIcon(QStringLiteral(":/PropertySystem/Unlock.png")));
        const QImage lock = IconImage(QIcon(QStringLiteral(":/PropertySystem/Lock.png")));
        ASSERT_FALSE(unlock.isNull());
        ASSERT_NE(unlock, lock);
        const struct
        {
            qint32 key;
            const char* name;
            bool editable;
        } rows[] = {{kText, "Label", true}, {kCount, "Count", false}, {kBytes, "Bytes", false}, {kNoValue, "Nothing", false}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const int r = RowOf(*sheet, row.key);
            ASSERT_GE(r, 0);
            EXPECT_EQ(sheet->item(r, 0)->text(), QString::fromLatin1(row.name));
            EXPECT_EQ(IconImage(sheet->item(r, 0)->icon()), row.editable ? unlock : lock);
            EXPECT_EQ(sheet->FindValueCell(row.key)->IsEditable(), row.editable);
            EXPECT_EQ(sheet->item(r, 0)->toolTip(), QStringLiteral("Enter the appropriate value for this property.") +
                                                        (row.key == kCount ? QStringLiteral(" (... to ...)") : QString()));
        }
        const QFontMetrics metrics(sheet->font());
        const int frame = sheet->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sheet.get());
        EXPECT_EQ(sheet->GetMinimumRowHeight(), std::max(22, metrics.height() + 2 * frame));
        for (int r = 0; r < sheet->rowCount(); ++r)
            EXPECT_GE(sheet->rowHeight(r), sheet->GetMinimumRowHeight());
    }
}

TEST_F(PropertySheet, VisibilityChangesRebuildOnceLaterAndKeepTheCurrentCell)
{
    CManualClockGuard clock;
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheet->setCurrentCell(1, 1);
    const int built = sheet->RebuildCount();

    object.NotifyPropertyVisible(kReal, false);
    object.NotifyPropertyVisible(kReal, true);
    object.NotifyPropertyVisible(kText, false);
    EXPECT_EQ(sheet->RebuildCount(), built);
    clock.Advance(CSmartPropertyListTable::kRebuildDelayMs - 1);
    EXPECT_EQ(sheet->RebuildCount(), built);
    clock.Advance(1);
    EXPECT_EQ(sheet->RebuildCount(), built + 1) << "one rebuild for the three changes";
    EXPECT_EQ(sheet->rowCount(), 2);
    EXPECT_EQ(RowOf(*sheet, kText), -1);
    EXPECT_EQ(sheet->currentRow(), 1);
    EXPECT_EQ(sheet->currentColumn(), 1);

    // A current cell that no longer exists leaves none.
    object.NotifyPropertyVisible(kReal, false);
    clock.Advance(CSmartPropertyListTable::kRebuildDelayMs);
    EXPECT_EQ(sheet->rowCount(), 1);
    EXPECT_EQ(sheet->currentItem(), nullptr);
}

TEST_F(PropertySheet, CurrentCellGoesToTheOwnerAndThePromptToTheStatusBar)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddNamedProperty(QStringLiteral("Numbers"), Qt::blue, QColor());
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->prompt =
        QStringLiteral("How many.");
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);

    sheet->setCurrentCell(2, 1);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("How many. (... to ...)"));
    ASSERT_FALSE(owner.messages.empty());
    EXPECT_EQ(owner.messages.back().id, CSmartPropertyListTable::CURRENT_CELL_CHANGED);
    EXPECT_EQ(owner.messages.back().rowCol.toInt(), 2 + 1 * 65536);

    sheet->setCurrentCell(0, 0);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Enter the appropriate value for this property."));
    EXPECT_EQ(owner.messages.back().rowCol.toInt(), 0);
    sheet->setCurrentCell(1, 1);
    EXPECT_TRUE(statusBar.currentMessage().isEmpty()) << "a heading clears the status bar";
}

// A sheet that goes out of sight (a wizard page left for the next) takes its prompt with it, but
// leaves what was said on the status bar after it; shown again, a new current cell says its own.
TEST_F(PropertySheet, AHiddenSheetTakesItsPromptOffTheStatusBar)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->prompt =
        QStringLiteral("How many.");
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);

    sheet->setCurrentCell(1, 1);
    ASSERT_EQ(statusBar.currentMessage(), QStringLiteral("How many. (... to ...)"));
    sheet->hide();
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());

    sheet->show();
    sheet->setCurrentCell(0, 1);
    ASSERT_EQ(statusBar.currentMessage(), QStringLiteral("Enter the appropriate value for this property."));
    statusBar.showMessage(QStringLiteral("Reading file"));
    sheet->hide();
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Reading file"));
}

TEST_F(PropertySheet, TabMovesBetweenEditableRowsAndLeavesAtTheEnds)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheet->setCurrentCell(0, 1);
    EXPECT_TRUE(sheet->Key(Qt::Key_Tab));
    EXPECT_EQ(sheet->currentRow(), 2) << "the locked row is passed over";
    EXPECT_FALSE(sheet->Key(Qt::Key_Tab)) << "from the last editable row the focus leaves the sheet";
    EXPECT_EQ(sheet->currentRow(), 2);
    EXPECT_TRUE(sheet->Key(Qt::Key_Backtab));
    EXPECT_EQ(sheet->currentRow(), 0);
    EXPECT_FALSE(sheet->Key(Qt::Key_Backtab));
    EXPECT_FALSE(sheet->Key(Qt::Key_Tab, Qt::ShiftModifier)) << "Shift+Tab goes up, and there is nothing above";
    sheet->setCurrentCell(0, 0);
    EXPECT_TRUE(sheet->Key(Qt::Key_Tab));
    EXPECT_EQ(sheet->currentRow(), 0) << "from the name column Tab starts at the row itself";
    sheet->hide();
    EXPECT_FALSE(sheet->Key(Qt::Key_Tab)) << "a hidden sheet lets the focus move on";
}

TEST_F(PropertySheet, EnterWhileEditingMovesDownExceptOnTheLastRow)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* first = sheet->FindValueCell(kText);
    qobject_cast<QLineEdit*>(OpenEditor(*sheet, first))->setText(QStringLiteral("beta"));
    EXPECT_TRUE(sheet->Key(Qt::Key_Return));
    EXPECT_NE(first->GetOpenEditor(), nullptr) << "Return itself closes nothing";
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->currentRow(), 1) << "the posted Down made the next row current";
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("beta")) << "leaving the row committed the edit";

    CSmartTableItem* last = sheet->FindValueCell(kReal);
    ASSERT_NE(OpenEditor(*sheet, last), nullptr);
    EXPECT_FALSE(sheet->Key(Qt::Key_Enter)) << "the last row lets Enter reach the dialog";
}

TEST_F(PropertySheet, DelegateEndsEditsByKeyAndFocus)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);

    // Tab: commit, close, then the sheet moves on.
    auto* edit = qobject_cast<QLineEdit*>(OpenEditor(*sheet, cell));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("one"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(sheet->GetDelegate()->eventFilter(edit, &tab));
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("one"));
    EXPECT_EQ(cell->GetOpenEditor(), nullptr);
    EXPECT_EQ(sheet->currentRow(), 1);

    // Return is left to the editor and the sheet.
    edit = qobject_cast<QLineEdit*>(OpenEditor(*sheet, cell));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(sheet->GetDelegate()->eventFilter(edit, &enter));
    EXPECT_EQ(cell->GetOpenEditor(), edit);

    // Losing the focus commits and leaves the editor open...
    edit->setText(QStringLiteral("two"));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    EXPECT_FALSE(sheet->GetDelegate()->eventFilter(edit, &focusOut));
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("two"));
    EXPECT_EQ(cell->GetOpenEditor(), edit);

    // ... unless the table asks for the base delegate's rules: commit and close.
    sheet->GetDelegate()->noCommitOnFocusLoss = true;
    edit->setText(QStringLiteral("three"));
    sheet->GetDelegate()->eventFilter(edit, &focusOut);
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("three"));
    EXPECT_EQ(cell->GetOpenEditor(), nullptr);
}

TEST_F(PropertySheet, DelegateOpensInlineEditorsOnlyForEditableInlineCells)
{
    object.AddProperty(kText, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kColour, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddNamedProperty(QStringLiteral("Heading"), Qt::blue, QColor());
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartItemDelegate* delegate = sheet->GetDelegate();
    const auto editorAt = [&](int row, int column) {
        return delegate->createEditor(sheet->viewport(), QStyleOptionViewItem(), sheet->model()->index(row, column));
    };
    EXPECT_EQ(editorAt(RowOf(*sheet, kText), 1), nullptr) << "locked";
    EXPECT_EQ(editorAt(RowOf(*sheet, kColour), 1), nullptr) << "edited through a dialog";
    EXPECT_EQ(editorAt(2, 0), nullptr) << "heading";
    EXPECT_EQ(editorAt(RowOf(*sheet, kReal), 0), nullptr) << "name cell";
    QWidget* editor = editorAt(RowOf(*sheet, kReal), 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), sheet->viewport());
    EXPECT_EQ(sheet->FindValueCell(kReal)->GetOpenEditor(), editor);
    delete editor;
}

TEST_F(PropertySheet, ContextMenuIsLogged)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheet->setCurrentCell(0, 1);
    sheet->ContextMenuAt(sheet->visualItemRect(sheet->item(0, 1)).center());
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Panel property table context menu: 0, 1"))) << LogTexts().join('\n').toStdString();
    sheet->SetObject(nullptr);
    sheet->ContextMenuAt(QPoint(5, 5));
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Empty child table context menu: -1, -1")));
}

TEST_F(PropertySheet, ShowAllListsEveryStoredValueUnlockedInSignedKeyOrder)
{
    object.AddProperty(kText, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.SetIntProperty(kCount, 7, CPropertyManager::kSilent);
    object.SetDoubleProperty(kReal, 2.5, CPropertyManager::kSilent);
    object.SetStringProperty(kText, QStringLiteral("x"), CPropertyManager::kSilent);
    auto sheet = MakeSheet();
    sheet->SetShowAllMode(true);
    sheet->SetObject(&object);
    QList<qint32> keys = object.GetStoredKeys();
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(sheet->rowCount(), keys.size());
    for (int row = 0; row < sheet->rowCount(); ++row) {
        const CSmartTableItem* cell = CSmartTableItem::FromItem(sheet->item(row, 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetPropertyId(), keys[row]);
        EXPECT_EQ(cell->IsEditable(), CPropertyManager::FindPropertyDescriptor(keys[row])->editKind != 0)
            << "every stored value is listed unlocked";
    }
}

TEST_F(PropertySheet, SizeHintFollowsAnObjectThatPrefersAWiderSheet)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.SetObjectSize(QSize(900, 150));
    auto sheet = MakeSheet();
    const QMargins margins = sheet->contentsMargins();
    EXPECT_EQ(sheet->sizeHint().width(), 900 + 2 * sheet->frameWidth() + margins.left() + margins.right());
    object.SetObjectSize(QSize(10, 10));
    sheet->SetObject(&object);
    EXPECT_LT(sheet->sizeHint().width(), 900);
    EXPECT_GT(sheet->sizeHint().width(), 10) << "the columns are wider than the object's wish";
}

// A value that grows wider than its column (a longer name typed, another choice taken) widens the
// column, so that the sheet never shows it cut.
TEST_F(PropertySheet, AValueThatGrowsWidensItsColumn)
{
    object.SetStringProperty(kText, QStringLiteral("Cell"), CPropertyManager::kSilent);
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    const int before = sheet->columnWidth(1);
    const QString longer = QStringLiteral("Lymphocytes of the peripheral blood, CD45 bright");
    object.SetStringProperty(kText, longer, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(sheet->FindValueCell(kText)->text(), longer);
    EXPECT_GT(sheet->columnWidth(1), before);
    EXPECT_GE(sheet->columnWidth(1), sheet->fontMetrics().horizontalAdvance(longer));
    EXPECT_GE(sheet->sizeHint().width(), sheet->columnWidth(0) + sheet->columnWidth(1));
    // Growing again, once the other values are measured, widens it again.
    const int wide = sheet->columnWidth(1);
    const QString longest = longer + QStringLiteral(", and granular");
    object.SetStringProperty(kText, longest, CPropertyManager::kNotifyAlways);
    EXPECT_GT(sheet->columnWidth(1), wide);
    EXPECT_GE(sheet->columnWidth(1), sheet->fontMetrics().horizontalAdvance(longest));
}

// The delegate of a sheet that keeps the view option each cell was measured with.
class OptionRecordingDelegate : public CSmartItemDelegate
{
public:
    using CSmartItemDelegate::CSmartItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        asked.push_back(option);
        return CSmartItemDelegate::sizeHint(option, index);
    }
    mutable std::vector<QStyleOptionViewItem> asked;
};

// A changed value is measured with the option the view would make for it now, whatever the sheet
// changed since the last value was measured.
TEST_F(PropertySheet, AChangedValueIsMeasuredWithTheSheetsCurrentOption)
{
    struct Case
    {
        const char* name;
        std::function<void(TestSheet&)> change;
    };
    const Case cases[] = {
        {"a larger font",
         [](TestSheet& sheet) {
             QFont larger = sheet.font();
             larger.setPointSizeF(larger.pointSizeF() * 3.0);
             sheet.setFont(larger);
         }},
        {"another palette",
         [](TestSheet& sheet) {
             QPalette palette = sheet.palette();
             palette.setColor(QPalette::Text, QColor(200, 10, 10));
             sheet.setPalette(palette);
         }},
        {"disabled", [](TestSheet& sheet) { sheet.setEnabled(false); }},
        {"right to left", [](TestSheet& sheet) { sheet.setLayoutDirection(Qt::RightToLeft); }},
        {"another locale", [](TestSheet& sheet) { sheet.setLocale(QLocale(QLocale::German, QLocale::Germany)); }},
        {"larger icons", [](TestSheet& sheet) { sheet.setIconSize(QSize(40, 40)); }},
        {"another elision", [](TestSheet& sheet) { sheet.setTextElideMode(Qt::ElideLeft); }},
        {"wrapped text", [](TestSheet& sheet) { sheet.setWordWrap(!sheet.wordWrap()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object.ClearProperties();
        object.SetStringProperty(kText, QStringLiteral("Lymphocytes"), CPropertyManager::kSilent);
        object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        auto sheet = MakeSheet();
        auto* delegate = new OptionRecordingDelegate(sheet.get());
        sheet->setItemDelegate(delegate);
        object.SetStringProperty(kText, QStringLiteral("Granulocytes"), CPropertyManager::kNotifyAlways);
        ASSERT_FALSE(delegate->asked.empty());
        const QStyleOptionViewItem before = delegate->asked.back();

        c.change(*sheet);
        delegate->asked.clear();
        object.SetStringProperty(kText, QStringLiteral("Monocytes"), CPropertyManager::kNotifyAlways);
        // The changed cell is measured first.
        ASSERT_FALSE(delegate->asked.empty());
        const QStyleOptionViewItem used = delegate->asked.front();
        const QStyleOptionViewItem fresh = sheet->FreshViewItemOption();
        EXPECT_FALSE(before.font == fresh.font && before.palette == fresh.palette && before.state == fresh.state
                     && before.direction == fresh.direction && before.locale == fresh.locale
                     && before.decorationSize == fresh.decorationSize && before.textElideMode == fresh.textElideMode
                     && before.features == fresh.features)
            << "the change shows in the option";
        EXPECT_EQ(used.font, fresh.font);
        EXPECT_EQ(used.fontMetrics.horizontalAdvance(QStringLiteral("Monocytes")),
                  fresh.fontMetrics.horizontalAdvance(QStringLiteral("Monocytes")));
        EXPECT_TRUE(used.palette == fresh.palette);
        EXPECT_EQ(used.state, fresh.state);
        EXPECT_EQ(used.direction, fresh.direction);
        EXPECT_EQ(used.locale, fresh.locale);
        EXPECT_EQ(used.decorationSize, fresh.decorationSize);
        EXPECT_EQ(used.textElideMode, fresh.textElideMode);
        EXPECT_EQ(used.features, fresh.features);
        sheet->setItemDelegate(nullptr);
        delete delegate;
        sheet.reset();
    }
}

// The value column is widened by any change once some value no longer fits it, whichever value
// that is: one cut by a narrowed column, one re-read by a refresh, one of another object that
// heard its own change.  Each ends as wide as a sheet built afresh on the same values.
TEST_F(PropertySheet, AnyChangeWidensTheColumnToAValueThatNoLongerFits)
{
    const QString longer = QStringLiteral("Lymphocytes of the peripheral blood, CD45 bright");
    struct Case
    {
        const char* name;
        bool foreignText;  // the text row shows another object's value
        std::function<void(TestSheet&, RecordingObject& textOwner)> cut;
    };
    const Case cases[] = {
        {"a narrowed column", false, [](TestSheet& sheet, RecordingObject&) { sheet.setColumnWidth(1, 10); }},
        {"a refresh that re-read a longer value", false,
         [&](TestSheet&, RecordingObject& textOwner) {
             textOwner.SetStringProperty(kText, longer, CPropertyManager::kSilent);
             textOwner.Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
         }},
        {"another object's longer value", true,
         [&](TestSheet&, RecordingObject& textOwner) {
             textOwner.SetStringProperty(kText, longer, CPropertyManager::kNotifyAlways);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObject other(QStringLiteral("Other"));
        RecordingObject& textOwner = c.foreignText ? other : object;
        object.ClearProperties();
        object.SetIntProperty(kCount, 1, CPropertyManager::kSilent);
        textOwner.SetStringProperty(kText, QStringLiteral("Cell"), CPropertyManager::kSilent);
        object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow,
                           c.foreignText ? &other : nullptr);
        auto sheet = MakeSheet();
        // A first change that fits measures the values and leaves the column as it is.
        const int built = sheet->columnWidth(1);
        object.SetIntProperty(kCount, 2, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(sheet->columnWidth(1), built);

        c.cut(*sheet, textOwner);
        auto fresh = MakeSheet();
        ASSERT_LT(sheet->columnWidth(1), fresh->columnWidth(1)) << "a value no longer fits";
        object.SetIntProperty(kCount, 3, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(sheet->columnWidth(1), fresh->columnWidth(1));
        fresh.reset();
        sheet.reset();
    }
}

TEST_F(PropertySheet, DialogEditsSetAndLogEvenTheSameColour)
{
    object.AddProperty(kColour, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kColour);
    const QColor green(0, 255, 0);

    prompts->Expect(Answer::Cancel());
    sheet->ItemClicked(cell);
    EXPECT_FALSE(object.HasProperty(kColour)) << "a cancelled dialog changes nothing";
    EXPECT_FALSE(cell->IsEdited());

    prompts->Expect(Answer::Dialog([green](QDialog* dialog) {
        static_cast<QColorDialog*>(dialog)->setCurrentColor(green);
        return int(QDialog::Accepted);
    }));
    sheet->ItemClicked(cell);
    EXPECT_TRUE(object.HasProperty(kColour)) << "the same colour is still set";
    EXPECT_EQ(CPropertyManager::VariantToColor(object.GetPropertyValue(kColour)), green);
    EXPECT_TRUE(cell->IsEdited());
    const QString text = object.FormatPropertyValue(kColour, object.GetPropertyValue(kColour), true);
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Value of Panel:Colour edited from: %1 to: %1").arg(text)))
        << LogTexts().join('\n').toStdString();
    ASSERT_FALSE(g_heard.empty());
    EXPECT_NE(g_heard.back().control, 5) << "a dialog edit is no inline commit";

    sheet->MarkEditedProperties();
    EXPECT_TRUE(object.FindPropertyItem(kColour)->marked);
}

TEST_F(PropertySheet, ABurstOfChangesRepaintsEachChangedCellOnceWithoutRebuild)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kReal, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int built = sheet->RebuildCount();
    CSmartTableItem* count = sheet->FindValueCell(kCount);
    CSmartTableItem* real = sheet->FindValueCell(kReal);
    CSmartTableItem* text = sheet->FindValueCell(kText);
    const int before[] = {count->RepaintRequestCount(), real->RepaintRequestCount(), text->RepaintRequestCount()};
    for (int i = 0; i < 1000; ++i) {
        if (i % 2)
            object.SetIntProperty(kCount, i, CPropertyManager::kNotifyAlways);
        else
            object.SetDoubleProperty(kReal, i, CPropertyManager::kNotifyAlways);
    }
    EXPECT_EQ(sheet->RebuildCount(), built);
    EXPECT_EQ(count->RepaintRequestCount() - before[0], 500);
    EXPECT_EQ(real->RepaintRequestCount() - before[1], 500);
    EXPECT_EQ(text->RepaintRequestCount() - before[2], 0);
    EXPECT_EQ(count->text(), QStringLiteral("999"));
    // The same value again is no change: nothing to repaint.
    object.SetIntProperty(kCount, 999, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(count->RepaintRequestCount() - before[0], 500);
}

TEST_F(PropertySheet, TheDeletedObjectEmptiesTheSheet)
{
    auto shown = std::make_unique<RecordingObject>(QStringLiteral("Shown"));
    shown->AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->SetObject(shown.get());
    ASSERT_EQ(sheet->rowCount(), 1);
    shown.reset();
    EXPECT_EQ(sheet->GetObject(), nullptr);
    EXPECT_EQ(sheet->rowCount(), 0);
    EXPECT_TRUE(sheet->horizontalHeader()->isHidden());
    sheet->MarkEditedProperties();  // nothing to mark, and no object to reach
}

TEST_F(PropertySheet, TheObjectModelReachesTheSheetThroughTheFactory)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    std::unique_ptr<QWidget> widget(CObjectEditorFactory::CreatePropertySheet(&object, nullptr));
    auto* sheet = qobject_cast<CSmartPropertyListTable*>(widget.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetObject(), &object);
    EXPECT_EQ(sheet->rowCount(), 1);
}

TEST_F(PropertySheet, ColumnTitlesCanBeReplaced)
{
    auto sheet = MakeSheet(true);
    sheet->SetColumnTitle(QStringLiteral("Setting"), 0);
    sheet->SetColumnTitle(QStringLiteral("Ignored"), 3);
    EXPECT_EQ(sheet->horizontalHeaderItem(0)->text(), QStringLiteral("Setting"));
    sheet->SetObject(&object);
    EXPECT_EQ(sheet->horizontalHeaderItem(0)->text(), QStringLiteral("Setting")) << "kept through a rebuild";
    EXPECT_EQ(sheet->horizontalHeaderItem(2)->text(), QStringLiteral("Description"));
}

}  // namespace
}  // namespace sheettest

namespace sheettest {
namespace {

void Mouse(QWidget* viewport, QEvent::Type type, const QPoint& at)
{
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

TEST_F(PropertySheet, AReleaseInsideAnOpenCheckBoxClicksIt)
{
    object.AddProperty(kSwitch, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setColumnWidth(1, 300);
    sheet->setCurrentCell(1, 1);
    CSmartTableItem* cell = sheet->FindValueCell(kSwitch);
    const QRect rect = sheet->visualItemRect(cell);
    const QPoint onBox(rect.left() + 6, rect.center().y());
    Mouse(sheet->viewport(), QEvent::MouseButtonPress, onBox);
    ASSERT_NE(cell->GetOpenEditor(), nullptr) << "the press made the cell current and opened its editor";
    cell->GetOpenEditor()->layout()->activate();
    QCheckBox* box = CPropertyCheckBoxEditor::FindCheckBox(cell->GetOpenEditor());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->geometry().contains(cell->GetOpenEditor()->mapFrom(sheet->viewport(), onBox)));
    Mouse(sheet->viewport(), QEvent::MouseButtonRelease, onBox);
    EXPECT_TRUE(object.GetBoolProperty(kSwitch));
    EXPECT_EQ(cell->text(), QStringLiteral("On"));

    // A release beside the box changes nothing.
    const QPoint beside(rect.right() - 2, rect.center().y());
    ASSERT_FALSE(box->geometry().contains(cell->GetOpenEditor()->mapFrom(sheet->viewport(), beside)));
    Mouse(sheet->viewport(), QEvent::MouseButtonPress, beside);
    Mouse(sheet->viewport(), QEvent::MouseButtonRelease, beside);
    EXPECT_TRUE(object.GetBoolProperty(kSwitch));
}

TEST_F(PropertySheet, APressOnAStyleCellOpensItsListAtOnce)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kFill, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setCurrentCell(0, 1);
    CSmartTableItem* cell = sheet->FindValueCell(kFill);
    Mouse(sheet->viewport(), QEvent::MouseButtonPress, sheet->visualItemRect(cell).center());
    auto* box = qobject_cast<QComboBox*>(cell->GetOpenEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->view()->isVisible()) << "the list is shown without a second click";
    box->hidePopup();
    Mouse(sheet->viewport(), QEvent::MouseButtonRelease, sheet->visualItemRect(cell).center());
    // Choosing an entry reaches the object at once.
    box->setCurrentIndex(3);
    emit box->activated(3);
    EXPECT_EQ(object.GetIntProperty(kFill), 3);
}

class ActionObject : public RecordingObject
{
public:
    ActionObject() : RecordingObject(QStringLiteral("Actions")) {}
    void ActionButtonClicked(const QString& text) override { calls << QStringLiteral("clicked ") + text; }
    void OnActionProperty(qint32 propertyId) override { calls << QStringLiteral("action %1").arg(propertyId == kText); }
    QStringList calls;
};

TEST_F(PropertySheet, AnActionButtonRunsTheObjectsHandlers)
{
    ActionObject actions;
    actions.SetStringProperty(kText, QStringLiteral("Normalize();"), CPropertyManager::kSilent);
    auto* editor = CPropertyEditorFactory::CreateActionEditor(QStringLiteral("Run"), true);
    ASSERT_NE(editor, nullptr);
    actions.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow)->SetEditor(editor);
    auto sheet = MakeSheet();
    sheet->SetObject(&actions);
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    auto* button = qobject_cast<QPushButton*>(OpenEditor(*sheet, cell));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(actions.calls, (QStringList{"clicked Normalize();", "action 1"}));
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Action button clicked: Normalize();")));
    cell->CommitEdit();
    EXPECT_TRUE(g_heard.empty()) << "an action row commits nothing";
    sheet->SetObject(nullptr);
}

TEST_F(PropertySheet, TheRefreshNotificationRereadsEveryCell)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    const int built = sheet->RebuildCount();
    object.SetStringProperty(kText, QStringLiteral("quiet"), CPropertyManager::kSilent);
    object.SetIntProperty(kCount, 42, CPropertyManager::kSilent);
    EXPECT_EQ(sheet->FindValueCell(kText)->text(), QStringLiteral("alpha")) << "silent changes are not heard";
    object.Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
    EXPECT_EQ(sheet->FindValueCell(kText)->text(), QStringLiteral("quiet"));
    EXPECT_EQ(sheet->FindValueCell(kCount)->text(), QStringLiteral("42"));
    EXPECT_EQ(sheet->RebuildCount(), built) << "no rebuild";
}

TEST_F(PropertySheet, MarkingCommitsTheOpenCellFirstWhenAsked)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    for (const bool commitFirst : {false, true}) {
        SCOPED_TRACE(commitFirst ? "committing first" : "as it is");
        object.SetStringProperty(kText, QStringLiteral("alpha"), CPropertyManager::kSilent);
        TestSheet sheet(nullptr, nullptr, false, commitFirst);
        sheet.resize(500, 300);
        sheet.show();
        sheet.SetObject(&object);
        auto* edit = qobject_cast<QLineEdit*>(OpenEditor(sheet, sheet.FindValueCell(kText)));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("omega"));
        sheet.MarkEditedProperties();
        EXPECT_EQ(object.GetStringProperty(kText), commitFirst ? QStringLiteral("omega") : QStringLiteral("alpha"));
        EXPECT_EQ(object.FindPropertyItem(kText)->marked, commitFirst);
        EXPECT_FALSE(object.FindPropertyItem(kCount)->marked);
        sheet.SetObject(nullptr);
    }
}

}  // namespace
}  // namespace sheettest
