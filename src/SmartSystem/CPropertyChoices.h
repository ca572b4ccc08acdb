#pragma once
// The choices of a property whose value is one out of a list of texts, as the object model knows
// them: the texts, the value of each, and whether the stored value is the value (value mode) or
// the text itself (text mode).  The object model turns a stored choice into its text and back
// through it, with or without a window.
//
// Objects get one from CPropertyEditorFactory::CreateChoiceEditor and attach it to their keys; the
// widget layer enters its combo-box editor there, which derives from this class and adds the cell
// editing and painting.  Without the widget layer a plain CPropertyChoices answers the texts.
//
// One object serves every cell of its property; the code that attaches it sets the public fields
// before it is used.

#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QIcon>

class CPropertyChoices : public CPropertyCreateEditor, public CPropertyChoiceList
{
public:
    // What the tool tip of a cell shows.
    enum InfoMode : qint32 { kInfoNothing = 0, kInfoAllChoices = 1, kInfoCurrentChoice = 2 };

    CPropertyChoices() = default;
    CPropertyChoices(const QStringList& texts, bool editable, bool valueMode);

    // Replaces the texts; the values become 0 to n - 1, or a copy of the values given.
    void SetItems(const QStringList& texts);
    virtual void SetItems(const QStringList& texts, const QList<qint32>& values);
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

    // All texts, one a line, or the current choice's text, as infoMode says; empty otherwise.
    QString GetToolTip(CPropertyManager* object, qint32 propertyId) override;

    QList<QIcon> icons;  // icon of choice i, for the first choices
    bool valueMode = true;
    const QStringList* externalTexts = nullptr;  // not owned; taken again for every new editor
    bool editable = false;
    qint32 infoMode = kInfoNothing;
    bool showTexts = true;
    QSize iconSize{16, 16};

protected:
    QStringList m_texts;
    QList<qint32> m_values;
};
