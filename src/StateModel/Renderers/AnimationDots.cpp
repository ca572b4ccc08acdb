// The animation layers' group dots kept between frames.

#include "StateModel/Renderers/AnimationDots.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace zv::animationlayers {

bool AnimationDots::Begin(QPainter* painter)
{
    m_shown.clear();
    ++m_frame;
    m_stamping = m_slots.size();
    QPaintDevice* device = painter ? painter->device() : nullptr;
    m_begun = device != nullptr;
    if (!device)
        return false;
    const QSize size(device->width(), device->height());
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        Invalidate();
    }
    if (painter->worldTransform() != m_transform) {
        m_transform = painter->worldTransform();
        Invalidate();
    }
    return true;
}

bool AnimationDots::Reuse(size_t slot, const Key& key)
{
    if (slot >= m_slots.size())
        m_slots.resize(slot + 1);
    Slot& s = m_slots[slot];
    if (s.valid && s.key == key)
        return true;
    // Groups added or taken away move the others to other slots.
    for (Slot& other : m_slots)
        if (&other != &s && other.valid && other.shownIn != m_frame && other.key == key) {
            std::swap(other, s);
            return true;
        }
    s.key = key;
    s.valid = true;
    s.members.clear();
    s.runs.clear();
    s.bounds = QRect();
    s.dots = 0;
    m_stamping = slot;
    ++m_restamps;
    const double scale = std::sqrt(std::abs(m_transform.determinant()));
    m_radius = std::max(0, int(std::lround(key.diameter * scale / 2.0)));
    m_spans.assign(size_t(2 * m_radius + 1), 0);
    for (int dy = -m_radius; dy <= m_radius; ++dy)
        m_spans[size_t(dy + m_radius)] =
            int(std::floor(std::sqrt(std::max(0.0, double(m_radius) * m_radius - double(dy) * dy))));
    return false;
}

void AnimationDots::Stamp(QPointF at)
{
    if (m_stamping >= m_slots.size())
        return;
    Slot& s = m_slots[m_stamping];
    const QPointF p = m_transform.map(at);
    const qint64 cx = int(std::lround(p.x()));
    const qint64 cy = int(std::lround(p.y()));
    const qint64 w = m_image.width();
    const qint64 h = m_image.height();
    const qint64 line = m_image.bytesPerLine() / 4;
    ++s.dots;
    for (int dy = -m_radius; dy <= m_radius; ++dy) {
        const qint64 y = cy + dy;
        if (y < 0 || y >= h)
            continue;
        const int half = m_spans[size_t(dy + m_radius)];
        const qint64 x0 = std::max<qint64>(0, cx - half);
        const qint64 x1 = std::min<qint64>(w - 1, cx + half);
        if (x0 > x1)
            continue;
        s.runs.push_back({qint32(y * line + x0), qint32(x1 - x0 + 1)});
        s.bounds |= QRect(int(x0), int(y), int(x1 - x0 + 1), 1);
    }
}

int AnimationDots::Show(size_t slot, QColor color)
{
    if (!m_begun || slot >= m_slots.size() || !m_slots[slot].valid)
        return 0;
    Slot& s = m_slots[slot];
    s.shownIn = m_frame;
    m_shown.push_back({slot, qPremultiply(color.rgba())});
    return s.dots;
}

void AnimationDots::Write(const Slot& slot, quint32 pixel)
{
    if (slot.runs.empty())
        return;
    auto* bits = reinterpret_cast<quint32*>(m_image.bits());
    for (const Run& run : slot.runs)
        std::fill_n(bits + run.offset, run.length, pixel);
}

bool AnimationDots::OneImage(QPainter* painter) const
{
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter->hasClipping() || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The world transform is the identity here: this is the device's own.
    const QTransform device = painter->deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy()))
        return false;
    return std::all_of(m_shown.begin(), m_shown.end(), [](const Shown& s) { return qAlpha(s.pixel) == 255; });
}

void AnimationDots::End(QPainter* painter)
{
    const bool begun = m_begun;
    m_begun = false;
    m_stamping = m_slots.size();
    if (!begun || !painter || m_shown.empty())
        return;
    painter->save();
    painter->setWorldTransform(QTransform());
    if (OneImage(painter)) {
        QRect bounds;
        for (const Shown& shown : m_shown) {
            Write(m_slots[shown.slot], shown.pixel);
            bounds |= m_slots[shown.slot].bounds;
        }
        if (!bounds.isEmpty())
            painter->drawImage(bounds.topLeft(), m_image, bounds);
        for (const Shown& shown : m_shown)
            Write(m_slots[shown.slot], 0);
    } else {
        for (const Shown& shown : m_shown) {
            const Slot& slot = m_slots[shown.slot];
            if (slot.dots == 0)
                continue;
            Write(slot, shown.pixel);
            painter->drawImage(0, 0, m_image);
            Write(slot, 0);
        }
    }
    painter->restore();
    m_shown.clear();
}

void AnimationDots::Invalidate()
{
    for (Slot& slot : m_slots)
        slot.valid = false;
}

}  // namespace zv::animationlayers
