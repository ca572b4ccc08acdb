#pragma once
// The cell editor of a property whose value is one choice out of a list of texts: the cell shows
// the current choice as text (optionally with an icon) and editing opens a combo box.
//
// In value mode the stored value is the integer value of the chosen text (the values run parallel
// to the texts, 0 to n - 1 unless given); in text mode the stored value is the chosen text itself,
// converted to the property's type.  It is the default editor of choice keys (type code 17); other
// keys attach one of their own and fill its texts.  The object model reads its texts and values to
// turn a stored choice into text and back.
//
// One editor serves every cell of its property; the code that attaches it sets the public fields
// before it is used.

#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QIcon>

class QStyleOptionViewItem;

class CPropertyStringComboBoxEditor : public CPropertyCreateEditor, public CPropertyChoiceList
{
public:
    // What the tool tip of a cell shows.
    enum InfoMode : qint32 { kInfoNothing = 0, kInfoAllChoices = 1, kInfoCurrentChoice = 2 };

    CPropertyStringComboBoxEditor() = default;
    CPropertyStringComboBoxEditor(const QStringList& texts, bool editable, bool valueMode);

    // Replaces the texts; the values become 0 to n - 1, or a copy of the values given.
    void SetItems(const QStringList& texts);
    void SetItems(const QStringList& texts, const QList<qint32>& values);
    QStringList GetItems(const CPropertyManager* object = nullptr) const override;
    QList<qint32> GetItemValues() const override;

    // Lookups.  Value mode: the position of the first equal value, 0 when the value is not among
    // them.  Text mode: the position of the text equal to the value (exactly), -1 when none is.
    int IndexOfValue(const QVariant& value) const;
    // The text of the value (empty when there is none at its position; in text mode the value
    // itself as text).
    QString TextOfValue(const QVariant& value) const;
    // The icon of the value; false when it has none.
    bool IconOfValue(const QVariant& value, QIcon& icon) const;

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
    QString GetToolTip(CPropertyManager* object, qint32 propertyId) override;

    // The size of a cell in the widget's font (the application's without a widget), with or
    // without the combo-box look.  Cached unless the editor is editable.
    QSize CellSize(const QWidget* widget, bool dropDownLook);
    // Draws a cell showing the value, in the plain look or as a combo box; always true.
    bool PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QVariant& value, bool dropDownLook);

    QList<QIcon> icons;  // icon of choice i, for the first choices
    bool valueMode = true;
    const QStringList* externalTexts = nullptr;  // not owned; taken again for every new editor
    bool editable = false;
    qint32 infoMode = kInfoNothing;
    bool showTexts = true;
    QSize iconSize{16, 16};

private:
    QString DisplayText(CPropertyManager* object, qint32 propertyId, const QVariant& value) const;

    QStringList m_texts;
    QList<qint32> m_values;
    QSize m_cachedSize{-1, -1};
};
