#pragma once
// The profile types of an expression profile and the starting layouts of their control
// definition points, as plain data.
//
// A layout is the list of its points (name, intensity, state) and an ordered list of steps over
// the values of those points: set a FitStatus, a CanChange or a peak finder, tie one value to
// another by a relation, or move a State.  The order is the order in which the profile carries
// the steps out; it matters, because a relation is only made from a value that may change, and an
// "Equal to" or "Linear to" relation made from a fitted value clears the FitStatus of the value it
// links to.  Points are numbered by their position in the layout, which is their position in the
// profile's point list and their order along the state axis.
//
// The builders also produce the shared finishing step (States rescaled to the cell type's state
// range, inner States fitted, each State below the next one) and the transition limits.  They
// know nothing of the object tree or of prompts: the counts that the user is asked for come in
// as arguments.  The type names, keywords, marker kinds and phenotype signs live here as well.

#include <QtGui/QColor>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

namespace zv::layouts {

// The values of ProfileType.
enum ProfileType : qint32 {
    kNone = 0,
    kConstant = 1,
    kIncreasing = 2,
    kDecreasing = 3,
    kStepUp = 4,
    kStepDown = 5,
    kThreeLevels = 6,
    kFourLevels = 7,
    kFiveLevels = 8,
    kCellTracking5 = 9,
    kCellTracking8 = 12,
    kIncreaseThenLevel = 13,
    kDecreaseThenLevel = 14,
    kUpPulse = 15,
    kDownPulse = 16,
    kConstant2XUpConstant = 17,
    kUpConstantDown = 18,
    kCustom2Pts = 19,
    kCustom10Pts = 27,
    kRandomProfile = 28,
    kRandomCellTypeProfile = 29,
    kPhenotypeProfile = 30,
    kNLevels = 31,
    kCellTracking = 32,
    kLastProfileType = 32
};

// The three values of a point that layouts touch.
enum class ValueKind : qint8 { Param = 0, State = 1, SD = 2 };

// Relation kinds (as CZV_Relation numbers them).
enum RelationKind : qint32 { kLessThan = 0, kEqualTo = 2, kGreaterThan = 4, kLinearTo = 5 };

struct LayoutPoint
{
    QString name;
    double intensity = 0;
    double state = 0;
};

struct LayoutStep
{
    enum class Op : qint8 { FitStatus, CanChange, Estimate, Relate, SetState };

    Op op = Op::FitStatus;
    qint32 point = 0;
    ValueKind kind = ValueKind::Param;
    // FitStatus and CanChange: 0 or 1; Estimate: the peak finder; SetState: the new State.
    double value = 0;
    // Relate: the value of point `kind` gets relation `relation` to `linkedKind` of `linkedPoint`
    // (always with its inverse).
    qint32 linkedPoint = -1;
    ValueKind linkedKind = ValueKind::Param;
    qint32 relation = kEqualTo;
    double multiplier = 1;
    double offset = 0;

    bool operator==(const LayoutStep&) const = default;
};

struct ProfileLayout
{
    std::vector<LayoutPoint> points;
    std::vector<LayoutStep> steps;
    // The shared finishing step is part of the steps.
    bool finished = false;
    // The layout switches ParameterInterpolate off (cell tracking, phenotypes).
    bool noInterpolation = false;
    // The layout switches the graph's "Means", "Conf Limits" and "Model" plots off (random types).
    bool plotsOff = false;

    // Appends a point; its position.
    qint32 Add(const QString& name, double intensity, double state);
    void Fit(qint32 point, ValueKind kind, bool on);
    void CanChange(qint32 point, ValueKind kind, bool on);
    void Estimate(qint32 point, ValueKind kind, qint32 finder);
    void Relate(qint32 point, ValueKind kind, qint32 relation, qint32 linkedPoint, ValueKind linkedKind,
                double multiplier = 1, double offset = 0);
    // The value of a with the same value of b: "Equal to", "Less than", "Greater than".
    void Equal(qint32 a, ValueKind kind, qint32 b) { Relate(a, kind, kEqualTo, b, kind); }
    void Less(qint32 a, ValueKind kind, qint32 b) { Relate(a, kind, kLessThan, b, kind); }
    void Greater(qint32 a, ValueKind kind, qint32 b) { Relate(a, kind, kGreaterThan, b, kind); }
    void SetState(qint32 point, double state);
};

// What the builders need to know of the profile and its cell type.
struct LayoutSettings
{
    // The cell type's StateDynamicRange; 0 when the profile belongs to no cell type (States are
    // then not rescaled).
    double dynamicRange = 100;
    // MaximumTransition: below 0 no transition limit.
    double maximumTransition = 0;
    // Factor1: the intensity lost per cell-tracking generation.
    double factor = 7.5;
};

// The fixed layouts: Constant, Increasing, Decreasing, StepUp, StepDown, Three-, Four- and
// FiveLevels, IncreaseThenLevel, DecreaseThenLevel, Up- and DownPulse, Constant2XUpConstant,
// UpConstantDown and the two random types; an empty layout for any other type.
ProfileLayout FixedLayout(qint32 type, const LayoutSettings& settings);
// Custom layouts of 2 to 10 points (nothing outside that range).
ProfileLayout CustomLayout(qint32 points, const LayoutSettings& settings);
// n levels of a BeginLevel and an EndLevel point each, 2 to 30 (nothing outside that range).
ProfileLayout LevelsLayout(qint32 levels, const LayoutSettings& settings);
// Cell tracking over n generations (at least 2); no finishing step.
ProfileLayout CellTrackingLayout(qint32 generations, double factor);
// n phenotypes alternating between intensities 80 and 40 (at least 2); no finishing step.
ProfileLayout PhenotypeLayout(qint32 phenotypes);

// The shared finishing step over the layout's points as they stand.
void AppendFinishingSteps(ProfileLayout& layout, double dynamicRange);
// from.State "Greater than" to.State with offset -maximumTransition; nothing when it is below 0.
void AppendTransitionLimit(ProfileLayout& layout, qint32 from, qint32 to, double maximumTransition);

// The display name of a type; "None" for 0 and every value outside 1 .. 32.
QString ProfileTypeName(qint32 type);
// The type a text names ("NONE" first, then "CONSTANT" with its peak word, then the other
// keywords; letter case ignored); 0 when none is found.  peak receives the peak index of a
// Constant choice: "DIMMEST" 0, "BRIGHTEST" peakCount - 1, "DIM" followed by a number that
// number, otherwise 0.
qint32 ParseProfileTypeKeyword(const QString& text, qint32 peakCount, qint32& peak);
// 1 selection marker, 2 progression marker, 3 other.
qint32 MarkerKind(qint32 type, bool useForClassifying);
// The most peaks that the automatic choice may turn into levels under a MaxProfileType value.
qint32 LevelCountCap(qint32 maxProfileType);
// The sign of a phenotype text ("+", "-", "-/+", "->+", "+>-" or empty).
QString PhenotypeSuffix(qint32 type, qint32 finder, qint32 inverse);

}  // namespace zv::layouts

// The colour in which graphs and lists show a marker kind.
QColor MarkerKindColor(qint32 kind);
