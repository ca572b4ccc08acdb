#include "PropertySystem/CStyleComboEditor.h"

#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

using namespace zv::propertycell;

int CStyleComboEditor::StyleIndex(const QVariant& value) const
{
    bool ok = false;
    const int style = value.toInt(&ok);
    return ok && style >= 1 && style < EntryCount() ? style : 0;
}

CStyleComboEditor::CStyleComboEditor(SharedBoxSlot& slot) : m_slot(slot)
{
    ++m_slot.liveEditors;
}

CStyleComboEditor::~CStyleComboEditor()
{
    if (--m_slot.liveEditors == 0) {
        delete m_slot.box;
        m_slot.box = nullptr;
    }
}

QComboBox* CStyleComboEditor::SharedBox()
{
    if (!m_slot.box) {
        m_slot.box = new QComboBox;
        m_slot.box->setWindowFlags(Qt::SubWindow);
        m_slot.box->grab();
    }
    return m_slot.box;
}

QWidget* CStyleComboEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                         CSmartTableItem* cell)
{
    auto* box = new QComboBox(parent);
    const QSize iconSize = cell && cell->GetCachedSize().isValid() ? cell->GetCachedSize() : kCellSize;
    box->setIconSize(iconSize);
    for (int style = 0; style < EntryCount(); ++style) {
        if (style == 0)
            box->addItem(NoneText());
        else
            box->addItem(QIcon(EntryPixmap(style, iconSize, false)), QString());
    }
    SetEditorValue(box, propertyId, object ? object->GetPropertyValue(propertyId) : QVariant(), object);
    if (cell)
        connect(box, &QComboBox::activated, cell, &CSmartTableItem::OnEditorChange);
    return box;
}

QVariant CStyleComboEditor::GetEditorValue(QWidget* editor, qint32, CPropertyManager*)
{
    auto* box = qobject_cast<QComboBox*>(editor);
    // A box on a value without an entry has none chosen; that is no new value.
    if (!box || box->currentIndex() < 0)
        return {};
    return QVariant(box->currentIndex());
}

void CStyleComboEditor::SetEditorValue(QWidget* editor, qint32, const QVariant& value, CPropertyManager*)
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    bool ok = false;
    const int style = value.toInt(&ok);
    box->setCurrentIndex(ok && style >= 0 && style < box->count() ? style : -1);
}

QSize CStyleComboEditor::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget*, qint32, const QStyleOptionViewItem&)
{
    return kCellSize;
}

bool CStyleComboEditor::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                              const QStyleOptionViewItem& option, const QVariant& value)
{
    painter->save();
    const QPalette::ColorGroup group = ApplyColorRule(painter, option, table);
    const QRect rect = option.rect.adjusted(0, 0, 0, -1);
    const int style = StyleIndex(value);
    const QSize cached = cell && cell->GetCachedSize().isValid() ? cell->GetCachedSize() : kCellSize;

    if (IsCellEditable(cell)) {
        QComboBox* box = SharedBox();
        box->setIconSize(cached);
        if (style != 0)
            box->addItem(QIcon(EntryPixmap(style, cached, true)), QString());
        else
            box->addItem(NoneText());
        box->setCurrentIndex(0);
        box->resize(rect.size());
        if (table)
            box->setFont(table->font());
        QPalette palette = option.palette;
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(option.palette.color(group, QPalette::Base)));
        box->setPalette(palette);
        box->setEditable(false);
        box->setEnabled(IsCellEnabled(cell));
        const QPixmap picture = box->grab();
        painter->drawPixmap(rect, picture);
        box->clear();
        box->resize(1, 1);
        box->grab();
    } else {
        painter->setClipRect(rect);
        const int frame = StyleOf(table, option)->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, table);
        if (style != 0)
            PaintPlain(painter, rect, style, cached, frame);
        else
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, NoneText());
    }
    painter->restore();
    return true;
}
