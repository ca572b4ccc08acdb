#pragma once
// A child found by its exact name and kept for the next look-up, for code that asks for the same
// children again and again (the main window's tick; every analysis's profiles, their point lists,
// transforms, tables and groups; every pass of a graph's canvas).  The kept child is the answer
// while it still stands at the place of the parent's list where it was last seen and still bears
// the name: a child whose stored values are all as they were (the same value stamp: no two objects
// show one stamp) is that same object and still bears it without reading it; one that shows
// another stamp has its name compared and its type asked again, as another object may have come to
// that address and place.  Anything else, and a child that was missing, is looked up by name again.
// A child in the list is a live one, so the kept pointer is only compared, never followed, before
// it is found there again.
//
// Children's names are unique within a parent, so the kept child is the one the look-up would
// give.  The name is given as stored (no '/'); like the look-up itself, the tree's thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QString>

template <class T>
class CCheckedChild
{
public:
    // The parent's child of the name when it is a T; null otherwise.
    T* Find(const CSmartObject* parent, const QString& name) const
    {
        if (m_child && parent && parent->GetChildAt(m_index) == m_child) {
            const quint64 stamp = m_child->GetValueStamp();
            if (stamp == m_stamp)
                return m_found;
            if (m_child->GetName() == name) {
                m_stamp = stamp;
                m_found = dynamic_cast<T*>(m_child);
                return m_found;
            }
        }
        return LookUp(parent, name);
    }
    // The place of the child the last Find gave in its parent's list; -1 when it gave none.
    qint32 Index() const { return m_found ? m_index : -1; }

private:
    T* LookUp(const CSmartObject* parent, const QString& name) const
    {
        m_child = parent ? parent->GetChild(name) : nullptr;
        m_found = m_child ? dynamic_cast<T*>(m_child) : nullptr;
        m_index = m_child ? parent->IndexOfChild(m_child) : -1;
        m_stamp = m_child ? m_child->GetValueStamp() : 0;
        if (m_index < 0)
            m_child = m_found = nullptr;
        return m_found;
    }

    mutable CDumbObject* m_child = nullptr;
    mutable T* m_found = nullptr;
    mutable qint32 m_index = -1;
    mutable quint64 m_stamp = 0;
};
