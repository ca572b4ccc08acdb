#pragma once
// The dots of an animation layer's running groups, kept from one frame to the next.
//
// Between two frames of a running animation only what each group shows changes (its colour, or
// whether it shows at all): its members and the pixels of its dots stay the same.  So a group's
// members are collected and its dots stamped once, as runs of device pixels, and kept in a slot
// under a key: the group's rule, the columns and rows read, the store's contents signature, the
// axis maps and the dot size.  They are made again when the key changes, when the painter's
// device size or world transform changes, or after Invalidate (the layer's data were refreshed).
// A frame then only writes the runs of the groups shown, in their colours, into a layer image,
// draws it and clears those runs again.
//
// The pixels are those of stamping each group into an image of its own and drawing the images
// one after the other.  Groups in opaque colours over a raster device, unclipped, at full opacity,
// in SourceOver and under a whole-pixel device translation are drawn as one image (where dots
// overlap the later group's colour wins, as it does drawn over); in any other case each group is
// drawn in an image of its own over the whole device.  GUI thread.

#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTransform>

#include <array>
#include <vector>

class QPainter;

namespace zv::animationlayers {

class AnimationDots
{
public:
    // What a group's members and the places of its dots depend on, the painter aside.
    struct Key
    {
        zv::profileanimation::MembershipRule rule;
        zv::profileanimation::Column x;  // the dots' columns
        zv::profileanimation::Column y;
        qint32 rows = 0;     // the rows scanned
        qint32 maxDots = 0;  // members kept at most
        qint32 options = 0;  // the layer's own choices of members
        quint32 signature = 0;              // the store's contents signature
        std::array<double, 3> xMap{};       // an axis map: the low value, the factor, the low end
        std::array<double, 3> yMap{};
        double diameter = 0;  // of a dot, in the painter's units
        bool operator==(const Key&) const = default;
    };

    // Starts a frame on the painter's device under its world transform; false without a device.
    // A device of another size or another transform than the last frame's empties every slot.
    bool Begin(QPainter* painter);
    // Whether the slot holds the dots of the key (a slot holding them is moved there first).
    // When not, the slot is emptied for the key: fill Members(slot), then Stamp each dot.
    bool Reuse(size_t slot, const Key& key);
    std::vector<qint32>& Members(size_t slot) { return m_slots[slot].members; }
    const std::vector<qint32>& Members(size_t slot) const { return m_slots[slot].members; }
    // A dot centred on a point in the painter's coordinates, into the slot Reuse last emptied.
    void Stamp(QPointF at);
    // Shows the slot's dots in the colour in this frame; the number of its dots.
    int Show(size_t slot, QColor color);
    // Draws the dots shown since Begin.
    void End(QPainter* painter);
    // Forgets every slot's dots.
    void Invalidate();
    // Slots emptied and stamped again so far.
    qint64 GetRestamps() const { return m_restamps; }

private:
    // A run of pixels of one row: its first pixel as an index into the image and its length.
    struct Run
    {
        qint32 offset = 0;
        qint32 length = 0;
    };
    struct Slot
    {
        Key key;
        bool valid = false;
        std::vector<qint32> members;
        std::vector<Run> runs;
        QRect bounds;
        int dots = 0;
        quint64 shownIn = 0;  // the frame that last showed it
    };
    struct Shown
    {
        size_t slot = 0;
        quint32 pixel = 0;
    };

    void Write(const Slot& slot, quint32 pixel);
    bool OneImage(QPainter* painter) const;

    std::vector<Slot> m_slots;
    std::vector<Shown> m_shown;
    QImage m_image;  // transparent between frames
    QTransform m_transform;
    bool m_begun = false;
    quint64 m_frame = 0;
    size_t m_stamping = 0;  // the slot Reuse last emptied
    std::vector<int> m_spans;  // per row of a dot: its half width
    int m_radius = 0;
    qint64 m_restamps = 0;
};

}  // namespace zv::animationlayers
