// The editor of texts with information keywords: the raw text in the line field, the shown text
// with the keywords replaced and the colour of the last unit, and the chosen units taken into the
// field by replacing or appending.

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "InformationSystem/CInfoEquationItem.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr qint64 kInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The owner answers the request for the information object, as the application does.
class CInformationOwner : public CSmartObject
{
public:
    CInformationOwner() : CSmartObject(QStringLiteral("App"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        information = new CAllInformation(QStringLiteral("AllInformation"), QString());
        AddChild(information);
    }
    ~CInformationOwner() override { CDumbObject::ResetWellKnownObjects(); }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kInformationRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

}  // namespace

TEST(InformationTableText, TheFieldEditsTheRawTextAndTheCellShowsValues)
{
    CInformationOwner owner;
    auto* item = new CInfoEquationItem(QStringLiteral("%1"), QString());
    owner.AddChild(item);
    CInformationUnit* unit = owner.information->AddInformation(QStringLiteral("Count"), 1234, QStringLiteral("Run"), QString());
    ASSERT_NE(unit, nullptr);
    item->SetStringProperty(CInfoEquationItem::kInfoTextItemKey, QStringLiteral("n=[Count]"), CPropertyManager::kSilent);

    CPropertyInformationTableText editor;
    QWidget parent;
    std::unique_ptr<QWidget> widget(editor.CreateEditor(&parent, CInfoEquationItem::kInfoTextItemKey, item, nullptr));
    auto* field = dynamic_cast<CInfoLineEdit*>(widget.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("n=[Count]")) << "the field holds the keywords as written";
    EXPECT_EQ(field->GetEditedObject(), item);
    EXPECT_EQ(field->GetInformation(), owner.information);
    field->setText(QStringLiteral("[Count]/2"));
    EXPECT_EQ(editor.GetEditorValue(field, CInfoEquationItem::kInfoTextItemKey, item).toString(),
              QStringLiteral("[Count]/2"));

    QColor color;
    EXPECT_EQ(CPropertyInformationTableText::GetShownText(item, CInfoEquationItem::kInfoTextItemKey, &color),
              QStringLiteral("n=1234"));
    EXPECT_FALSE(color.isValid()) << "a unit in the default colour gives none";
    unit->SetUIntProperty(CDumbObject::kColorKey, 0xFF00FF00u, CPropertyManager::kSilent);
    CPropertyInformationTableText::GetShownText(item, CInfoEquationItem::kInfoTextItemKey, &color);
    EXPECT_EQ(color, QColor::fromRgba(0xFF00FF00u));
    EXPECT_EQ(CPropertyInformationTableText::GetDisplayText(item, CInfoEquationItem::kInfoTextItemKey),
              QStringLiteral("n=[Count]"));
    const QSize shown = editor.SizeHint(nullptr, item, &parent, CInfoEquationItem::kInfoTextItemKey, QStyleOptionViewItem());
    EXPECT_EQ(shown.height(), parent.fontMetrics().height());
    EXPECT_GE(shown.width(), parent.fontMetrics().horizontalAdvance(QStringLiteral("n=1234")));

    // Chosen units: the first replaces the text, or all are appended.
    field->TakeChosenUnits({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(field->text(), QStringLiteral("[A]"));
    field->SetReplace(false);
    field->TakeChosenUnits({QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(field->text(), QStringLiteral("[A][B][C]"));
    field->TakeChosenUnits({});
    EXPECT_EQ(field->text(), QStringLiteral("[A][B][C]"));
}

// --- Cells of canvas tables, labels and titles --------------------------------------------------

#include "Graphics/DragObjects/CDragLabel.h"
#include "Information/InformationTableFixture.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "Utilities/CScriptedPromptService.h"

#include "support/RecordingPaintDevice.h"
#include "support/ScriptedPrompts.h"
#include "support/StandInEditors.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

namespace {

using namespace infotable;

using zvtest::ScriptedPrompts;

struct TextCase
{
    CTableFixture fixture;
    CDragInformationTable* table = nullptr;
    CInformationUnit* mean = nullptr;

    TextCase()
    {
        mean = fixture.information->AddInformation(QStringLiteral("Mean"), 3.14159, QStringLiteral("Stats"), QString());
        fixture.information->AddInformation(QStringLiteral("Median"), 2.5, QStringLiteral("Stats"), QString());
        fixture.information->AddInformation(QStringLiteral("Count"), 120, QStringLiteral("Stats"), QString());
        table = fixture.AddTable();
    }

    CSmartTableItem* GridCell(int row, int column) const
    {
        return CSmartTableItem::FromItem(table->GetGrid()->item(row, column));
    }
};

QStyleOptionViewItem OptionFor(QTableWidget* table, QTableWidgetItem* item, bool selected)
{
    QStyleOptionViewItem option;
    option.rect = item && item->tableWidget() ? table->visualItemRect(item) : QRect(0, 0, 120, 20);
    option.palette = table->palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.widget = table;
    return option;
}

CPaintRecord PaintCell(CPropertyInformationTableText& editor, QTableWidget* table, CSmartTableItem* cell,
                       bool selected)
{
    CRecordingPaintDevice device(QSize(600, 300));
    {
        QPainter painter(&device);
        const QStyleOptionViewItem option = OptionFor(table, cell, selected);
        EXPECT_TRUE(editor.Paint(table, cell, &painter, option, cell->GetObject()->GetPropertyValue(cell->GetPropertyId())));
    }
    return device.engine.record;
}

bool FilledWith(const CPaintRecord& record, const QColor& color)
{
    return std::any_of(record.fills.begin(), record.fills.end(),
                       [&](const CPaintRecord::Fill& fill) { return fill.brush.color() == color; });
}

TEST(InformationTableText, CellsShowTheTablesDecimalsAndLabelsTheCollections)
{
    TextCase k;
    k.table->SetIntProperty(CDragInformationTable::kInfoTableNumDecimalsKey, 0, CPropertyManager::kNotifyAlways);
    k.table->GetInformationTable()->SetCellText(0, 0, QStringLiteral("[Mean]"));
    auto* label = new CDragLabel(QStringLiteral("[Mean]"), QStringLiteral("Label1"), QString());
    k.fixture.canvas->AddDragWidget(label, false);

    CInformationTableColumn* cell = k.table->GetCell(0, 0);
    EXPECT_EQ(CPropertyInformationTableText::DecimalsFor(cell), 0);
    EXPECT_EQ(CPropertyInformationTableText::DecimalsFor(label), -1);
    EXPECT_EQ(CPropertyInformationTableText::GetShownText(cell, CInformationTableColumn::kInfoTextKey), QStringLiteral("3"));
    EXPECT_EQ(CPropertyInformationTableText::GetShownText(label, CDragLabel::kLabelTextKey), QStringLiteral("3.14"));

    CPropertyInformationTableText editor;
    const CPaintRecord record = PaintCell(editor, k.table->GetGrid(), k.GridCell(0, 0), false);
    EXPECT_EQ(record.TextList(), QStringList{QStringLiteral("3")});
}

TEST(InformationTableText, AUnitsOwnColourWinsSelectedOrNot)
{
    TextCase k;
    k.table->GetInformationTable()->SetCellText(1, 1, QStringLiteral("[Count]"));
    k.table->GetInformationTable()->SetCellText(1, 2, QStringLiteral("[Mean]"));
    k.mean->SetUIntProperty(CDumbObject::kColorKey, 0xFF0060C0u, CPropertyManager::kSilent);
    CPropertyInformationTableText editor;
    CSmartChildListTable* grid = k.table->GetGrid();
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlightedText = grid->palette().color(QPalette::Active, QPalette::HighlightedText);
    const QColor text = grid->palette().color(QPalette::Active, QPalette::Text);

    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const CPaintRecord coloured = PaintCell(editor, grid, k.GridCell(1, 2), selected);
        ASSERT_EQ(coloured.texts.size(), 1u);
        EXPECT_EQ(coloured.texts[0].color, QColor::fromRgba(0xFF0060C0u));
        const CPaintRecord plain = PaintCell(editor, grid, k.GridCell(1, 1), selected);
        ASSERT_EQ(plain.texts.size(), 1u);
        EXPECT_EQ(plain.texts[0].color, selected ? highlightedText : text);
        EXPECT_EQ(FilledWith(plain, highlight), selected) << "a selected cell of a child table is highlighted";
    }

    // In the property sheet a selected cell is not highlighted; an editable one is framed.
    auto* label = new CDragLabel(QStringLiteral("[Count]"), QStringLiteral("Label1"), QString());
    k.fixture.canvas->AddDragWidget(label, false);
    CSmartPropertyListTable sheet(label, nullptr);
    CSmartTableItem sheetCell;
    sheetCell.SetObject(label);
    sheetCell.SetPropertyId(CDragLabel::kLabelTextKey);
    sheetCell.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const CPaintRecord readOnly = PaintCell(editor, &sheet, &sheetCell, true);
    EXPECT_FALSE(FilledWith(readOnly, sheet.palette().color(QPalette::Active, QPalette::Highlight)));
    ASSERT_EQ(readOnly.texts.size(), 1u);
    EXPECT_EQ(readOnly.texts[0].text, QStringLiteral("120"));
    sheetCell.SetEditable(true);
    const CPaintRecord editable = PaintCell(editor, &sheet, &sheetCell, true);
    EXPECT_GT(editable.lines.size() + editable.fills.size(), readOnly.lines.size() + readOnly.fills.size())
        << "the line-edit frame";
}

TEST(InformationTableText, TheCellMenuActsAtTheClickedCellOfACanvasTable)
{
    TextCase k;
    ScriptedPrompts prompts;
    CSmartChildListTable* grid = k.table->GetGrid();
    grid->show();
    QTableWidgetItem* clicked = grid->item(1, 2);
    const QPoint at = grid->visualItemRect(clicked).center();

    prompts.service->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Insert Row")));
    QContextMenuEvent rowEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &rowEvent);
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts()[0].items,
              Names({"Insert Row", "Insert Column", "Delete Row", "Delete Column"}));
    EXPECT_EQ(k.table->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 5);
    EXPECT_EQ(RowNames(k.table).size(), 5);

    CInformationTableColumn* cell = k.table->GetCell(3, 2);
    ASSERT_NE(cell, nullptr);
    CPropertyInformationTableText editor;
    CSmartTableItem* gridCell = CSmartTableItem::FromItem(grid->item(3, 2));
    ASSERT_NE(gridCell, nullptr);
    prompts.service->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Delete Column")));
    EXPECT_TRUE(editor.ContextMenu(nullptr, gridCell, cell, grid, CInformationTableColumn::kInfoTextKey));
    EXPECT_EQ(k.table->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), 3);
    EXPECT_EQ(HeaderNames(k.table), Names({"Column0", "Column1", "Column2"}));

    // Dismissed: nothing changes.
    gridCell = CSmartTableItem::FromItem(grid->item(0, 0));
    prompts.service->Expect(CScriptedPromptService::Answer::Cancel());
    EXPECT_FALSE(editor.ContextMenu(nullptr, gridCell, k.table->GetCell(0, 0), grid, CInformationTableColumn::kInfoTextKey));
    EXPECT_EQ(k.table->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 5);

    // A disabled editable cell, and any object that is no cell of a canvas table, get no menu.
    prompts.service->ClearPrompts();
    CSmartTableItem disabled;
    disabled.SetObject(k.table->GetCell(0, 0));
    disabled.SetPropertyId(CInformationTableColumn::kInfoTextKey);
    disabled.SetEditable(true);
    disabled.setFlags(Qt::ItemIsSelectable);
    EXPECT_FALSE(editor.ContextMenu(nullptr, &disabled, k.table->GetCell(0, 0), grid, CInformationTableColumn::kInfoTextKey));
    auto* label = new CDragLabel(QStringLiteral("x"), QStringLiteral("Label1"), QString());
    k.fixture.canvas->AddDragWidget(label, false);
    CSmartTableItem labelCell;
    labelCell.SetObject(label);
    labelCell.setFlags(Qt::ItemIsEnabled);
    EXPECT_FALSE(editor.ContextMenu(nullptr, &labelCell, label, nullptr, CDragLabel::kLabelTextKey));
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}

// Runs the chooser of a field: the stand-in children editor is answered by a handler that records
// the editor's buttons and explanation and picks the units named.
struct ChooserRun
{
    quint32 buttons = 0;
    QString message;
    // The keys of the columns the chooser's list shows, in order.
    QList<qint32> columns;
    int ran = 0;
};

ChooserRun RunChooser(CInfoLineEdit* field, CAllInformation* information, const QStringList& picked, bool accept)
{
    ChooserRun run;
    CStandInEditorsGuard editors;
    ScriptedPrompts prompts;
    prompts.service->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        ++run.ran;
        if (auto* editor = dynamic_cast<CEditSmart*>(dialog)) {
            run.buttons = editor->GetButtonStates();
            run.message = editor->GetMessage();
        }
        CSmartObject* chosen = g_editorLog.object;
        for (const CShowPropertyItem* shown : chosen->GetShownProperties())
            run.columns.append(shown->propertyId);
        for (const QString& name : picked)
            if (CInformationUnit* unit = information->FindUnit(name))
                chosen->AddChild(unit->Clone(CDumbObject::kDetached));
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(field, &event);
    return run;
}

TEST(InformationTableText, InTableModeTheChosenUnitsFillTheCellsBelow)
{
    TextCase k;
    CPropertyInformationTableText editor;
    QWidget parent;
    CInformationTableColumn* cell = k.table->GetCell(2, 1);
    std::unique_ptr<QWidget> widget(editor.CreateEditor(&parent, CInformationTableColumn::kInfoTextKey, cell, nullptr));
    auto* field = dynamic_cast<CInfoLineEdit*>(widget.get());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsTableMode());
    EXPECT_EQ(field->GetRow(), 2);
    EXPECT_EQ(field->GetColumn(), 1);
    EXPECT_EQ(field->GetEditedObject(), cell);

    const ChooserRun run = RunChooser(field, k.fixture.information, Names({"Mean", "Median", "Count"}), true);
    EXPECT_EQ(run.ran, 1);
    EXPECT_EQ(run.buttons, 3157u);
    EXPECT_EQ(run.columns, (QList<qint32>{CDumbObject::kNameKey, CDumbObject::kDescriptionKey,
                                          CInformationUnit::kSectionNameKey}))
        << "each column of the chooser's list is shown once";
    EXPECT_EQ(run.message, QStringLiteral("Choose one or more information units to display. \nIf you choose more than "
                                          "one, the info keywords will be put in the rows directly under the one you "
                                          "are editing. \n"));
    EXPECT_EQ(field->text(), QStringLiteral("[Mean]"));
    EXPECT_EQ(k.table->GetCell(3, 1)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QStringLiteral("[Median]"));
    EXPECT_EQ(k.table->GetCell(3, 0)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QString());
    EXPECT_EQ(RowNames(k.table).size(), 4) << "no row is made for the third choice";
    EXPECT_EQ(cell->GetChild(QStringLiteral("SelectedInfos")), nullptr);
    EXPECT_EQ(cell->GetChildCount(), 0);
}

TEST(InformationTableText, LabelsAppendTitlesReplaceAndCancelledChoicesChangeNothing)
{
    TextCase k;
    auto* label = new CDragLabel(QStringLiteral("n="), QStringLiteral("Label1"), QString());
    k.fixture.canvas->AddDragWidget(label, false);
    auto* frame = new CDragContainer(QStringLiteral("Frame1"), QString());
    k.fixture.canvas->AddDragWidget(frame, false);
    CPropertyInformationTableText editor;
    QWidget parent;

    std::unique_ptr<QWidget> labelWidget(editor.CreateEditor(&parent, CDragLabel::kLabelTextKey, label, nullptr));
    auto* labelField = dynamic_cast<CInfoLineEdit*>(labelWidget.get());
    ASSERT_NE(labelField, nullptr);
    EXPECT_FALSE(labelField->IsReplace());
    ChooserRun run = RunChooser(labelField, k.fixture.information, Names({"Mean", "Count"}), true);
    EXPECT_EQ(run.buttons, 1093u);
    EXPECT_TRUE(run.message.contains(QStringLiteral("appended"))) << run.message.toStdString();
    EXPECT_EQ(labelField->text(), QStringLiteral("n=[Mean][Count]"));
    EXPECT_EQ(label->GetChild(QStringLiteral("SelectedInfos")), nullptr);

    frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("Tube"), CPropertyManager::kSilent);
    std::unique_ptr<QWidget> titleWidget(editor.CreateEditor(&parent, CDragContainer::kLeftTitleKey, frame, nullptr));
    auto* titleField = dynamic_cast<CInfoLineEdit*>(titleWidget.get());
    ASSERT_NE(titleField, nullptr);
    run = RunChooser(titleField, k.fixture.information, Names({"Median", "Count"}), true);
    EXPECT_EQ(run.buttons, 1093u);
    EXPECT_EQ(run.message, QStringLiteral("Choose one information unit. If you choose more than one, it will only use "
                                          "the first. "));
    EXPECT_EQ(titleField->text(), QStringLiteral("[Median]"));

    RunChooser(titleField, k.fixture.information, Names({"Count"}), false);
    EXPECT_EQ(titleField->text(), QStringLiteral("[Median]")) << "cancelled";
    RunChooser(titleField, k.fixture.information, QStringList(), true);
    EXPECT_EQ(titleField->text(), QStringLiteral("[Median]")) << "accepted with nothing chosen";
    EXPECT_EQ(frame->GetChild(QStringLiteral("SelectedInfos")), nullptr);
}

}  // namespace
