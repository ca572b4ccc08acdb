#include "PropertySystem/CSmartTableItem.h"

#include "Platform/LogCalls.h"
#include "PropertySystem/CChildCellLinks.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSliderEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_CLASS(CSmartTableItem, CIdentificationSystem);

namespace {

constexpr qint32 kUserNameKey = zv::KeyIdOf("UserName");

// The text of a value in the edit log: passwords as one "*" per character of their text.
QString LoggedValue(const CPropertyManager* object, qint32 id, const QVariant& value)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
    if (descriptor && descriptor->typeCode == PropertyType::Password)
        return QString(object->FormatPropertyValue(id, value, true).size(), QLatin1Char('*'));
    return object->FormatPropertyValueForLog(id, value, true);
}

}  // namespace

CSmartTableItem::CSmartTableItem() : QTableWidgetItem(kItemType)
{
    setToolTip(GetToolTipText());
}

CSmartTableItem::CSmartTableItem(const QString& text) : QTableWidgetItem(text, kItemType)
{
    setToolTip(GetToolTipText());
}

CSmartTableItem::~CSmartTableItem()
{
    if (m_cellLinks)
        m_cellLinks->Forget(this);
    m_openEditor = nullptr;
    m_object = nullptr;
    m_sheetObject = nullptr;
}

CSmartTableItem* CSmartTableItem::FromItem(const QTableWidgetItem* item)
{
    return item ? qvariant_cast<CSmartTableItem*>(item->data(kCellRole)) : nullptr;
}

CSmartTableItem* CSmartTableItem::FromIndex(const QModelIndex& index)
{
    return index.isValid() ? qvariant_cast<CSmartTableItem*>(index.data(kCellRole)) : nullptr;
}

QString CSmartTableItem::GetName() const
{
    return QStringLiteral("CSmartTableItem for ") +
           (m_object ? m_object->GetStringProperty(zv::KeyIdOf("Name")) : QStringLiteral("Null?"));
}

CPropertyCreateEditor* CSmartTableItem::FindOverrideEditor() const
{
    if (!m_object)
        return nullptr;
    if (const CEditPropertyItem* item = m_object->FindPropertyItem(m_propertyId); item && item->GetEditor())
        return item->GetEditor();
    if (const auto* sheet = dynamic_cast<const CDumbObject*>(m_sheetObject)) {
        if (const CSmartObject* parent = sheet->GetParentObject()) {
            if (const CShowPropertyItem* shown = parent->FindShownProperty(m_propertyId); shown && shown->GetCellEditor())
                return shown->GetCellEditor();
        }
    }
    return nullptr;
}

CPropertyCreateEditor* CSmartTableItem::FindEditor() const
{
    if (CPropertyCreateEditor* editor = FindOverrideEditor())
        return editor;
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(m_propertyId);
    return descriptor ? descriptor->GetEditor() : nullptr;
}

QWidget* CSmartTableItem::CreateEditor()
{
    if (!m_object || !flags().testFlag(Qt::ItemIsEnabled))
        return nullptr;
    CPropertyCreateEditor* editor = m_object->GetPropertyEditor(m_propertyId);
    if (!editor)
        return nullptr;
    QTableWidget* table = tableWidget();
    QWidget* parent = table ? table->viewport() : nullptr;
    if (table)
        parent->setFont(table->font());
    return editor->CreateEditor(parent, m_propertyId, m_object, this);
}

void CSmartTableItem::ShowValue(const QVariant& value)
{
    if (!m_valueTextHidden) {
        setText(m_object->FormatPropertyValue(m_propertyId, value, true));
        if (m_openEditor)
            m_object->WriteEditorValue(m_openEditor, m_propertyId, value);
        setToolTip(GetToolTipText());
    }
    m_sizeStale = true;
    RepaintCell();
}

void CSmartTableItem::CommitEdit()
{
    if (m_committing || !m_openEditor || m_kind != PropertyCell || !m_object)
        return;
    m_committing = true;
    m_edited = true;

    CPropertyManager* object = m_object;
    const qint32 id = m_propertyId;
    QVariant value;
    if (CPropertyCreateEditor* editor = FindOverrideEditor())
        value = editor->GetEditorValue(m_openEditor, id, object);
    else
        value = object->ReadEditorValue(id, m_openEditor);
    const QVariant before = object->GetPropertyValue(id);
    if (!value.isValid() || value == before) {
        m_committing = false;
        return;
    }

    ShowValue(value);

    QTableWidget* table = tableWidget();
    const bool disable = table && table->isEnabled();
    QPointer<QWidget> focused = m_openEditor && m_openEditor->hasFocus() ? m_openEditor.data() : nullptr;
    if (disable)
        table->setEnabled(false);
    object->SetVariantProperty(id, value, CPropertyManager::kNotifyEdited);
    if (m_sheetObject && m_sheetObject != object)
        m_sheetObject->SetVariantProperty(id, value, CPropertyManager::kNotifyEdited);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), id);
    packet.SetArg(QStringLiteral("PropSource"), QStringLiteral("Unknown"));
    SendMessage(VALUE_EDITED, kNoParameter, &packet);
    if (disable) {
        table->setEnabled(true);
        // Disabling the table took the focus from the open editor; give it back.
        if (focused)
            focused->setFocus();
    }

    // The cell may have been detached by what the change set off.
    if (!m_object) {
        m_committing = false;
        return;
    }
    const QVariant after = object->GetPropertyValue(id);
    if (after != value)
        Refresh();
    LogMessage(QStringLiteral("Value of %1:%2 edited from: %3 to: %4")
                   .arg(object->GetStringProperty(kUserNameKey), object->GetPropertyCaption(id),
                        LoggedValue(object, id, before), LoggedValue(object, id, after)),
               kLogBasic);
    m_committing = false;
}

void CSmartTableItem::OnEditorChange()
{
    CommitEdit();
}

void CSmartTableItem::OnActionButtonClicked()
{
    if (!m_object)
        return;
    const QString text = m_object->GetStringProperty(m_propertyId);
    LogNameValue(QStringLiteral("Action button clicked"), text, kLogBasic);
    auto* target = dynamic_cast<CActionManager*>(m_object);
    if (!target)
        return;
    const auto* action = dynamic_cast<const CPropertyActionEditor*>(m_object->GetPropertyEditor(m_propertyId));
    if (action && action->m_bCallHandlers) {
        target->ActionButtonClicked(text);
        target->OnActionProperty(m_propertyId);
    } else {
        target->Submit(text);
    }
}

bool CSmartTableItem::Paint(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (m_painting || m_openEditor)
        return true;
    m_painting = true;
    // Every way out clears the guard, or the cell would never paint again.
    struct GuardReset
    {
        bool& flag;
        ~GuardReset() { flag = false; }
    } reset{m_painting};

    if (m_kind != HeadingCell) {
        if (!m_object)
            return false;
        if (const auto* dumb = dynamic_cast<const CDumbObject*>(m_object); dumb && dumb->GetColorField().isValid())
            painter->fillRect(option.rect, dumb->GetColorField());
        const QVariant value = m_object->GetPropertyValue(m_propertyId);
        if (CPropertyCreateEditor* editor = FindOverrideEditor())
            return editor->Paint(tableWidget(), this, painter, option, value);
        return m_object->DrawPropertyCell(m_propertyId, tableWidget(), this, painter, option, value);
    }

    painter->save();
    painter->setClipRect(option.rect);
    const QRect cell = option.rect;
    const int fontHeight = painter->fontMetrics().height();
    const int centre = cell.top() + cell.height() / 2;
    if (m_fillColor.isValid())
        painter->fillRect(QRect(cell.left(), centre - fontHeight / 2, cell.width(), fontHeight), m_fillColor);
    if (m_lineColor.isValid()) {
        const auto line = [&](int y, const QColor& color) {
            QPen pen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter->setPen(pen);
            painter->drawLine(cell.left(), y, cell.right(), y);
        };
        line(centre + 1, m_lineColor);
        line(centre, m_lineColor.lighter(150));
        line(centre - 1, m_lineColor.lighter(175));
    }
    if (column() == 0) {
        QFont bold = painter->font();
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        const QRect textArea = cell.adjusted(6, 0, 0, 0);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        if (m_lineColor.isValid()) {
            const QRect bounds = painter->boundingRect(textArea, flags, m_headerText);
            painter->fillRect(bounds, m_fillColor.isValid() ? QBrush(m_fillColor) : option.palette.base());
        }
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(textArea, flags, m_headerText);
    }
    painter->restore();
    return true;
}

QSize CSmartTableItem::SizeHint(const QStyleOptionViewItem& option)
{
    if (!m_sizeStale)
        return m_cachedSize;
    QTableWidget* table = tableWidget();
    if (m_kind == HeadingCell) {
        // Heading texts are drawn in bold; measure them so, or the widest heading is cut.
        QFont font = table ? table->font() : option.font;
        font.setWeight(QFont::Bold);
        const QFontMetrics metrics(font);
        const QMargins margins = table ? table->contentsMargins() : QMargins();
        m_cachedSize = QSize(metrics.horizontalAdvance(m_headerText) + margins.left() + margins.right() + 12,
                             QFontMetrics(table ? table->font() : option.font).height());
    } else {
        QSize size(-1, -1);
        if (CPropertyCreateEditor* editor = FindEditor())
            size = editor->SizeHint(this, m_object, table, m_propertyId, option);
        if (size == QSize(-1, -1)) {
            const QVariant hint = data(Qt::SizeHintRole);
            size = hint.isValid() ? hint.toSize() : QSize(-1, -1);
        }
        m_cachedSize = size;
    }
    m_sizeStale = false;
    return m_cachedSize;
}

int CSmartTableItem::HeightHint(const QStyleOptionViewItem& option)
{
    if (!m_sizeStale || m_kind == HeadingCell)
        return SizeHint(option).height();
    if (CPropertyCreateEditor* editor = FindEditor()) {
        const int height = editor->HeightHint(this, m_object, tableWidget(), m_propertyId, option);
        if (height != -1)
            return height;
    }
    return SizeHint(option).height();
}

QString CSmartTableItem::GetToolTipText() const
{
    if (m_openEditor || m_valueTextHidden || !m_propertyId || !m_object || !m_sheetObject)
        return QString();
    CPropertyCreateEditor* editor = FindEditor();
    return editor ? editor->GetToolTip(m_object, m_propertyId) : QString();
}

void CSmartTableItem::SetOpenEditor(QWidget* editor)
{
    m_openEditor = editor;
    setToolTip(GetToolTipText());
}

void CSmartTableItem::Refresh()
{
    if (!m_object)
        return;
    ShowValue(m_object->GetPropertyValue(m_propertyId));
}

void CSmartTableItem::RepaintCell()
{
    if (m_painting)
        return;
    QTableWidget* table = tableWidget();
    if (!table)
        return;
    const QRect rect = table->visualItemRect(this);
    if (rect.isValid() && rect.intersects(table->viewport()->rect())) {
        ++m_repaintRequests;
        table->viewport()->update(rect);
    }
}

bool CSmartTableItem::DragEnter(QDragMoveEvent* event)
{
    CPropertyCreateEditor* editor = FindEditor();
    return editor && editor->DragEnter(event, this, m_object);
}

bool CSmartTableItem::Drop(QDropEvent* event)
{
    CPropertyCreateEditor* editor = FindEditor();
    return editor && editor->Drop(event, this, m_object);
}

bool CSmartTableItem::ContextMenu(QContextMenuEvent* event)
{
    if (!m_object)
        return false;
    CPropertyCreateEditor* editor = m_object->GetPropertyEditor(m_propertyId);
    return editor && editor->ContextMenu(event, this, m_object, tableWidget(), m_propertyId);
}

void CSmartTableItem::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if (id && changed && id->toInt() == m_propertyId && changed->toBool())
        Refresh();
}

void CSmartTableItem::OnPropertyStateChanged(CDataTransfer* packet, const QString& entry)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* state = packet ? packet->GetArg(entry) : nullptr;
    if (!id || !state || id->toInt() != m_propertyId)
        return;
    if (state->toBool()) {
        setFlags(flags() | Qt::ItemIsEnabled);
        return;
    }
    setFlags(flags() & ~Qt::ItemIsEnabled);
    if (QWidget* editor = m_openEditor) {
        CommitEdit();
        emit EndEdit(editor);
    }
}

bool CSmartTableItem::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CPropertyManager::PROPERTY_CHANGED && packet) {
        OnPropertyChanged(packet);
        return true;
    }
    if (id == CPropertyManager::PROPERTY_STATE_CHANGED && packet) {
        OnPropertyStateChanged(packet, QStringLiteral("PropState"));
        return true;
    }
    if (id == CPropertyManager::PROPERTY_VISIBILITY_CHANGED && packet) {
        OnPropertyStateChanged(packet, QStringLiteral("PropVisible"));
        return true;
    }
    if (id == OBJECT_DESTROYED) {
        m_openEditor = nullptr;
        m_object = nullptr;
        m_sheetObject = nullptr;
        setToolTip(QString());
        return true;
    }
    return CIdentificationSystem::OnNotify(sender, id, code, packet);
}

bool CSmartTableItem::EditByDialog(QWidget* parent, CPropertyManager* alsoSet)
{
    if (m_kind == HeadingCell || !m_editable || m_editMode != CPropertyRegisterItem::EditByBrowsing ||
        !flags().testFlag(Qt::ItemIsEnabled) || !m_object)
        return false;
    CPropertyManager* object = m_object;
    const qint32 id = m_propertyId;
    const QVariant before = object->GetPropertyValue(id);
    const QVariant chosen = object->BrowseForPath(id, before, parent);
    if (!chosen.isValid())
        return false;
    object->SetVariantProperty(id, chosen, CPropertyManager::kNotifyWhenKeyNotifies);
    if (alsoSet && alsoSet != object)
        alsoSet->SetVariantProperty(id, chosen, CPropertyManager::kNotifyWhenKeyNotifies);
    Refresh();
    LogMessage(QStringLiteral("Value of %1:%2 edited from: %3 to: %4")
                   .arg(object->GetStringProperty(kUserNameKey), object->GetPropertyCaption(id),
                        object->FormatPropertyValueForLog(id, before, true),
                        object->FormatPropertyValueForLog(id, object->GetPropertyValue(id), true)),
               kLogBasic);
    RepaintCell();
    m_edited = true;
    return true;
}

void CSmartTableItem::ForwardPressToEditor(QWidget* viewport, QMouseEvent* event)
{
    auto* slider = qobject_cast<CSliderEditor*>(m_openEditor.data());
    if (!slider || !viewport)
        return;
    slider->SetEventSource(viewport);
    const QPointF at = slider->mapFrom(viewport, event->position());
    QCoreApplication::postEvent(slider, new QMouseEvent(QEvent::MouseButtonPress, at, event->globalPosition(),
                                                        Qt::LeftButton, Qt::LeftButton, event->modifiers(),
                                                        event->pointingDevice()));
}

void CSmartTableItem::ForwardReleaseToEditor(QWidget* viewport, const QPoint& at)
{
    QWidget* editor = m_openEditor;
    if (!editor || !viewport)
        return;
    auto* box = editor->findChild<QCheckBox*>(QStringLiteral("PropertyCheckbox"));
    if (box && box->rect().contains(box->mapFrom(viewport, at))) {
        box->click();
        Refresh();
    } else if (auto* button = qobject_cast<QPushButton*>(editor);
               button && button->rect().contains(button->mapFrom(viewport, at))) {
        button->click();
    } else if (auto* slider = qobject_cast<CSliderEditor*>(editor)) {
        slider->ClearEventSource(viewport);
    }
}
