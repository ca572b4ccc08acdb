#include "Analysis/CSmartMinimization.h"

#include "../SmartSystem/SmartObjectTestSupport.h"
#include "../mathematics/MinimizationTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Utilities/UserAbort.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Engine = CMinimizationEngine;
using namespace minimizationtest;

constexpr qint32 kP0 = CSmartMinimization::kP0Key;
constexpr qint32 kP1 = CSmartMinimization::kP1Key;
constexpr qint32 kRcs = CSmartMinimization::kRcsKey;

// What the callbacks of a test saw: the final flag and the parameter values of each evaluation.
struct CallbackLog
{
    std::vector<bool> finals;
    std::vector<std::vector<double>> positions;
    // Runs inside every evaluation after it was recorded (1 for the first evaluation).
    std::function<void(int)> during;
};
CallbackLog* g_log = nullptr;

void Record(CActionManager* object, CDataTransfer* packet, const std::vector<qint32>& keys)
{
    const QVariant* arg = packet->GetArg(CDataTransfer::ArgName(1));
    g_log->finals.push_back(arg && arg->toBool());
    std::vector<double> position;
    for (qint32 key : keys)
        position.push_back(object->GetDoubleProperty(key));
    g_log->positions.push_back(position);
    if (g_log->during)
        g_log->during(int(g_log->finals.size()));
}

// The callback of the test-function fits: records, then runs the registered TestFitFunction.
void TestFitCallback(CActionManager* object, CDataTransfer* packet)
{
    Record(object, packet, {std::begin(CSmartMinimization::kTestParameterKeys),
                            std::end(CSmartMinimization::kTestParameterKeys)});
    CActionManager::ExecuteAction(object, QStringLiteral("CSmartMinimization"), QStringLiteral("TestFitFunction"),
                                  packet);
}

// The response of the small fits: SM_RCS = (p0 - 3)^2 + (p1 - 7)^2 over SM_P0 and SM_P1.
double g_target0 = 3;
double g_sign0 = 1;
void BowlCallback(CActionManager* object, CDataTransfer* packet)
{
    Record(object, packet, {kP0, kP1});
    const double a = object->GetDoubleProperty(kP0) - g_target0;
    const double b = object->GetDoubleProperty(kP1) - 7;
    object->SetDoubleProperty(kRcs, g_sign0 * a * a + b * b, CPropertyManager::kSilent);
}

// A minimiser fitting its own SM_P0 and SM_P1 (or all six test parameters) with one of the
// callbacks above; the log is the test's.
struct SelfFit
{
    CSmartMinimization minimizer;
    CallbackLog log;

    SelfFit(qint32 method, int parameters, CSmartMinimization::CallbackFunction callback)
    {
        g_log = &log;
        g_target0 = 3;
        g_sign0 = 1;
        minimizer.SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, method, CPropertyManager::kSilent);
        for (int i = 0; i < parameters; ++i)
            minimizer.AddParameter(CSmartMinimization::kTestParameterKeys[i], &minimizer);
        minimizer.SetResponse(kRcs, &minimizer);
        minimizer.SetCallback(&minimizer, callback);
    }
    ~SelfFit() { g_log = nullptr; }
    void Set(qint32 key, const QVariant& value) { minimizer.SetVariantProperty(key, value, CPropertyManager::kSilent); }
    qint32 Count() const { return minimizer.GetIntProperty(CSmartMinimization::kNumberOfFunctionEvaluationsKey); }
};

// The run ended as every run must: one final callback, last, after the counted search ones.
void ExpectFinalCallbackLast(const SelfFit& fit)
{
    ASSERT_FALSE(fit.log.finals.empty());
    EXPECT_TRUE(fit.log.finals.back());
    EXPECT_EQ(std::count(fit.log.finals.begin(), fit.log.finals.end(), true), 1);
    EXPECT_EQ(fit.Count(), qint32(fit.log.finals.size()) - 1);
}

// ---- the test function through the object ------------------------------------------------------

TEST(SmartMinimization, EveryMethodRefitsTheTestFunctionThroughItsOwnProperties)
{
    constexpr int kPoints = 128;
    std::vector<double> observed(kPoints);
    for (int k = 0; k < kPoints; ++k)
        observed[k] = Engine::TestFunctionValue(CTestFunctionFit::kTrue, k);
    for (const RefitCase& c : kRefitCases) {
        SCOPED_TRACE(MethodName(c.method));
        std::vector<double> model(kPoints, 0.0);
        SelfFit fit(c.method, 6, &TestFitCallback);
        fit.minimizer.SetFunctionData(0, kPoints - 1, observed.data(), model.data(), nullptr);
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 5000);
        fit.Set(CSmartMinimization::kMinResponseValueChangeKey, 1e-5);
        for (int i = 0; i < 6; ++i)
            fit.Set(CSmartMinimization::kTestParameterKeys[i], CTestFunctionFit::kTrue[i] * kStarts[1][i]);

        CDataTransfer startPacket;
        CActionManager::ExecuteAction(&fit.minimizer, QStringLiteral("CSmartMinimization"),
                                      QStringLiteral("TestFitFunction"), &startPacket);
        const double startMisfit = fit.minimizer.GetDoubleProperty(kRcs);

        EXPECT_EQ(fit.minimizer.Minimize(), Engine::kFinished);
        double p[6];
        for (int i = 0; i < 6; ++i)
            p[i] = fit.minimizer.GetDoubleProperty(CSmartMinimization::kTestParameterKeys[i]);
        EXPECT_LT(MaxRelativeError(p), c.tolerance);
        EXPECT_LT(fit.minimizer.GetDoubleProperty(kRcs), c.misfitFraction * startMisfit);
        EXPECT_LE(fit.Count(), c.maxEvaluations);
        EXPECT_FALSE(fit.minimizer.GetAborted());
        ExpectFinalCallbackLast(fit);
        // The final evaluation ran at the values left in the properties.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(fit.log.positions.back()[i], p[i]) << i;
    }
}

TEST(SmartMinimization, TestFitFunctionEvaluatesOnlyTheDataItHas)
{
    // The defaults are the true parameters: the misfit is 0 once there are degrees of freedom.
    constexpr int kPoints = 40;
    std::vector<double> observed(kPoints);
    for (int k = 0; k < kPoints; ++k)
        observed[k] = Engine::TestFunctionValue(CTestFunctionFit::kTrue, k);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        qint32 first;
        qint32 last;
        bool withObserved;
        bool withModel;
        double rcs;
        int written;  // model entries written, counted from index 0
    };
    const Case cases[] = {
        {"all points", 0, kPoints - 1, true, true, 0.0, kPoints},
        {"a window", 10, 19, true, true, 0.0, 20},
        {"no arrays", 0, kPoints - 1, false, false, inf, 0},
        {"no model array", 0, kPoints - 1, true, false, inf, 0},
        {"model without observed values", 0, kPoints - 1, false, true, inf, kPoints},
        {"negative first index", -3, 5, true, true, inf, 0},
        {"first after last", 5, 2, true, true, inf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> model(kPoints, -1.0);
        CSmartMinimization minimizer;
        minimizer.SetFunctionData(c.first, c.last, c.withObserved ? observed.data() : nullptr,
                                  c.withModel ? model.data() : nullptr, nullptr);
        CDataTransfer packet;
        CActionManager::ExecuteAction(&minimizer, QStringLiteral("CSmartMinimization"),
                                      QStringLiteral("TestFitFunction"), &packet);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
        EXPECT_EQ(minimizer.GetDoubleProperty(kRcs), c.rcs);
        const qint32 from = c.written ? std::max(c.first, 0) : kPoints;
        for (int k = 0; k < kPoints; ++k) {
            if (k >= from && k < c.written) {
                EXPECT_DOUBLE_EQ(model[k], observed[k]) << k;
            } else {
                EXPECT_EQ(model[k], -1.0) << k;
            }
        }
    }

    // After a run with six parameters five points leave no degrees of freedom.
    std::vector<double> model(kPoints, 0.0);
    SelfFit fit(CMinimizationEngine::kSimplex, 6, &TestFitCallback);
    fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 50);
    fit.minimizer.SetFunctionData(0, 4, observed.data(), model.data(), nullptr);
    fit.minimizer.Minimize();
    EXPECT_EQ(fit.minimizer.GetDoubleProperty(kRcs), inf);
    fit.minimizer.SetFunctionData(0, 6, observed.data(), model.data(), nullptr);
    for (int i = 0; i < 6; ++i)
        fit.Set(CSmartMinimization::kTestParameterKeys[i], CTestFunctionFit::kTrue[i]);
    CDataTransfer packet;
    TestFitCallback(&fit.minimizer, &packet);
    EXPECT_EQ(fit.minimizer.GetDoubleProperty(kRcs), 0.0);
}

// ---- settings, bounds and parameters ------------------------------------------------------------

TEST(SmartMinimization, EachSettingIsTakenFromItsPropertyAtTheStartOfARun)
{
    // Start (10, 20); the first evaluation away from the start shows the first move.
    struct Case
    {
        const char* name;
        qint32 method;
        qint32 key;
        QVariant value;
        std::vector<double> firstMove;
    };
    const Case cases[] = {
        {"simplex with the default delta", Engine::kSimplex, 0, {}, {10.5, 20}},
        {"simplex with DeltaParam 0.1", Engine::kSimplex, CSmartMinimization::kDeltaParamKey, 0.1, {11, 20}},
        {"steepest gradient", Engine::kSteepestGradient, 0, {}, {10.5, 20}},
        {"Marquardt2, multiplied steps", Engine::kMarquardt2, 0, {}, {10.5, 20}},
        {"Marquardt2, absolute steps", Engine::kMarquardt2, CSmartMinimization::kMultiplyForDerivativesKey, false,
         {12, 20}},
        {"Marquardt without data runs Marquardt2", Engine::kMarquardt, 0, {}, {10.5, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfFit fit(c.method, 2, &BowlCallback);
        fit.Set(kP0, 10.0);
        fit.Set(kP1, 20.0);
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 400);
        if (c.key)
            fit.Set(c.key, c.value);
        EXPECT_EQ(fit.minimizer.Minimize(), Engine::kFinished);
        const std::vector<double> start{10, 20};
        ASSERT_FALSE(fit.log.positions.empty());
        EXPECT_EQ(fit.log.positions[0], start);
        const auto moved = std::find_if(fit.log.positions.begin(), fit.log.positions.end(),
                                        [&](const std::vector<double>& p) { return p != start; });
        ASSERT_NE(moved, fit.log.positions.end());
        EXPECT_EQ(*moved, c.firstMove);
        ExpectFinalCallbackLast(fit);
        EXPECT_NEAR(fit.minimizer.GetDoubleProperty(kP0), 3, 0.5);
        EXPECT_NEAR(fit.minimizer.GetDoubleProperty(kP1), 7, 0.5);
    }

    // The evaluation limit and the tolerance: a response without a minimum never meets the
    // tolerance, so the limit ends the run (the simplex once the count exceeds it).
    for (const qint32 limit : {50, 80}) {
        SelfFit fit(Engine::kSimplex, 2, &BowlCallback);
        g_sign0 = -1;
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, limit);
        fit.minimizer.Minimize();
        EXPECT_GT(fit.Count(), limit);
        EXPECT_LE(fit.Count(), limit + 2 + 2);
    }
    // Method 7 evaluates nothing.
    SelfFit none(7, 2, &BowlCallback);
    EXPECT_EQ(none.minimizer.Minimize(), Engine::kFinished);
    EXPECT_TRUE(none.log.finals.empty());
}

TEST(SmartMinimization, BoundsClampEveryWrittenValueAndStayAcrossRuns)
{
    struct Case
    {
        const char* name;
        qint32 method;
        double start;
        double expected;  // of SM_P0 after the run
    };
    // SM_P0 is pulled toward 120 while the bounds are [1, 99].
    const Case cases[] = {
        {"steepest gradient runs into the upper bound", Engine::kSteepestGradient, 90, 99},
        {"simplex runs into the upper bound", Engine::kSimplex, 90, 99},
        {"a NaN start becomes the lower bound", Engine::kSteepestGradient,
         std::numeric_limits<double>::quiet_NaN(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfFit fit(c.method, 2, &BowlCallback);
        g_target0 = 120;
        fit.Set(kP0, c.start);
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 400);
        fit.minimizer.SetMinimumAndMaximumValues(1, 99);
        fit.minimizer.Minimize();
        for (std::size_t e = 1; e < fit.log.positions.size(); ++e) {
            EXPECT_GE(fit.log.positions[e][0], 1.0) << e;
            EXPECT_LE(fit.log.positions[e][0], 99.0) << e;
        }
        if (c.expected > 0) {
            EXPECT_NEAR(fit.minimizer.GetDoubleProperty(kP0), c.expected, 1e-3);
        } else {
            EXPECT_EQ(fit.log.positions.at(1)[0], 1.0);
        }
        const double final0 = fit.minimizer.GetDoubleProperty(kP0);
        EXPECT_TRUE(final0 >= 1 && final0 <= 99) << final0;

        // ClearParameters keeps the bounds; the reset gives the whole range back.
        fit.minimizer.ClearParameters();
        EXPECT_EQ(fit.minimizer.GetLowerBound(), 1.0);
        EXPECT_EQ(fit.minimizer.GetUpperBound(), 99.0);
        fit.minimizer.ResetMinimumAndMaximumValues();
        EXPECT_EQ(fit.minimizer.GetLowerBound(), -std::numeric_limits<double>::max());
        EXPECT_EQ(fit.minimizer.GetUpperBound(), std::numeric_limits<double>::max());
    }
}

TEST(SmartMinimization, MissingPiecesGiveTheirCodesAndDeletedObjectsAreLeftAlone)
{
    // Parameters live on another object, which the caller deletes before the run.
    {
        CallbackLog log;
        g_log = &log;
        CSmartMinimization minimizer;
        auto* holder = new CDumbObject(QStringLiteral("Holder"), QString());
        holder->SetDoubleProperty(kP0, 5, CPropertyManager::kSilent);
        CDumbObject keeper(QStringLiteral("Keeper"), QString());
        keeper.SetDoubleProperty(kP1, 5, CPropertyManager::kSilent);
        minimizer.AddParameter(kP0, holder);
        minimizer.AddParameter(kP1, &keeper);
        minimizer.SetResponse(kRcs, &minimizer);
        minimizer.SetCallback(&minimizer, &BowlCallback);
        delete holder;
        EXPECT_EQ(minimizer.Minimize(), Engine::kFinished);
        EXPECT_FALSE(log.finals.empty());
        g_log = nullptr;
    }

    // The response object goes; then the callback object goes.
    struct Case
    {
        const char* name;
        bool dropCallback;
        qint32 code;
    };
    for (const Case& c : {Case{"response object deleted", false, Engine::kNoResponseObject},
                          Case{"callback object deleted", true, Engine::kNoCallbackObject}}) {
        SCOPED_TRACE(c.name);
        SelfFit fit(Engine::kSimplex, 2, &BowlCallback);
        auto* other = new CSmartMinimization;
        if (c.dropCallback)
            fit.minimizer.SetCallback(other, &BowlCallback);
        else
            fit.minimizer.SetResponse(kRcs, other);
        delete other;
        EXPECT_EQ(fit.minimizer.Minimize(), c.code);
        EXPECT_TRUE(fit.log.finals.empty());
    }

    // ClearParameters forgets parameters, callback and response.
    SelfFit fit(Engine::kSimplex, 2, &BowlCallback);
    fit.minimizer.ClearParameters();
    EXPECT_EQ(fit.minimizer.GetParameterCount(), 0);
    fit.minimizer.AddParameter(kP0, &fit.minimizer);
    EXPECT_EQ(fit.minimizer.Minimize(), Engine::kNoCallbackObject);
    EXPECT_TRUE(fit.log.finals.empty());
}

// ---- progress, status bar and abort -------------------------------------------------------------

TEST(SmartMinimization, TheProgressBarSitsInTheStatusBarOnlyWhileARunIsInProgress)
{
    QStatusBar statusBar;
    for (const bool withParent : {true, false}) {
        SCOPED_TRACE(withParent ? "with a status bar" : "without a progress parent");
        SelfFit fit(Engine::kMarquardt2, 2, &BowlCallback);
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 321);
        fit.minimizer.SetProgressParent(withParent ? &statusBar : nullptr);
        int seen = 0;
        fit.log.during = [&](int) {
            const QList<QProgressBar*> bars = statusBar.findChildren<QProgressBar*>();
            if (!withParent) {
                EXPECT_TRUE(bars.isEmpty());
                return;
            }
            if (bars.size() != 1)
                return;
            ++seen;
            EXPECT_EQ(bars[0]->maximum(), 321);
            EXPECT_EQ(bars[0]->minimum(), 0);
            EXPECT_EQ(bars[0]->minimumWidth(), 200);
            EXPECT_EQ(bars[0]->maximumWidth(), 200);
            EXPECT_TRUE(bars[0]->isTextVisible());
            EXPECT_LE(bars[0]->value(), qint32(fit.log.finals.size()));
        };
        fit.minimizer.Minimize();
        // The bar exists from the first progress step on and through the search evaluations.
        if (withParent) {
            EXPECT_GT(seen, qint32(fit.log.finals.size()) / 2);
        }
        EXPECT_TRUE(statusBar.findChildren<QProgressBar*>().isEmpty());
    }

    // The status bar going away during the run takes its bar along; the run goes on.
    auto* doomed = new QStatusBar;
    SelfFit fit(Engine::kSimplex, 2, &BowlCallback);
    fit.minimizer.SetProgressParent(doomed);
    fit.log.during = [&](int evaluation) {
        if (evaluation == 5)
            delete doomed;
    };
    EXPECT_EQ(fit.minimizer.Minimize(), Engine::kFinished);
    ExpectFinalCallbackLast(fit);
    EXPECT_EQ(fit.minimizer.GetProgressParent(), nullptr);
}

TEST(SmartMinimization, NoParametersShowAMessageOnlyWhenThereIsAMainWindow)
{
    for (const bool withMainWindow : {true, false}) {
        SCOPED_TRACE(withMainWindow ? "main window" : "no main window");
        treetest::CTestRoot root;
        QMainWindow window;
        QStatusBar* statusBar = window.statusBar();
        if (withMainWindow) {
            root.answers.insert(treetest::kApplicationRequestBase + 6, qulonglong(quintptr(&window)));
            root.answers.insert(treetest::kApplicationRequestBase + 0, qulonglong(quintptr(statusBar)));
        }
        auto* minimizer = new CSmartMinimization(QStringLiteral("SmartMinimization"), QString());
        root.AddChild(minimizer);
        EXPECT_EQ(minimizer->Minimize(), Engine::kFinished);
        EXPECT_EQ(statusBar->currentMessage(),
                  withMainWindow ? QStringLiteral("No parameters to fit") : QString());
    }
}

TEST(SmartMinimization, AnAbortWritesTheBestValuesFoundAndMakesTheFinalCall)
{
    struct Case
    {
        const char* name;
        qint32 method;
        bool userAbort;
        int abortAt;  // evaluation during which the abort comes
    };
    // Two parameters: the simplex evaluates its start at evaluations 1 to 4 (the first and the
    // three vertices), so an abort at 2 or 3 comes while the start simplex is built.
    const Case cases[] = {
        {"simplex, slot, while building the start simplex", Engine::kSimplex, false, 2},
        {"simplex, user abort, while building the start simplex", Engine::kSimplex, true, 3},
        {"simplex, slot, in mid-run", Engine::kSimplex, false, 12},
        {"steepest gradient, user abort", Engine::kSteepestGradient, true, 9},
        {"Marquardt2, slot", Engine::kMarquardt2, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUserAbort();
        SelfFit fit(c.method, 2, &BowlCallback);
        fit.Set(kP0, 10.0);
        fit.Set(kP1, 20.0);
        fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 1000);
        fit.log.during = [&](int evaluation) {
            if (evaluation != c.abortAt)
                return;
            if (c.userAbort)
                SetUserAbort();
            else
                fit.minimizer.OnAbortMinimizer();
        };
        EXPECT_EQ(fit.minimizer.Minimize(), Engine::kFinished);
        ResetUserAbort();
        EXPECT_TRUE(fit.minimizer.GetAborted());
        ExpectFinalCallbackLast(fit);
        EXPECT_LT(fit.Count(), c.abortAt + 8);
        // The final evaluation is at the lowest response seen among the search evaluations.
        double best = std::numeric_limits<double>::infinity();
        std::vector<double> bestAt;
        for (std::size_t e = 0; e + 1 < fit.log.positions.size(); ++e) {
            const auto& p = fit.log.positions[e];
            const double v = (p[0] - 3) * (p[0] - 3) + (p[1] - 7) * (p[1] - 7);
            if (v < best) {
                best = v;
                bestAt = p;
            }
        }
        if (c.method == Engine::kSimplex) {
            EXPECT_EQ(fit.log.positions.back(), bestAt);
        }
        EXPECT_LE(fit.minimizer.GetDoubleProperty(kRcs), (10 - 3) * (10 - 3) + (20 - 7) * (20 - 7));
    }

    // The next run starts without the abort of the last.
    SelfFit fit(Engine::kSimplex, 2, &BowlCallback);
    fit.minimizer.OnAbortMinimizer();
    fit.minimizer.Minimize();
    EXPECT_FALSE(fit.minimizer.GetAborted());
}

TEST(SmartMinimization, MarquardtTwoOnANegativeDiagonalEndsCleanly)
{
    // The response has a maximum along SM_P0: its second derivative there is negative.
    SelfFit fit(Engine::kMarquardt2, 2, &BowlCallback);
    g_sign0 = -1;
    fit.Set(kP0, 3.2);
    fit.Set(kP1, 20.0);
    fit.Set(CSmartMinimization::kMaxFunctionEvaluationsKey, 200);
    const qint32 code = fit.minimizer.Minimize();
    EXPECT_GE(code, Engine::kFinished);
    EXPECT_LE(code, Engine::kZeroCurvature);
    ExpectFinalCallbackLast(fit);
    EXPECT_TRUE(std::isfinite(fit.minimizer.GetDoubleProperty(kP0)));
    EXPECT_TRUE(std::isfinite(fit.minimizer.GetDoubleProperty(kP1)));
    EXPECT_LT(fit.minimizer.GetDoubleProperty(kRcs), -0.04 + (20 - 7) * (20 - 7));
}

// ---- the object --------------------------------------------------------------------------------

TEST(SmartMinimization, IsAnUndeletableObjectWithItsSettingsListed)
{
    std::unique_ptr<CIdentificationSystem> made(
        CIdentificationSystem::CreateObject(CIdentificationSystem::NameToId(QStringLiteral("CSmartMinimization"))));
    auto* minimizer = dynamic_cast<CSmartMinimization*>(made.get());
    ASSERT_NE(minimizer, nullptr);
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CSmartMinimization::s_classId, CDumbObject::s_classId));
    EXPECT_EQ(minimizer->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(minimizer->GetClassVersion(), 0);
    EXPECT_EQ(minimizer->GetSourceFileName(), QStringLiteral("SmartMinimization"));

    QStringList rows;
    for (const CEditPropertyItem* item : minimizer->GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            rows.append(item->headerText.trimmed());
        else
            rows.append(CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName);
    }
    EXPECT_EQ(rows, (QStringList{"MinimizeMethodType", "Common Control Settings", "DeltaParam",
                                 "MinResponseValueChange", "MaxFunctionEvaluations", "Marquardt Only"}));
    EXPECT_EQ(minimizer->FormatPropertyValue(CSmartMinimization::kMinimizeMethodTypeKey, 3, true),
              QStringLiteral("Marquardt2"));
    const CRegisterAction* command =
        CActionManager::FindAction(QStringLiteral("CSmartMinimization"), QStringLiteral("TestFitFunction"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->kind, CRegisterAction::INTERNAL);
}

}  // namespace
