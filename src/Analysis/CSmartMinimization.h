#pragma once
// The persisted, scriptable minimiser.
//
// It minimises one scalar response over real parameters that are double properties of objects in
// the tree.  A caller prepares a run: ClearParameters, AddParameter per parameter, the callback
// (an object and a function that recomputes the model once the parameters are written and leaves
// the new response in the response property), the response property and its object, the progress
// parent, optionally the bounds and the function data of a least-squares fit; then Minimize.
// The search itself is CMinimizationEngine's; this object supplies the settings from its
// properties, reads and writes the parameter properties, calls the callback and shows the
// progress bar.
//
// The callback receives "Arg1" = false for every search evaluation and true for the single final
// one at the best parameters, so that it can keep its views quiet during the search.  Objects
// handed to the minimiser are not owned; one deleted while it is still registered is simply no
// longer read or written.

#include "Analysis/CSmartMinimizationEngine.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

class QWidget;

class CSmartMinimization : public QObject, public CDumbObject, private CMinimizationTarget
{
    Q_OBJECT
    ZV_CLASS(CSmartMinimization)

public:
    static constexpr qint32 kDeltaParamKey = zv::KeyIdOf("DeltaParam");
    static constexpr qint32 kGradientScaleKey = zv::KeyIdOf("GradientScale");
    static constexpr qint32 kMaxChangeKey = zv::KeyIdOf("MaxChange");
    static constexpr qint32 kMaxFunctionEvaluationsKey = zv::KeyIdOf("MaxFunctionEvaluations");
    static constexpr qint32 kMinResponseValueChangeKey = zv::KeyIdOf("MinResponseValueChange");
    static constexpr qint32 kMinimizeMethodTypeKey = zv::KeyIdOf("MinimizeMethodType");
    static constexpr qint32 kMultiplyForDerivativesKey = zv::KeyIdOf("MultiplyForDerivatives");
    static constexpr qint32 kNumberOfFunctionEvaluationsKey = zv::KeyIdOf("NumberOfFunctionEvaluations");
    static constexpr qint32 kReduceDeltaParamFactorKey = zv::KeyIdOf("ReduceDeltaParamFactor");
    static constexpr qint32 kP0Key = zv::KeyIdOf("SM_P0");
    static constexpr qint32 kP1Key = zv::KeyIdOf("SM_P1");
    static constexpr qint32 kP2Key = zv::KeyIdOf("SM_P2");
    static constexpr qint32 kP3Key = zv::KeyIdOf("SM_P3");
    static constexpr qint32 kP4Key = zv::KeyIdOf("SM_P4");
    static constexpr qint32 kP5Key = zv::KeyIdOf("SM_P5");
    static constexpr qint32 kRcsKey = zv::KeyIdOf("SM_RCS");
    // The six test-function parameters in order.
    static constexpr qint32 kTestParameterKeys[6] = {kP0Key, kP1Key, kP2Key, kP3Key, kP4Key, kP5Key};

    // The derivative step of a parameter when steps are absolute.
    static constexpr double kDefaultAbsoluteStep = 2.0;

    // The recomputation of the caller: runs on the callback object with a packet whose "Arg1"
    // tells whether the evaluation is the final one.  Script-command handlers have this form, so
    // the test function's handler serves as its own callback.
    using CallbackFunction = ActionHandler;

    CSmartMinimization();
    CSmartMinimization(const QString& name, const QString& description);
    ~CSmartMinimization() override;

    // --- Preparing a run ------------------------------------------------------------------------

    // Appends a parameter: the double property `propertyId` of `object`.  Parameters keep the
    // order in which they were added.
    void AddParameter(qint32 propertyId, CDumbObject* object);
    qint32 GetParameterCount() const override { return qint32(m_parameters.size()); }
    // Forgets the parameters, the callback and the response; bounds, function data and the
    // progress parent stay.
    void ClearParameters();

    void SetCallback(CActionManager* object, CallbackFunction function);
    void SetResponse(qint32 propertyId, CDumbObject* object);
    // Where the progress bar of a run goes (normally the main window's status bar, GetStatusBar);
    // null shows none.  The parent is kept by its address and found again among the
    // application's widgets when asked for, so a parent that has gone is null.
    void SetProgressParent(QWidget* parent);
    QWidget* GetProgressParent() const;

    // Observed values, the model values that the callback refreshes, and weights (null: every
    // weight 1), of which the indices first..last are used.  Stored as given, not copied.
    void SetFunctionData(qint32 first, qint32 last, const double* observed, double* model, const double* weights);

    double GetLowerBound() const { return m_engine.GetLowerBound(); }
    double GetUpperBound() const { return m_engine.GetUpperBound(); }

    // --- Running --------------------------------------------------------------------------------

    // Runs the method of MinimizeMethodType and returns its result code (CMinimizationEngine).
    // Afterwards the parameters hold the best values found, the response that of the final
    // evaluation and NumberOfFunctionEvaluations the number of search evaluations.
    qint32 Minimize();
    // The reduced chi-square of the function data for callbacks; infinite without degrees of
    // freedom or without data.
    double ReducedChiSquare() const { return m_engine.ReducedChiSquare(); }

    // --- Script commands ------------------------------------------------------------------------

    // The test function over the function data: model_k = SM_P0 exp(-0.5 ((k - SM_P1) / SM_P2)^2)
    // + SM_P3 + SM_P4 k + SM_P5 k^2, then SM_RCS = the reduced chi-square.  Without a model array
    // (or with indices that cannot address one) nothing is computed and SM_RCS becomes infinite.
    void DoTestFitFunction(CDataTransfer* packet);

    // --- Identity -------------------------------------------------------------------------------

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Stops the run in progress at its next check.
    void OnAbortMinimizer();
    // Whether the last run ended by an abort.
    bool GetAborted();
    void SetMinimumAndMaximumValues(double minimumValue, double maximumValue);
    void ResetMinimumAndMaximumValues();

private:
    struct Parameter
    {
        qint32 propertyId = 0;
        CPointer object;
        double absoluteStep = kDefaultAbsoluteStep;
    };

    void SetUp();
    // Lets the application process what is waiting, without user input.
    void ProcessPendingEvents();
    CMinimizationSettings ReadSettings() const;

    // CMinimizationTarget
    double GetParameterValue(qint32 index) const override;
    void StoreParameterValue(qint32 index, double value) override;
    double GetAbsoluteDerivativeStep(qint32 index) const override;
    bool HasCallbackObject() const override;
    bool HasResponseObject() const override;
    double EvaluateTarget(bool finalEvaluation) override;
    void StoreEvaluationCount(qint32 count) override;
    void StartProgress(qint32 maximum) override;
    void StepProgress(qint32 count) override;
    void EndProgress() override;
    void ReportNoParameters() override;

    CMinimizationEngine m_engine;
    std::vector<std::unique_ptr<Parameter>> m_parameters;
    CPointer m_callbackObject;
    CallbackFunction m_callbackFunction = nullptr;
    qint32 m_responseId = 0;
    CPointer m_responseObject;
    qulonglong m_progressParent = 0;
    // The bar of the run in progress (made through the widget services).
    QPointer<QObject> m_progressBar;
};
