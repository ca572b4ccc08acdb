#pragma once
// A named set of clickable polygons, the hot spots of a drawing.  A canvas keeps its groups by
// name, shows a group's cursor while the mouse is over one of its polygons and, on a left-button
// press inside one, lets the group tell its owner which polygon was hit.  The group only stores
// and tests the polygons; mapping them from data coordinates is the canvas's work.

#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QCursor>
#include <QtGui/QPolygon>

class CLinkageSystem;

class CHotSpotGroup : public CIdentificationSystem
{
    ZV_CLASS(CHotSpotGroup)

public:
    // The notification the owner receives for a hit, with "Hot Spot Group" (the name) and
    // "Hot Spot Item" (the index) in the packet.
    static constexpr qint64 HOT_SPOT_HIT = s_commandBase + 0;

    CHotSpotGroup();
    CHotSpotGroup(const QString& name, CLinkageSystem* owner, const QCursor& cursor);
    ~CHotSpotGroup() override;

    // The first item, in index order, that contains the point under the non-zero winding rule.
    bool FindItemAt(const QPoint& point, int* index) const;
    // Tells the owner that the item was hit; false for a disabled group or one without owner,
    // else the owner's answer.
    bool NotifyOwner(int index);
    // False, and nothing changes, outside 0 .. count - 1.
    bool SetItem(int index, const QPolygon& polygon);
    // Cuts the list to count items or appends empty polygons.
    void Resize(int count);

    int GetItemCount() const { return int(m_items.size()); }
    const QPolygon& GetItem(int index) const { return m_items.at(index); }
    const QString& GetGroupName() const { return m_name; }
    CLinkageSystem* GetOwnerObject() const { return m_owner.Get(); }

    QCursor cursor;
    bool enabled = true;

private:
    QString m_name;
    CPointer m_owner;
    QList<QPolygon> m_items;
};
