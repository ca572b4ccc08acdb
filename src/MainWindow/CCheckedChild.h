#pragma once
// A child found by its exact name and kept for the next look-up, for code that asks for the same
// child again and again (the main window's tick).  The kept child is answered while it lives, is
// still a child of the parent asked about and still bears the name; anything else, and a child
// that was missing, is looked up again.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QString>

template <class T>
class CCheckedChild
{
public:
    // The parent's child of the name when it is a T; null otherwise.
    T* Find(CSmartObject* parent, const QString& name)
    {
        const CLinkageSystem* kept = m_guard.Get();
        if (kept && parent && kept->GetParent() == parent && kept->GetName() == name)
            return m_child;
        m_child = parent ? dynamic_cast<T*>(parent->GetChild(name)) : nullptr;
        m_guard.Set(m_child);
        return m_child;
    }

private:
    CPointer m_guard;
    T* m_child = nullptr;
};
