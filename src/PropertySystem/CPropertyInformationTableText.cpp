#include "PropertySystem/CPropertyInformationTableText.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationTableGrid.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationUnit.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

namespace {

using namespace zv::propertycell;

// The editor that objects attach to their texts with information keywords.
[[maybe_unused]] const bool s_kindEntered = (CPropertyEditorFactory::SetKindCreator(
    CPropertyEditorFactory::kInformationTextEditor,
    []() -> CPropertyCreateEditor* { return new CPropertyInformationTableText; }), true);

CAllInformation* InformationOf(CPropertyManager* object)
{
    auto* dumb = dynamic_cast<CDumbObject*>(object);
    return dumb ? dynamic_cast<CAllInformation*>(dumb->GetAllInformation()) : nullptr;
}

int FocusMargin(const QWidget* view, QStyle* style)
{
    return style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) : 0;
}

}  // namespace

CInformationTableGrid* CPropertyInformationTableText::CanvasTableOf(CPropertyManager* object)
{
    const auto* dumb = dynamic_cast<const CDumbObject*>(object);
    return dumb ? dynamic_cast<CInformationTableGrid*>(dumb->GetAncestor(2)) : nullptr;
}

int CPropertyInformationTableText::DecimalsFor(CPropertyManager* object)
{
    const CInformationTableGrid* table = CanvasTableOf(object);
    return table ? table->GetCellDecimals() : -1;
}

QString CPropertyInformationTableText::GetDisplayText(CPropertyManager* object, qint32 propertyId)
{
    return object ? object->FormatPropertyValue(propertyId, object->GetPropertyValue(propertyId), true) : QString();
}

QString CPropertyInformationTableText::InterpretText(CPropertyManager* object, const QString& text, QColor* unitColor)
{
    if (unitColor)
        *unitColor = QColor();
    CAllInformation* information = InformationOf(object);
    if (!information)
        return text;
    CInformationUnit* unit = nullptr;
    const QString shown = information->InterpretKeywordsForDisplay(text, &unit, DecimalsFor(object));
    if (unit && unitColor) {
        const quint32 color = unit->GetUIntProperty(CDumbObject::kColorKey);
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CDumbObject::kColorKey);
        const quint32 standard = descriptor ? descriptor->defaultValue.toUInt() : 0xFF000000u;
        if (color != standard)
            *unitColor = QColor::fromRgba(color);
    }
    return shown;
}

QString CPropertyInformationTableText::GetShownText(CPropertyManager* object, qint32 propertyId, QColor* unitColor)
{
    return InterpretText(object, GetDisplayText(object, propertyId), unitColor);
}

QWidget* CPropertyInformationTableText::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                                     CSmartTableItem* /*cell*/)
{
    auto* editor = new CInfoLineEdit(parent);
    editor->SetInformation(InformationOf(object));
    if (auto* tableCell = dynamic_cast<CInformationTableColumn*>(object)) {
        editor->SetTableCell(tableCell->GetRowIndex(), tableCell->GetColumnIndex());
        editor->SetEditedObject(tableCell);
    } else if (auto* tree = dynamic_cast<CSmartObject*>(object)) {
        // A label collects keywords; every other text takes the one chosen.
        if (CIdentificationSystem::IsKindOfName(tree, QStringLiteral("CDragLabel")))
            editor->SetReplace(false);
        editor->SetEditedObject(tree);
    }
    if (object)
        SetEditorValue(editor, propertyId, object->GetPropertyValue(propertyId), object);
    if (parent)
        editor->setFont(parent->font());
    return editor;
}

QVariant CPropertyInformationTableText::GetEditorValue(QWidget* editor, qint32 /*propertyId*/,
                                                       CPropertyManager* /*object*/)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    return field ? QVariant(field->text()) : QVariant(QString());
}

void CPropertyInformationTableText::SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value,
                                                   CPropertyManager* object)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    field->setText(object ? object->FormatPropertyValue(propertyId, value, true) : value.toString());
    field->update();
}

QSize CPropertyInformationTableText::SizeHint(CSmartTableItem* /*cell*/, CPropertyManager* object, QWidget* table,
                                              qint32 propertyId, const QStyleOptionViewItem& /*option*/)
{
    const QString text = GetShownText(object, propertyId);
    const QFont font = table ? table->font() : QApplication::font();
    const QFontMetrics metrics = table ? table->fontMetrics() : QFontMetrics(font);
    QStyle* style = table ? table->style() : QApplication::style();
    return QSize(FocusMargin(table, style) + m_layouts.Width(text, font, metrics), metrics.height());
}

int CPropertyInformationTableText::HeightHint(CSmartTableItem* /*cell*/, CPropertyManager* /*object*/, QWidget* table,
                                              qint32 /*propertyId*/, const QStyleOptionViewItem& /*option*/)
{
    return (table ? table->fontMetrics() : QFontMetrics(QApplication::font())).height();
}

bool CPropertyInformationTableText::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                          const QStyleOptionViewItem& option, const QVariant& value)
{
    CPropertyManager* object = cell ? cell->GetObject() : nullptr;
    const qint32 id = cell ? cell->GetPropertyId() : 0;
    QColor unitColor;
    const QString shown =
        InterpretText(object, object ? object->FormatPropertyValue(id, value, true) : value.toString(), &unitColor);
    QStyle* style = StyleOf(table, option);
    const QRect textRect = option.rect.adjusted(FocusMargin(table, style) + 1, 0, 0, 0);

    painter->save();
    ApplyColorRule(painter, option, table);
    if (!IsCellEnabled(cell))
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));
    if (unitColor.isValid())
        painter->setPen(unitColor);
    if (IsPropertySheet(table) && IsCellEditable(cell))
        DrawLineEditFrame(painter, option, table);
    if (table && painter->font() != table->font())
        painter->setFont(table->font());
    if (!m_layouts.Draw(painter, textRect, shown))
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
    return true;
}

bool CPropertyInformationTableText::ContextMenu(QContextMenuEvent* event, CSmartTableItem* cell,
                                                CPropertyManager* object, QWidget* table, qint32 /*propertyId*/)
{
    if (IsCellEditable(cell) && !IsCellEnabled(cell))
        return false;
    CInformationTableGrid* canvasTable = CanvasTableOf(object);
    if (!canvasTable)
        return false;
    const int row = cell && cell->tableWidget() ? cell->row() : -1;
    const int column = cell && cell->tableWidget() ? cell->column() : -1;

    QMenu menu(table);
    QAction* insertRow = menu.addAction(QCoreApplication::translate("CPropertyInformationTableText", "Insert Row"));
    QAction* insertColumn = menu.addAction(QCoreApplication::translate("CPropertyInformationTableText", "Insert Column"));
    menu.addSeparator();
    QAction* deleteRow = menu.addAction(QCoreApplication::translate("CPropertyInformationTableText", "Delete Row"));
    QAction* deleteColumn = menu.addAction(QCoreApplication::translate("CPropertyInformationTableText", "Delete Column"));
    const QPoint at = event ? event->globalPos() : QCursor::pos();
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, at);
    if (chosen == insertRow)
        canvasTable->InsertRow(row);
    else if (chosen == insertColumn)
        canvasTable->InsertColumn(column);
    else if (chosen == deleteRow)
        canvasTable->DeleteRow(row);
    else if (chosen == deleteColumn)
        canvasTable->DeleteColumn(column);
    else
        return false;
    return true;
}
