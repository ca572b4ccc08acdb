#pragma once
// Position of an entry in a list that holds it at most once (the child list of a tree object, the
// objects an interface owns), searched from both ends at once: the first and the last entries are
// found at once, so taking a long list apart from either end costs time linear in its length.

#include <QtCore/QList>

namespace zv {

template <class T>
qsizetype IndexOfUniqueEntry(const QList<T*>& list, const T* entry)
{
    qsizetype front = 0;
    qsizetype back = list.size() - 1;
    while (front <= back) {
        if (list.at(front) == entry)
            return front;
        if (list.at(back) == entry)
            return back;
        ++front;
        --back;
    }
    return -1;
}

}  // namespace zv
