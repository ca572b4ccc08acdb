#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"

#include <algorithm>
#include <cmath>

namespace zv::ctpage {

namespace {

constexpr int kLeft = 20;
constexpr int kWidth = 400;
constexpr int kDesignTop = 50;
constexpr int kStageTableHeight = 300;
constexpr int kLabelHeight = 30;
// Between the design box and the end of the page: the stage table, a label's height and a gap.
constexpr int kBelowDesignBox = kDesignTop + kStageTableHeight + kLabelHeight + 10;

}  // namespace

PageLayout LayoutForPageBottom(double pageBottom)
{
    const int height = int(std::trunc(pageBottom - kBelowDesignBox));
    PageLayout layout;
    layout.designBox = QRect(kLeft, kDesignTop, kWidth, height);
    layout.stageTable = QRect(kLeft, height + 25, kWidth, kStageTableHeight);
    layout.versionLabel = QRect(kLeft, kLeft, kWidth, kLabelHeight);
    layout.titleLabel = QRect(kLeft + kWidth, kLeft, kWidth, kLabelHeight);
    return layout;
}

bool IsAtTwenty(double coordinate)
{
    const double difference = std::fabs(coordinate - 20.0);
    if (coordinate == 0.0)
        return difference <= 1e-12;
    return difference * 1e12 <= std::min(std::fabs(coordinate), 20.0);
}

bool IsOldVersionLabelPlace(const QPointF& topLeft)
{
    return IsAtTwenty(topLeft.x()) && IsAtTwenty(topLeft.y());
}

QSize InchesToPixels(double widthInches, double heightInches, int xDpi, int yDpi)
{
    return QSize(int(std::trunc(xDpi * widthInches)), int(std::trunc(yDpi * heightInches)));
}

QString BivariatePair::Name(const QVector<BivariateCandidate>& candidates) const
{
    return QStringLiteral("%1 vs %2").arg(candidates.value(first).name, candidates.value(second).name);
}

QVector<BivariatePair> RankBivariatePairs(const QVector<BivariateCandidate>& candidates)
{
    const auto usable = [](const BivariateCandidate& c) { return c.profileType > 1 && c.score >= 10.0; };
    QVector<BivariatePair> pairs;
    for (int i = 0; i < candidates.size(); ++i) {
        if (!usable(candidates[i]))
            continue;
        for (int j = i + 1; j < candidates.size(); ++j) {
            if (usable(candidates[j]))
                pairs.append({i, j, candidates[i].score * candidates[j].score});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const BivariatePair& a, const BivariatePair& b) { return a.score > b.score; });
    return pairs;
}

}  // namespace zv::ctpage
