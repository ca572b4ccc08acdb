// The free-place search: on pages of random objects, the line sweep and the canvas's search on it
// must find what a plain scan finds (every candidate one pixel apart tried against every
// rectangle), place for place, carried start for carried start, as the page fills with what is
// placed.

#include "Graphics/CanvasTestTree.h"
#include "Graphics/Canvas/FreePlaceSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using zv::FreePlaceSearch;

struct SearchCase
{
    unsigned seed;
    FreePlaceSearch::Scan scan;
    bool limits;
};

void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << "seed " << c.seed << (c.scan == FreePlaceSearch::Scan::Rows ? " rows" : " columns")
         << (c.limits ? " limited" : "");
}

// The rectangles in the way as the canvas counts them: its objects of the current page and of
// every page, rounded, empty ones left out.
std::vector<QRect> TakenOf(const CCanvasWidget& canvas)
{
    std::vector<QRect> taken;
    for (CDumbObject* child : canvas.GetDragWidgetCollection()->GetChildren()) {
        auto* widget = dynamic_cast<CDragWidget*>(child);
        if (widget && canvas.IsOnCurrentPage(widget))
            taken.push_back(widget->GetDisplayedRect().toRect());
    }
    return taken;
}

// The plain scan: each candidate in scan order tried against each rectangle, going on just past
// the far edge of the first rectangle in the way.  Gives the place (or none) and moves the
// carried start as the search does.
std::optional<QPoint> PlainScan(const QRect& page, const QSize& size, const std::vector<QRect>& taken, bool rows,
                                QPoint* carried, int lastX, int lastY)
{
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    const int x0 = std::max(page.left() + 10, carried->x());
    const int y0 = std::max(page.top() + 10, carried->y());
    int x1 = page.right() - size.width();
    int y1 = page.bottom() - size.height();
    if (lastX != -1 && lastX < x1)
        x1 = lastX;
    if (lastY != -1 && lastY < y1)
        y1 = lastY;
    int x = x0;
    int y = y0;
    bool tested = false;
    QPoint at;
    std::optional<QPoint> place;
    while (x <= x1 && y <= y1) {
        at = QPoint(x, y);
        tested = true;
        const QRect candidate(at, size);
        const QRect* inTheWay = nullptr;
        for (const QRect& rect : taken) {
            if (!rect.isEmpty() && rect.intersects(candidate)) {
                inTheWay = &rect;
                break;
            }
        }
        if (!inTheWay) {
            place = at;
            break;
        }
        if (rows) {
            x = inTheWay->right() + 1;
            if (x > x1) {
                x = x0;
                ++y;
            }
        } else {
            y = inTheWay->bottom() + 1;
            if (y > y1) {
                y = page.top() + 10;
                ++x;
            }
        }
    }
    if (tested) {
        if (!place)
            at = QPoint(x1, y1);
        *carried = rows ? QPoint(at.x() + 1, at.y()) : QPoint(at.x(), at.y() + 1);
    }
    return place;
}

class FreePlaceSearchAgainstCanvas : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(FreePlaceSearchAgainstCanvas, FindsTheCanvasPlacesAsThePageFills)
{
    const SearchCase c = GetParam();
    zvtest::CCanvasTree tree(QSize(900, 1200));
    CCanvasWidget* canvas = tree.canvas;
    CDrawPageBackground* background = tree.AddBackground();
    background->SetBoolProperty(CDrawPageBackground::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kSilent);
    const QRect page = background->GetPageRect();
    std::mt19937 random(c.seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // Objects of every size at fractional places, some on the current page, some on every page,
    // some on another page (not in the way).
    const int objects = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < objects; ++i) {
        const QRectF rect(page.left() + uniform(-20, page.width()), page.top() + uniform(-20, page.height()),
                          uniform(0, 260), uniform(0, 200));
        tree.Add(QStringLiteral("Object%1").arg(i), std::uniform_int_distribution<int>(0, 2)(random), rect);
    }
    const QSize size(std::uniform_int_distribution<int>(20, 320)(random),
                     std::uniform_int_distribution<int>(20, 320)(random));
    int lastX = -1;
    int lastY = -1;
    if (c.limits) {
        lastX = page.left() + std::uniform_int_distribution<int>(0, page.width())(random);
        lastY = page.top() + std::uniform_int_distribution<int>(0, page.height())(random);
    }
    const bool rows = c.scan == FreePlaceSearch::Scan::Rows;
    const QPoint start(std::uniform_int_distribution<int>(0, 200)(random),
                       std::uniform_int_distribution<int>(0, 200)(random));
    FreePlaceSearch search(page, size, TakenOf(*canvas), c.scan, start, lastX, lastY);
    int startX = start.x();
    int startY = start.y();
    QPoint plainCarried = start;
    for (int step = 0; step < 60; ++step) {
        const std::optional<QPoint> expected =
            PlainScan(page, size, TakenOf(*canvas), rows, &plainCarried, lastX, lastY);
        QPoint at;
        bool found = false;
        canvas->FindFreePositionInRange(&at, size, &found, &startX, &startY, lastX, lastY, rows);
        const std::optional<QPoint> place = search.Next();
        ASSERT_EQ(place.has_value(), expected.has_value()) << "step " << step;
        ASSERT_EQ(found, expected.has_value()) << "step " << step;
        if (expected) {
            EXPECT_EQ(*place, *expected) << "step " << step;
            EXPECT_EQ(at, *expected) << "step " << step;
        }
        ASSERT_EQ(search.CarriedStart(), plainCarried) << "step " << step;
        ASSERT_EQ(QPoint(startX, startY), plainCarried) << "step " << step;
        if (!found)
            break;
        // What is placed is in the way of the next search, on the canvas and in the search.
        // Now and then the object is a little larger or smaller than the place asked for.
        const double grow = step % 3 == 0 ? uniform(-5, 5) : 0.0;
        auto* object = tree.Add(QStringLiteral("Placed%1").arg(step), 1,
                                QRectF(at, QSizeF(size.width() + grow, size.height() + grow)));
        search.Take(object->GetDisplayedRect().toRect());
    }
}

std::vector<SearchCase> SearchCases()
{
    std::vector<SearchCase> cases;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        cases.push_back({seed, FreePlaceSearch::Scan::Columns, seed % 3 == 0});
        cases.push_back({seed, FreePlaceSearch::Scan::Rows, seed % 3 == 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomPages, FreePlaceSearchAgainstCanvas, ::testing::ValuesIn(SearchCases()),
                         [](const ::testing::TestParamInfo<SearchCase>& info) {
                             return "Seed" + std::to_string(info.param.seed)
                                    + (info.param.scan == FreePlaceSearch::Scan::Rows ? "_Rows" : "_Columns")
                                    + (info.param.limits ? "_Limited" : "");
                         });

TEST(FreePlaceSearch, EdgesOfTheRange)
{
    const QRect page(0, 0, 500, 400);
    // The range is empty: nothing is tested and the carried start stays.
    FreePlaceSearch tooLarge(page, QSize(600, 100), {});
    EXPECT_FALSE(tooLarge.Next());
    EXPECT_EQ(tooLarge.CarriedStart(), QPoint(0, 0));
    // A start below the range's foot tests nothing either, though columns to the right are free.
    FreePlaceSearch below(page, QSize(100, 100), {}, FreePlaceSearch::Scan::Columns, QPoint(0, 350));
    EXPECT_FALSE(below.Next());
    EXPECT_EQ(below.CarriedStart(), QPoint(0, 350));
    // Without positive size, or without page, nothing is found.
    EXPECT_FALSE(FreePlaceSearch(page, QSize(0, 100), {}).Next());
    EXPECT_FALSE(FreePlaceSearch().Next());
    // A page covered: not found, the carried start one past the last candidate.
    FreePlaceSearch covered(page, QSize(100, 100), {QRect(0, 0, 500, 400)});
    EXPECT_FALSE(covered.Next());
    EXPECT_EQ(covered.CarriedStart(), QPoint(399, 300));
    // An empty rectangle takes no room.
    FreePlaceSearch empty(page, QSize(100, 100), {QRect(10, 10, 0, 50)});
    EXPECT_EQ(empty.Next(), QPoint(10, 10));
    EXPECT_EQ(empty.CarriedStart(), QPoint(10, 11));
}

TEST(FreePlaceSearch, PageSearchCountsOnlyObjectsOfTheCurrentPageAndOfEveryPage)
{
    zvtest::CCanvasTree tree(QSize(900, 1200));
    CCanvasWidget* canvas = tree.canvas;
    EXPECT_FALSE(canvas->FreePlaceSearchOf(QSize(100, 100), false, QPoint(0, 0), -1, -1).Next()) << "no background";
    {
        // The canvas's search without a page finds nothing and leaves the carried start alone.
        QPoint at(7, 7);
        bool found = true;
        int startX = 35;
        int startY = 45;
        canvas->FindFreePositionInRange(&at, QSize(100, 100), &found, &startX, &startY, -1, -1, false);
        EXPECT_FALSE(found);
        EXPECT_EQ(at, QPoint(0, 0));
        EXPECT_EQ(QPoint(startX, startY), QPoint(35, 45));
    }
    CDrawPageBackground* background = tree.AddBackground();
    background->SetBoolProperty(CDrawPageBackground::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kSilent);
    const QRect page = background->GetPageRect();
    const QPoint corner = page.topLeft() + QPoint(10, 10);
    tree.Add(QStringLiteral("OtherPage"), 2, QRectF(corner, QSizeF(100, 100)));
    EXPECT_EQ(canvas->FreePlaceSearchOf(QSize(100, 100), false, QPoint(0, 0), -1, -1).Next(), corner);
    tree.Add(QStringLiteral("EveryPage"), 0, QRectF(corner, QSizeF(100, 40)));
    EXPECT_EQ(canvas->FreePlaceSearchOf(QSize(100, 100), false, QPoint(0, 0), -1, -1).Next(), corner + QPoint(0, 40));
    tree.Add(QStringLiteral("ThisPage"), 1, QRectF(corner + QPoint(0, 40), QSizeF(100, 40)));
    EXPECT_EQ(canvas->FreePlaceSearchOf(QSize(100, 100), false, QPoint(0, 0), -1, -1).Next(), corner + QPoint(0, 80));
}

}  // namespace
