// The two-parameter event dots' arithmetic.

#include "StateModel/Renderers/ZV_PlotGraph2PDotsKernel.h"

#include <algorithm>
#include <cmath>

namespace zv::dots2p {

double AutoDotDiameter(double w, double h)
{
    const double product = double(std::lround(w)) * double(std::lround(h));
    return product > 0 ? std::sqrt(product * 0.01) : 0;
}

std::vector<QPoint> DotMask(double diameterPixels)
{
    std::vector<QPoint> mask;
    if (!(diameterPixels > 1)) {
        mask.emplace_back(0, 0);
        return mask;
    }
    const double r = diameterPixels / 2.0;
    const int reach = int(std::ceil(r));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (double(dx) * dx + double(dy) * dy <= r * r)
                mask.emplace_back(dx, dy);
    return mask;
}

void DotLayer::Reset(int w, int h, double diameterPixels)
{
    m_w = std::max(w, 0);
    m_h = std::max(h, 0);
    if (m_image.width() != m_w || m_image.height() != m_h)
        m_image = m_w > 0 && m_h > 0 ? QImage(m_w, m_h, QImage::Format_ARGB32_Premultiplied) : QImage();
    m_bits = nullptr;
    m_stride = 0;
    if (!m_image.isNull()) {
        m_image.fill(0);
        m_bits = reinterpret_cast<QRgb*>(m_image.bits());
        m_stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    }
    m_owner.assign(size_t(m_w) * size_t(m_h), -1);
    m_mask = DotMask(diameterPixels);
}

void DotLayer::Stamp(int px, int py, qint32 id, QRgb colour)
{
    m_owner[size_t(py) * size_t(m_w) + size_t(px)] = id;
    const int alpha = qAlpha(colour);
    if (alpha == 0 || !m_bits)
        return;
    const QRgb source = qPremultiply(colour);
    for (const QPoint& d : m_mask) {
        const int x = px + d.x();
        const int y = py + d.y();
        if (x < 0 || y < 0 || x >= m_w || y >= m_h)
            continue;
        QRgb* line = m_bits + qsizetype(y) * m_stride;
        if (alpha == 255) {
            line[x] = source;
            continue;
        }
        const QRgb under = line[x];
        const int keep = 255 - alpha;
        line[x] = qRgba(qRed(source) + qRed(under) * keep / 255, qGreen(source) + qGreen(under) * keep / 255,
                        qBlue(source) + qBlue(under) * keep / 255, alpha + qAlpha(under) * keep / 255);
    }
}

}  // namespace zv::dots2p
