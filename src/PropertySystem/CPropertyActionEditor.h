#pragma once
// The editor that shows a property as a push button ("Edit...", "Show...").  With its call-handlers
// flag set, pressing the button runs the object's own action handlers for the property
// (ActionButtonClicked with the property's value as text, then OnActionProperty); without it the
// press is left to the property table, which runs the value as script text.  The button has no
// value of its own.

#include "PropertySystem/CPropertyCreateEditor.h"

#include <QtCore/QString>

class CPropertyActionEditor : public CPropertyCreateEditor
{
public:
    explicit CPropertyActionEditor(const QString& buttonText);
    // The button text is the key's caption, else its name.
    explicit CPropertyActionEditor(qint32 propertyId);

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;

    QString buttonText;
    bool m_bCallHandlers = false;
    int extraHeight = 0;
    int extraWidth = 132;
};
