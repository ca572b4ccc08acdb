#include "StateModel/Profiles/ProfileLayouts.h"

#include <QtCore/QStringList>

#include <array>

namespace zv::layouts {

namespace {

constexpr ValueKind P = ValueKind::Param;
constexpr ValueKind S = ValueKind::State;
constexpr ValueKind D = ValueKind::SD;

}  // namespace

// --- Building --------------------------------------------------------------------------------------

qint32 ProfileLayout::Add(const QString& name, double intensity, double state)
{
    points.push_back({name, intensity, state});
    return qint32(points.size()) - 1;
}

void ProfileLayout::Fit(qint32 point, ValueKind kind, bool on)
{
    LayoutStep step;
    step.op = LayoutStep::Op::FitStatus;
    step.point = point;
    step.kind = kind;
    step.value = on ? 1 : 0;
    steps.push_back(step);
}

void ProfileLayout::CanChange(qint32 point, ValueKind kind, bool on)
{
    LayoutStep step;
    step.op = LayoutStep::Op::CanChange;
    step.point = point;
    step.kind = kind;
    step.value = on ? 1 : 0;
    steps.push_back(step);
}

void ProfileLayout::Estimate(qint32 point, ValueKind kind, qint32 finder)
{
    LayoutStep step;
    step.op = LayoutStep::Op::Estimate;
    step.point = point;
    step.kind = kind;
    step.value = finder;
    steps.push_back(step);
}

void ProfileLayout::Relate(qint32 point, ValueKind kind, qint32 relation, qint32 linkedPoint, ValueKind linkedKind,
                           double multiplier, double offset)
{
    LayoutStep step;
    step.op = LayoutStep::Op::Relate;
    step.point = point;
    step.kind = kind;
    step.relation = relation;
    step.linkedPoint = linkedPoint;
    step.linkedKind = linkedKind;
    step.multiplier = multiplier;
    step.offset = offset;
    steps.push_back(step);
}

void ProfileLayout::SetState(qint32 point, double state)
{
    LayoutStep step;
    step.op = LayoutStep::Op::SetState;
    step.point = point;
    step.kind = S;
    step.value = state;
    steps.push_back(step);
}

void AppendFinishingSteps(ProfileLayout& layout, double dynamicRange)
{
    const qint32 n = qint32(layout.points.size());
    if (dynamicRange > 0 && dynamicRange != 100.0) {
        for (qint32 i = 0; i < n; ++i)
            layout.SetState(i, dynamicRange * layout.points[size_t(i)].state / 100.0);
    }
    for (qint32 i = 0; i < n; ++i) {
        const bool inner = i > 0 && i + 1 < n;
        layout.CanChange(i, S, inner);
        layout.Fit(i, S, inner);
        if (i + 1 < n)
            layout.Less(i, S, i + 1);
    }
    layout.finished = true;
}

void AppendTransitionLimit(ProfileLayout& layout, qint32 from, qint32 to, double maximumTransition)
{
    if (maximumTransition < 0)
        return;
    layout.Relate(from, S, kGreaterThan, to, S, 1.0, -maximumTransition);
}

namespace {

// Two points at one level whose Param and SD are tied; the begin's Param fitted, its SD not.
void AddLevel(ProfileLayout& layout, qint32 k, double intensity, double begin, double end)
{
    const qint32 b = layout.Add(QStringLiteral("BeginLevel%1").arg(k), intensity, begin);
    const qint32 e = layout.Add(QStringLiteral("EndLevel%1").arg(k), intensity, end);
    layout.Fit(b, P, true);
    layout.Fit(b, D, false);
    layout.Equal(b, P, e);
    layout.Equal(b, D, e);
}

// Levels with their intensities and begin and end states, finished, with a transition limit
// between each level and the next.
ProfileLayout Levels(const std::vector<std::array<double, 3>>& levels, const LayoutSettings& settings)
{
    ProfileLayout layout;
    for (size_t k = 0; k < levels.size(); ++k)
        AddLevel(layout, qint32(k) + 1, levels[k][0], levels[k][1], levels[k][2]);
    AppendFinishingSteps(layout, settings.dynamicRange);
    for (qint32 k = 1; k < qint32(levels.size()); ++k)
        AppendTransitionLimit(layout, 2 * k - 1, 2 * k, settings.maximumTransition);
    return layout;
}

// The step layouts: first, begin, end, last; the two outer pairs tied in Param and SD.
ProfileLayout Step(const QString& begin, const QString& end, double low, double high, qint32 relation,
                   const LayoutSettings& settings)
{
    ProfileLayout layout;
    const qint32 first = layout.Add(QStringLiteral("First"), low, 0);
    const qint32 b = layout.Add(begin, low, 50);
    const qint32 e = layout.Add(end, high, 70);
    const qint32 last = layout.Add(QStringLiteral("Last"), high, 100);
    layout.Fit(first, P, true);
    layout.Fit(e, P, true);
    layout.Fit(first, D, false);
    layout.Fit(e, D, false);
    layout.Equal(first, P, b);
    layout.Equal(first, D, b);
    layout.Relate(b, P, relation, e, P);
    layout.Equal(e, P, last);
    layout.Equal(e, D, last);
    AppendFinishingSteps(layout, settings.dynamicRange);
    AppendTransitionLimit(layout, b, e, settings.maximumTransition);
    return layout;
}

// First, a point after the change, last; the second tied to the last.
ProfileLayout ChangeThenLevel(const QString& middle, double start, double level, qint32 relation,
                              const LayoutSettings& settings)
{
    ProfileLayout layout;
    const qint32 first = layout.Add(QStringLiteral("First"), start, 0);
    const qint32 m = layout.Add(middle, level, 45);
    const qint32 last = layout.Add(QStringLiteral("Last"), level, 100);
    layout.Fit(first, P, true);
    layout.Fit(m, P, true);
    layout.Fit(first, D, false);
    layout.Fit(m, D, false);
    layout.Relate(first, P, relation, m, P);
    layout.Equal(m, P, last);
    layout.Equal(m, D, last);
    AppendFinishingSteps(layout, settings.dynamicRange);
    return layout;
}

ProfileLayout Pulse(double base, double pulse, bool up, const LayoutSettings& settings)
{
    ProfileLayout layout;
    const qint32 first = layout.Add(QStringLiteral("First"), base, 0);
    const qint32 before = layout.Add(QStringLiteral("Before Pulse"), base, 30);
    const qint32 top = layout.Add(QStringLiteral("Pulse"), pulse, 50);
    const qint32 after = layout.Add(QStringLiteral("AfterPulse"), base, 70);
    const qint32 last = layout.Add(QStringLiteral("Last"), base, 100);
    for (const qint32 p : {first, top, after}) {
        layout.Fit(p, P, true);
        layout.Fit(p, D, false);
    }
    layout.Equal(first, P, before);
    layout.Equal(first, D, before);
    layout.Relate(before, P, up ? kLessThan : kGreaterThan, top, P);
    layout.Relate(top, P, up ? kGreaterThan : kLessThan, after, P);
    layout.Equal(after, P, last);
    layout.Equal(after, D, last);
    AppendFinishingSteps(layout, settings.dynamicRange);
    return layout;
}

}  // namespace

ProfileLayout FixedLayout(qint32 type, const LayoutSettings& settings)
{
    ProfileLayout layout;
    switch (type) {
    case kConstant: {
        const qint32 first = layout.Add(QStringLiteral("First"), 50, 0);
        const qint32 last = layout.Add(QStringLiteral("Last"), 50, 100);
        layout.Fit(first, P, false);
        layout.Fit(first, D, false);
        layout.Estimate(first, P, 1);
        layout.Equal(first, P, last);
        layout.Equal(first, D, last);
        AppendFinishingSteps(layout, settings.dynamicRange);
        return layout;
    }
    case kIncreasing:
    case kDecreasing: {
        const bool up = type == kIncreasing;
        const qint32 first = layout.Add(QStringLiteral("First"), up ? 30 : 70, 0);
        const qint32 last = layout.Add(QStringLiteral("Last"), up ? 70 : 30, 100);
        layout.Fit(first, P, true);
        layout.Fit(last, P, true);
        layout.Relate(first, P, up ? kLessThan : kGreaterThan, last, P);
        AppendFinishingSteps(layout, settings.dynamicRange);
        return layout;
    }
    case kStepUp:
        return Step(QStringLiteral("BeginUp"), QStringLiteral("EndUp"), 40, 80, kLessThan, settings);
    case kStepDown:
        return Step(QStringLiteral("BeginDown"), QStringLiteral("EndDown"), 80, 40, kGreaterThan, settings);
    case kThreeLevels:
        return Levels({{30, 0, 10}, {50, 30, 40}, {70, 70, 100}}, settings);
    case kFourLevels:
        return Levels({{30, 0, 10}, {50, 30, 40}, {70, 60, 70}, {90, 80, 100}}, settings);
    case kFiveLevels:
        return Levels({{30, 0, 10}, {50, 20, 30}, {70, 40, 50}, {80, 60, 70}, {90, 80, 100}}, settings);
    case kIncreaseThenLevel:
        return ChangeThenLevel(QStringLiteral("AfterIncrease"), 10, 80, kLessThan, settings);
    case kDecreaseThenLevel:
        return ChangeThenLevel(QStringLiteral("AfterDecrease"), 80, 10, kGreaterThan, settings);
    case kUpPulse:
        return Pulse(10, 80, true, settings);
    case kDownPulse:
        return Pulse(80, 10, false, settings);
    case kConstant2XUpConstant: {
        const qint32 first = layout.Add(QStringLiteral("First"), 40, 0);
        const qint32 b = layout.Add(QStringLiteral("BeginUp"), 40, 45);
        const qint32 e = layout.Add(QStringLiteral("EndUp"), 80, 80);
        const qint32 last = layout.Add(QStringLiteral("Last"), 80, 100);
        layout.Fit(first, P, true);
        layout.Fit(first, D, true);
        layout.Equal(first, P, b);
        layout.Equal(first, D, b);
        layout.Relate(b, P, kLinearTo, e, P, 0.5, 0);
        layout.Equal(e, P, last);
        layout.Equal(e, D, last);
        AppendFinishingSteps(layout, settings.dynamicRange);
        return layout;
    }
    case kUpConstantDown: {
        const qint32 first = layout.Add(QStringLiteral("First"), 10, 0);
        const qint32 up1 = layout.Add(QStringLiteral("First Up"), 80, 45);
        const qint32 up2 = layout.Add(QStringLiteral("Second Up"), 80, 80);
        const qint32 last = layout.Add(QStringLiteral("Last"), 10, 100);
        for (const qint32 p : {first, up1, last}) {
            layout.Fit(p, P, true);
            layout.Fit(p, D, false);
        }
        layout.Less(first, P, up1);
        layout.Equal(up1, P, up2);
        layout.Equal(up1, D, up2);
        layout.Greater(up2, P, last);
        AppendFinishingSteps(layout, settings.dynamicRange);
        return layout;
    }
    case kRandomProfile:
    case kRandomCellTypeProfile: {
        const qint32 first = layout.Add(QStringLiteral("First"), 50, 0);
        const qint32 last = layout.Add(QStringLiteral("Last"), 50, 100);
        layout.Equal(first, P, last);
        AppendFinishingSteps(layout, settings.dynamicRange);
        layout.plotsOff = true;
        return layout;
    }
    default:
        return layout;
    }
}

ProfileLayout CustomLayout(qint32 points, const LayoutSettings& settings)
{
    ProfileLayout layout;
    if (points < 2 || points > 10)
        return layout;
    const double last = points - 1;
    for (qint32 i = 0; i < points; ++i) {
        const double state = i + 1 == points ? 100.0 : i * 100.0 / last;
        const qint32 p = layout.Add(QStringLiteral("Point%1").arg(i + 1), i * 80.0 / last + 10.0, state);
        layout.Fit(p, P, true);
        layout.Fit(p, D, false);
    }
    AppendFinishingSteps(layout, settings.dynamicRange);
    return layout;
}

ProfileLayout LevelsLayout(qint32 levels, const LayoutSettings& settings)
{
    if (levels < 2 || levels > 30)
        return {};
    const double w = 100.0 / levels;
    const double a = 80.0 / levels;
    std::vector<std::array<double, 3>> rows;
    for (qint32 k = 1; k <= levels; ++k)
        rows.push_back({10.0 + (k - 1) * a, (k - 1) * w, k == levels ? 100.0 : k * w - 2.0});
    return Levels(rows, settings);
}

ProfileLayout CellTrackingLayout(qint32 generations, double factor)
{
    ProfileLayout layout;
    layout.noInterpolation = true;
    if (generations < 2)
        return layout;
    const qint32 n = generations;
    double s = 100.0 / n - 1.0;
    double e = 80.0;
    qint32 begin = layout.Add(QStringLiteral("BeginDivision1"), 80.0, 0.0);
    layout.CanChange(begin, S, false);
    layout.Fit(begin, P, true);
    layout.Fit(begin, D, true);
    for (qint32 k = 1; k < n; ++k) {
        const qint32 end = layout.Add(QStringLiteral("EndDivision%1").arg(k), e, s);
        layout.Fit(end, S, true);
        layout.Equal(begin, P, end);
        layout.Equal(begin, D, end);
        layout.Less(begin, S, end);
        e -= factor;
        const qint32 next = layout.Add(QStringLiteral("BeginDivision%1").arg(k + 1), e, s);
        layout.Relate(end, P, kLinearTo, next, P, 1.0, factor);
        layout.Equal(end, S, next);
        layout.Equal(end, D, next);
        s += 100.0 / n;
        begin = next;
    }
    const qint32 end = layout.Add(QStringLiteral("EndDivision%1").arg(n), e, 100.0);
    layout.CanChange(end, S, false);
    layout.Less(begin, S, end);
    layout.Equal(begin, P, end);
    layout.Equal(begin, D, end);
    return layout;
}

ProfileLayout PhenotypeLayout(qint32 phenotypes)
{
    ProfileLayout layout;
    layout.noInterpolation = true;
    if (phenotypes < 2)
        return layout;
    const qint32 n = phenotypes;
    const double d = 100.0 / n - 1.0;
    double s = d;
    double intensity = 80.0;
    qint32 begin = layout.Add(QStringLiteral("BeginPhenotype1"), 80.0, 0.0);
    layout.CanChange(begin, S, false);
    layout.Fit(begin, P, true);
    layout.Fit(begin, D, true);
    for (qint32 k = 1; k < n; ++k) {
        intensity = k % 2 == 1 ? 80.0 : 40.0;
        const qint32 end = layout.Add(QStringLiteral("EndPhenotype%1").arg(k), intensity, s);
        layout.Fit(end, S, true);
        layout.Equal(begin, P, end);
        layout.Equal(begin, D, end);
        layout.Less(begin, S, end);
        intensity = intensity == 80.0 ? 40.0 : 80.0;
        const qint32 next = layout.Add(QStringLiteral("BeginPhenotype%1").arg(k + 1), intensity, s);
        layout.Equal(end, S, next);
        s += d;
        begin = next;
    }
    const qint32 end = layout.Add(QStringLiteral("EndPhenotype%1").arg(n), intensity, 100.0);
    layout.CanChange(end, S, false);
    layout.Less(begin, S, end);
    layout.Equal(begin, P, end);
    layout.Equal(begin, D, end);
    return layout;
}

// --- Names and keywords ----------------------------------------------------------------------------

QString ProfileTypeName(qint32 type)
{
    static const QStringList names = {
        QStringLiteral("None"),
        QStringLiteral("Constant"),
        QStringLiteral("Increasing"),
        QStringLiteral("Decreasing"),
        QStringLiteral("StepUp"),
        QStringLiteral("StepDown"),
        QStringLiteral("ThreeLevels"),
        QStringLiteral("FourLevels"),
        QStringLiteral("FiveLevels"),
        QStringLiteral("CellTracking_5"),
        QStringLiteral("CellTracking_6"),
        QStringLiteral("CellTracking_7"),
        QStringLiteral("CellTracking_8"),
        QStringLiteral("IncreaseThenLevel"),
        QStringLiteral("DecreaseThenLevel"),
        QStringLiteral("UpPulse"),
        QStringLiteral("DownPulse"),
        QStringLiteral("Constant2XUpConstant"),
        QStringLiteral("UpConstantDown"),
        QStringLiteral("Custom2Pts"),
        QStringLiteral("Custom3Pts"),
        QStringLiteral("Custom4Pts"),
        QStringLiteral("Custom5Pts"),
        QStringLiteral("Custom6Pts"),
        QStringLiteral("Custom7Pts"),
        QStringLiteral("Custom8Pts"),
        QStringLiteral("Custom9Pts"),
        QStringLiteral("Custom10Pts"),
        QStringLiteral("RandomProfile"),
        QStringLiteral("RandomCellTypeProfile"),
        QStringLiteral("PhenotypeProfile"),
        QStringLiteral("NLevels"),
        QStringLiteral("CellTracking"),
    };
    if (type < 1 || type > kLastProfileType)
        return names.first();
    return names[type];
}

qint32 ParseProfileTypeKeyword(const QString& text, qint32 peakCount, qint32& peak)
{
    peak = 0;
    const QString upper = text.toUpper();
    const auto has = [&upper](const char* word) { return upper.contains(QLatin1String(word)); };
    if (has("NONE"))
        return kNone;
    if (has("CONSTANT")) {
        if (has("DIMMEST")) {
            peak = 0;
        } else if (has("BRIGHTEST")) {
            peak = peakCount - 1;
        } else if (const qsizetype at = upper.indexOf(QLatin1String("DIM")); at >= 0) {
            bool ok = false;
            const qint32 number = upper.mid(at + 3, 2).trimmed().toInt(&ok, 10);
            peak = ok ? number : 0;
        }
        return kConstant;
    }
    struct Keyword
    {
        const char* word;
        qint32 type;
    };
    static constexpr Keyword keywords[] = {{"STEPUP", kStepUp},           {"STEPDOWN", kStepDown},
                                           {"THREELEVELS", kThreeLevels}, {"FOURLEVELS", kFourLevels},
                                           {"FIVELEVELS", kFiveLevels},   {"NLEVELS", kNLevels},
                                           {"CELLTRACKING", kCellTracking}};
    for (const Keyword& keyword : keywords) {
        if (has(keyword.word))
            return keyword.type;
    }
    return kNone;
}

qint32 MarkerKind(qint32 type, bool useForClassifying)
{
    if (type == kNone || type == -1)
        return 3;
    if (type == kConstant)
        return useForClassifying ? 1 : 3;
    if (type == kRandomProfile || type == kRandomCellTypeProfile)
        return 3;
    return 2;
}

qint32 LevelCountCap(qint32 maxProfileType)
{
    switch (maxProfileType) {
    case kNone:
    case kFiveLevels:
    case kNLevels:
        return 5;
    case kConstant:
        return 1;
    case kStepUp:
    case kStepDown:
        return 2;
    case kThreeLevels:
        return 3;
    case kFourLevels:
        return 4;
    default:
        return 0;
    }
}

QString PhenotypeSuffix(qint32 type, qint32 finder, qint32 inverse)
{
    constexpr qint32 kDimmestFinder = 2;
    constexpr qint32 kBrightestFinder = 3;
    if (type == kConstant && finder == kBrightestFinder) {
        if (inverse == 0 || inverse == 2 || inverse == 4)
            return QStringLiteral("+");
        if (inverse == 5)
            return QStringLiteral("-");
        if (inverse == 3)
            return QStringLiteral("-/+");
        return {};
    }
    if (type == kConstant && finder == kDimmestFinder) {
        if (inverse == 0 || inverse == 3 || inverse == 5)
            return QStringLiteral("-");
        if (inverse == 2)
            return QStringLiteral("+");
        if (inverse == 4)
            return QStringLiteral("-/+");
        return {};
    }
    if (type == kStepUp && inverse == 0)
        return QStringLiteral("->+");
    if (type == kStepDown && inverse == 0)
        return QStringLiteral("+>-");
    return {};
}

}  // namespace zv::layouts

QColor MarkerKindColor(qint32 kind)
{
    switch (kind) {
    case 1:
        return QColor(0x15, 0x7F, 0x00);
    case 2:
        return QColor(0x00, 0x4D, 0xAD);
    case 3:
        return QColor(0x8D, 0x00, 0xAD);
    default:
        return QColor(0xC0, 0xC0, 0xC0);
    }
}
