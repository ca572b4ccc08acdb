// The bound cell of the property tables: commits, the edit log, owners, heading cells, the tool
// tip, painting and detaching.
#include "PropertySystem/PropertySheetFixture.h"

#include "SmartSystem/CPropertyCreateEditor.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

namespace sheettest {
namespace {

QStringList EditLines(const QStringList& lines)
{
    QStringList edits;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("Value of ")))
            edits << line;
    return edits;
}

void TypeInto(QWidget* editor, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

using SmartTableItem = SheetFixture;

TEST_F(SmartTableItem, CommitSetsTheValueWithControlFiveAndLogsIt)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    TypeInto(OpenEditor(*sheet, cell), QStringLiteral("beta"));
    cell->CommitEdit();

    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("beta"));
    EXPECT_EQ(cell->text(), QStringLiteral("beta"));
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].control, 5);
    EXPECT_EQ(EditLines(LogTexts()), QStringList{QStringLiteral("Value of Panel:Label edited from: alpha to: beta")});
    // The owner of the sheet hears which table made the change.
    const auto edited = std::find_if(owner.messages.begin(), owner.messages.end(),
                                     [](const auto& m) { return m.id == CSmartTableItem::VALUE_EDITED; });
    ASSERT_NE(edited, owner.messages.end());
    EXPECT_EQ(edited->propId.toInt(), kText);
    EXPECT_EQ(edited->propSource.toString(), QStringLiteral("SmartPropertyListTable"));
    EXPECT_TRUE(sheet->isEnabled()) << "the table is enabled again after the commit";
}

TEST_F(SmartTableItem, UnchangedValueSetsAndLogsNothingButCountsAsEdited)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    OpenEditor(*sheet, cell);
    cell->CommitEdit();
    EXPECT_FALSE(object.HasProperty(kText)) << "nothing was stored";
    EXPECT_TRUE(g_heard.empty());
    EXPECT_TRUE(EditLines(LogTexts()).isEmpty());
    EXPECT_TRUE(cell->IsEdited());
}

TEST_F(SmartTableItem, ClampedValueIsShownAndLogged)
{
    object.clampAt = 10;
    object.AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kCount);
    TypeInto(OpenEditor(*sheet, cell), QStringLiteral("25"));
    cell->CommitEdit();
    EXPECT_EQ(object.GetIntProperty(kCount), 10);
    EXPECT_EQ(cell->text(), QStringLiteral("10"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(cell->GetOpenEditor())->text(), QStringLiteral("10"));
    EXPECT_EQ(EditLines(LogTexts()), QStringList{QStringLiteral("Value of Panel:Count edited from: 5 to: 10")});
}

TEST_F(SmartTableItem, PasswordIsLoggedAsOneStarPerCharacter)
{
    object.SetStringProperty(kPassword, QStringLiteral("abcd"), CPropertyManager::kSilent);
    object.AddProperty(kPassword, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kPassword);
    TypeInto(OpenEditor(*sheet, cell), QStringLiteral("secret1"));
    cell->CommitEdit();
    EXPECT_EQ(object.GetStringProperty(kPassword), QStringLiteral("secret1"));
    const QStringList lines = EditLines(LogTexts());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Value of Panel:Password edited from: **** to: *******")});
    for (const QString& line : LogTexts())
        EXPECT_FALSE(line.contains(QLatin1String("secret1")) || line.contains(QLatin1String("abcd"))) << qPrintable(line);
}

TEST_F(SmartTableItem, ItemOfAnotherOwnerSetsBothOwnerFirst)
{
    RecordingObject holder(QStringLiteral("Holder"));
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, &holder);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    EXPECT_EQ(cell->GetObject(), &holder);
    TypeInto(OpenEditor(*sheet, cell), QStringLiteral("gamma"));
    cell->CommitEdit();
    EXPECT_EQ(holder.GetStringProperty(kText), QStringLiteral("gamma"));
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("gamma"));
    ASSERT_GE(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].object, QStringLiteral("Holder"));
    EXPECT_EQ(g_heard[1].object, QStringLiteral("Panel"));
    EXPECT_EQ(g_heard[0].control, 5);
    EXPECT_EQ(g_heard[1].control, 5);

    // A change made elsewhere on the holder reaches the cell.
    holder.SetStringProperty(kText, QStringLiteral("delta"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(cell->text(), QStringLiteral("delta"));
}

TEST_F(SmartTableItem, DetachedWhenItsOwnerGoes)
{
    auto holder = std::make_unique<RecordingObject>(QStringLiteral("Holder"));
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, holder.get());
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    holder.reset();
    EXPECT_EQ(cell->GetObject(), nullptr);
    EXPECT_EQ(cell->GetSheetObject(), nullptr);
    EXPECT_EQ(cell->CreateEditor(), nullptr);
    QImage image(200, 30, QImage::Format_ARGB32);
    QPainter painter(&image);
    EXPECT_FALSE(cell->Paint(&painter, OptionFor(*sheet, cell))) << "a detached cell paints nothing of its own";
}

TEST_F(SmartTableItem, HeadingCellsMeasureTheirBoldTextWithMargins)
{
    object.AddNamedProperty(QStringLiteral("Display"), Qt::blue, Qt::white);
    auto sheet = MakeSheet();
    auto* heading = CSmartTableItem::FromItem(sheet->item(0, 0));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetKind(), CSmartTableItem::HeadingCell);
    QFont bold = sheet->font();
    bold.setWeight(QFont::Bold);
    const QMargins margins = sheet->contentsMargins();
    heading->Update();
    const QSize size = heading->SizeHint(OptionFor(*sheet, heading));
    EXPECT_EQ(size.width(), QFontMetrics(bold).horizontalAdvance(QStringLiteral(" Display ")) + margins.left() +
                                margins.right() + 12);
    EXPECT_EQ(size.height(), QFontMetrics(sheet->font()).height());
}

TEST_F(SmartTableItem, ToolTipIsEmptyWhileAnEditorIsOpen)
{
    object.SetStringProperty(kPath, QStringLiteral("C:/Data/Run1/sample.fcs"), CPropertyManager::kSilent);
    object.AddProperty(kPath, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kPath);
    EXPECT_EQ(cell->toolTip(), QStringLiteral("C:/Data/Run1/sample.fcs"));
    QWidget editor;
    cell->SetOpenEditor(&editor);
    EXPECT_TRUE(cell->toolTip().isEmpty());
    cell->SetOpenEditor(nullptr);
    EXPECT_EQ(cell->toolTip(), QStringLiteral("C:/Data/Run1/sample.fcs"));
}

TEST_F(SmartTableItem, PaintsAgainAfterEveryPaint)
{
    object.AddNamedProperty(QStringLiteral("Display"), Qt::blue, QColor());
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cells[] = {CSmartTableItem::FromItem(sheet->item(0, 0)), sheet->FindValueCell(kText)};
    for (CSmartTableItem* cell : cells) {
        CRecordingPaintDevice device;
        for (int round = 0; round < 2; ++round) {
            QPainter painter(&device);
            EXPECT_TRUE(cell->Paint(&painter, OptionFor(*sheet, cell)));
        }
        // Both rounds drew the cell's text.
        EXPECT_EQ(device.engine.record.texts.size(), 2u) << device.engine.record.TextList().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(SmartTableItem, DisablingWhileEditingCommitsAndCloses)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    TypeInto(OpenEditor(*sheet, cell), QStringLiteral("zeta"));
    object.NotifyPropertyState(kText, false);
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("zeta"));
    EXPECT_EQ(cell->GetOpenEditor(), nullptr);
    EXPECT_FALSE(cell->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_EQ(cell->CreateEditor(), nullptr) << "a disabled cell opens no editor";
    object.NotifyPropertyState(kText, true);
    EXPECT_TRUE(cell->flags().testFlag(Qt::ItemIsEnabled));
}

// An editor of the object's own item that has no value to give.
class NoValueEditor : public CPropertyCreateEditor
{
public:
    QWidget* CreateEditor(QWidget* parent, qint32, CPropertyManager*, CSmartTableItem*) override { return new QWidget(parent); }
    QVariant GetEditorValue(QWidget*, qint32, CPropertyManager*) override { return {}; }
};

TEST_F(SmartTableItem, AnEditorWithoutValueChangesNothing)
{
    object.AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->SetEditor(new NoValueEditor);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kText);
    ASSERT_NE(OpenEditor(*sheet, cell), nullptr);
    cell->CommitEdit();
    EXPECT_FALSE(object.HasProperty(kText));
    EXPECT_TRUE(EditLines(LogTexts()).isEmpty());
}

}  // namespace
}  // namespace sheettest
