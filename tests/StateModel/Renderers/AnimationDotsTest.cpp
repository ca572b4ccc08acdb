// The animation layers' kept group dots: frames drawn from the kept dots against frames drawn
// from scratch (each group stamped into a transparent image of the device and drawn over it),
// over the phases of a running animation, under the painter set-ups that decide how the dots are
// drawn, and after the groups or the painter change.

#include "StateModel/Renderers/AnimationDots.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

namespace al = zv::animationlayers;

constexpr int kWidth = 120;
constexpr int kHeight = 80;

// A group: its dots in the painter's coordinates and its colour when coloured.
struct Group
{
    std::vector<QPointF> points;
    QColor color;
    qint32 id = 0;
    qint32 version = 0;  // changes with the points
};

// The groups of a small picture: overlapping dots across groups, dots over the image's edges and
// off it, and a group without dots.
std::vector<Group> Groups()
{
    std::vector<Group> groups(4);
    for (int i = 0; i < 40; ++i) {
        groups[0].points.emplace_back(3.0 * i, 2.0 * i + 0.4);
        groups[1].points.emplace_back(120.0 - 3.0 * i, 2.0 * i + 0.6);
    }
    groups[1].points.emplace_back(-1.0, 40.0);
    groups[1].points.emplace_back(60.0, -500.0);
    groups[2].points = {QPointF(30, 20), QPointF(31, 21), QPointF(119.5, 79.5), QPointF(0, 0)};
    groups[0].color = QColor(Qt::green);
    groups[1].color = QColor(Qt::red);
    groups[2].color = QColor(Qt::blue);
    groups[3].color = QColor(Qt::yellow);
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g].id = qint32(g);
    return groups;
}

// Today's drawing without anything kept: each group stamped anew into a transparent image of the
// device's size and drawn over the device under an identity world transform.
void FromScratch(QPainter& painter, const std::vector<Group>& groups, const std::vector<std::optional<QColor>>& shown,
                 double diameter)
{
    const QSize size(painter.device()->width(), painter.device()->height());
    const QTransform world = painter.worldTransform();
    const int radius = std::max(0, int(std::lround(diameter * std::sqrt(std::abs(world.determinant())) / 2.0)));
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!shown[g] || groups[g].points.empty())
            continue;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const quint32 pixel = qPremultiply(shown[g]->rgba());
        for (const QPointF& at : groups[g].points) {
            const QPointF p = world.map(at);
            const int cx = int(std::lround(p.x()));
            const int cy = int(std::lround(p.y()));
            for (int dy = -radius; dy <= radius; ++dy) {
                const int half = int(std::floor(std::sqrt(double(radius) * radius - double(dy) * dy)));
                const int y = cy + dy;
                if (y < 0 || y >= size.height())
                    continue;
                for (int x = std::max(0, cx - half); x <= std::min(size.width() - 1, cx + half); ++x)
                    reinterpret_cast<quint32*>(image.scanLine(y))[x] = pixel;
            }
        }
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.drawImage(0, 0, image);
        painter.restore();
    }
}

// A frame from the kept dots; the count of dots shown.
int Kept(al::AnimationDots& dots, QPainter& painter, const std::vector<Group>& groups,
         const std::vector<std::optional<QColor>>& shown, double diameter)
{
    int drawn = 0;
    if (!dots.Begin(&painter))
        return 0;
    al::AnimationDots::Key key;
    key.diameter = diameter;
    for (size_t g = 0; g < groups.size(); ++g) {
        key.options = groups[g].id * 1000 + groups[g].version;
        if (!dots.Reuse(g, key))
            for (const QPointF& at : groups[g].points) {
                dots.Members(g).push_back(qint32(dots.Members(g).size()));
                dots.Stamp(at);
            }
        if (shown[g] && !groups[g].points.empty())
            drawn += dots.Show(g, *shown[g]);
    }
    dots.End(&painter);
    return drawn;
}

// A painter set-up: the device image, then what the painter is given before the dots.
struct PainterSetUp
{
    const char* name;
    QImage::Format format;
    qreal ratio;
    std::function<void(QPainter&)> prepare;
};

QImage Device(const PainterSetUp& s)
{
    QImage image(int(kWidth * s.ratio), int(kHeight * s.ratio), s.format);
    image.setDevicePixelRatio(s.ratio);
    // A background that blending shows: a gradient of colours, partly translucent.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 2, y * 3, 90, 128 + (x + y) % 128));
    return image;
}

}  // namespace

TEST(AnimationDots, KeptFramesDrawAsFromScratchOverPhasesAndSetUps)
{
    const std::vector<PainterSetUp> setUps = {
        {"plain", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter&) {}},
        {"scaled and moved", QImage::Format_ARGB32_Premultiplied, 1,
         [](QPainter& p) {
             p.translate(3.5, -2);
             p.scale(0.9, 0.8);
             p.setRenderHint(QPainter::Antialiasing, true);
         }},
        {"opaque device", QImage::Format_RGB32, 1, [](QPainter&) {}},
        {"half opacity", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter& p) { p.setOpacity(0.5); }},
        {"clipped", QImage::Format_ARGB32_Premultiplied, 1,
         [](QPainter& p) { p.setClipRect(QRect(10, 10, 70, 50)); }},
        {"composition source", QImage::Format_ARGB32_Premultiplied, 1,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
        {"device pixel ratio 2", QImage::Format_ARGB32, 2,
         [](QPainter& p) { p.setRenderHint(QPainter::SmoothPixmapTransform, true); }},
    };
    const QColor translucent = QColor::fromRgba(0x80FF00FFu);
    // The phases of a running animation: coloured, black, and with groups hidden or translucent.
    const std::vector<std::vector<std::optional<QColor>>> phases = {
        {Qt::green, Qt::red, Qt::blue, Qt::yellow},
        {Qt::black, Qt::black, Qt::white, Qt::black},
        {Qt::green, std::nullopt, Qt::blue, Qt::yellow},
        {translucent, Qt::red, translucent, Qt::yellow},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {Qt::green, Qt::red, Qt::blue, Qt::yellow},
    };
    for (const PainterSetUp& s : setUps) {
        std::vector<Group> groups = Groups();
        al::AnimationDots dots;
        double diameter = 5.0;
        const auto compare = [&](const char* step, size_t phase) {
            QImage kept = Device(s);
            QImage scratch = kept;
            int drawn = 0;
            {
                QPainter painter(&kept);
                s.prepare(painter);
                drawn = Kept(dots, painter, groups, phases[phase], diameter);
            }
            {
                QPainter painter(&scratch);
                s.prepare(painter);
                FromScratch(painter, groups, phases[phase], diameter);
            }
            EXPECT_TRUE(kept == scratch) << s.name << ", " << step << ", phase " << phase;
            int expected = 0;
            for (size_t g = 0; g < groups.size(); ++g)
                expected += phases[phase][g] ? int(groups[g].points.size()) : 0;
            EXPECT_EQ(drawn, expected) << s.name << ", " << step << ", phase " << phase;
        };

        for (size_t phase = 0; phase < phases.size(); ++phase)
            compare("first", phase);
        // One stamping per group with dots, whatever the phases.
        EXPECT_EQ(dots.GetRestamps(), 4) << s.name;

        // A group's dots change: that group alone is stamped again.
        groups[1].points.resize(10);
        groups[1].points.emplace_back(50, 50);
        ++groups[1].version;
        for (size_t phase = 0; phase < phases.size(); ++phase)
            compare("a group changed", phase);
        EXPECT_EQ(dots.GetRestamps(), 5) << s.name;

        // A group goes: the later ones move up a slot and keep their dots.
        groups.erase(groups.begin());
        const qint64 before = dots.GetRestamps();
        for (size_t phase = 0; phase < phases.size(); ++phase) {
            std::vector<std::optional<QColor>> shown(phases[phase].begin() + 1, phases[phase].end());
            QImage kept = Device(s);
            QImage scratch = kept;
            {
                QPainter painter(&kept);
                s.prepare(painter);
                Kept(dots, painter, groups, shown, diameter);
            }
            {
                QPainter painter(&scratch);
                s.prepare(painter);
                FromScratch(painter, groups, shown, diameter);
            }
            EXPECT_TRUE(kept == scratch) << s.name << ", a group gone, phase " << phase;
        }
        EXPECT_EQ(dots.GetRestamps(), before) << s.name;
        groups = Groups();

        // Another dot size, and after Invalidate: every group stamped again.
        diameter = 7.0;
        const qint64 resized = dots.GetRestamps();
        compare("another dot size", 0);
        EXPECT_EQ(dots.GetRestamps(), resized + 4) << s.name;
        dots.Invalidate();
        compare("invalidated", 1);
        EXPECT_EQ(dots.GetRestamps(), resized + 8) << s.name;
    }
}

TEST(AnimationDots, AnotherTransformOrDeviceSizeStampsAgain)
{
    const std::vector<Group> groups = Groups();
    const std::vector<std::optional<QColor>> shown = {Qt::green, Qt::red, Qt::blue, Qt::yellow};
    al::AnimationDots dots;
    struct Case
    {
        const char* name;
        QSize size;
        QTransform transform;
        qint64 restamps;  // after the frame
    };
    // Every group is stamped, the one without dots too (into nothing).
    for (const Case& c : {Case{"first", QSize(kWidth, kHeight), QTransform(), 4},
                          Case{"same", QSize(kWidth, kHeight), QTransform(), 4},
                          Case{"moved", QSize(kWidth, kHeight), QTransform::fromTranslate(4, 1), 8},
                          Case{"larger", QSize(kWidth + 20, kHeight), QTransform::fromTranslate(4, 1), 12},
                          Case{"same again", QSize(kWidth + 20, kHeight), QTransform::fromTranslate(4, 1), 12}}) {
        QImage kept(c.size, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::white);
        QImage scratch = kept;
        {
            QPainter painter(&kept);
            painter.setWorldTransform(c.transform);
            Kept(dots, painter, groups, shown, 4.0);
        }
        {
            QPainter painter(&scratch);
            painter.setWorldTransform(c.transform);
            FromScratch(painter, groups, shown, 4.0);
        }
        EXPECT_TRUE(kept == scratch) << c.name;
        EXPECT_EQ(dots.GetRestamps(), c.restamps) << c.name;
    }
}
