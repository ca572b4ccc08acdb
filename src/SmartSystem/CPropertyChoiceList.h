#pragma once
// The option texts and option values of a choice editor.  The object model turns a stored choice
// into its text and back through this interface without knowing the editor's widget class; the
// choice editors implement it beside CPropertyCreateEditor.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class CPropertyManager;

class CPropertyChoiceList
{
public:
    virtual ~CPropertyChoiceList() = default;

    // The option texts in display order (the object argument may be ignored).
    virtual QStringList GetItems(const CPropertyManager* object) const = 0;
    // The value of each option, at the same positions as the texts.
    virtual QList<qint32> GetItemValues() const = 0;
};
