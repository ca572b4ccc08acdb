#include "Analysis/CSmartMinimization.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <limits>

ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kDeltaParamKey, "DeltaParam", PropertyType::Real, 0.05);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kGradientScaleKey, "GradientScale", PropertyType::Real, 0.2);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kMaxChangeKey, "MaxChange", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kMaxFunctionEvaluationsKey, "MaxFunctionEvaluations",
                         PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kMinResponseValueChangeKey, "MinResponseValueChange",
                         PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kMinimizeMethodTypeKey, "MinimizeMethodType", PropertyType::Choice,
                         qint32(CMinimizationEngine::kSimplex));
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kMultiplyForDerivativesKey, "MultiplyForDerivatives",
                         PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kNumberOfFunctionEvaluationsKey, "NumberOfFunctionEvaluations",
                         PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kReduceDeltaParamFactorKey, "ReduceDeltaParamFactor",
                         PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP0Key, "SM_P0", PropertyType::Real, 208.2);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP1Key, "SM_P1", PropertyType::Real, 56.05);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP2Key, "SM_P2", PropertyType::Real, 3.555);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP3Key, "SM_P3", PropertyType::Real, 185.6);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP4Key, "SM_P4", PropertyType::Real, -2.304);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kP5Key, "SM_P5", PropertyType::Real, 0.00957);
ZV_REGISTER_PROPERTY_KEY(CSmartMinimization::kRcsKey, "SM_RCS", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CSmartMinimization, CDumbObject);

ZV_REGISTER_ACTION(CSmartMinimization, "TestFitFunction", CRegisterAction::INTERNAL,
                   CSmartMinimization::tr("Tests the minimization fitting process."),
                   ZV_ACTION_HANDLER(CSmartMinimization, DoTestFitFunction));

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The texts of the key descriptors, attached once per process.
void DescribeKeys()
{
    static bool described = false;
    if (described)
        return;
    described = true;
    const auto describe = [](qint32 key, const char* alias, const char* prompt) -> CPropertyRegisterItem* {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (descriptor) {
            descriptor->alias = QCoreApplication::translate("CSmartMinimization", alias);
            descriptor->prompt = QCoreApplication::translate("CSmartMinimization", prompt);
        }
        return descriptor;
    };
    if (auto* d = describe(CSmartMinimization::kDeltaParamKey, "Delta Param",
                           "Choose the fraction of the parameter to change."))
        d->SetValidator(new CDoubleValidator(0.001, 0.1, 3));
    if (auto* d = describe(CSmartMinimization::kMaxFunctionEvaluationsKey, "Max Function Evaluations",
                           "Choose the maximum number of function evaluations."))
        d->SetValidator(new CIntValidator(50, 5000));
    if (auto* d = describe(CSmartMinimization::kMinResponseValueChangeKey, "Termination Criteria",
                           "When the response function changes by less than this value, the system terminates "
                           "the minimum search routine."))
        d->SetValidator(new CDoubleValidator(0.00001, 0.1, 3));
    if (auto* d = describe(CSmartMinimization::kMinimizeMethodTypeKey, "Minimizer Type",
                           "Choose the type of minimizer to use.")) {
        // The choices stand at the positions of their values 0 to 3.
        const QStringList choices = {
            QCoreApplication::translate("CSmartMinimization", "Steepest Gradient"),
            QCoreApplication::translate("CSmartMinimization", "Simplex"),
            QCoreApplication::translate("CSmartMinimization", "Marquardt"),
            QCoreApplication::translate("CSmartMinimization", "Marquardt2"),
        };
        d->SetTextConversion(new CPropertyTextConversion(CSmartMinimization::kMinimizeMethodTypeKey, choices));
    }
    describe(CSmartMinimization::kMultiplyForDerivativesKey, "Multiply for Derivatives",
             "If true, derivatives will be created by multiplication; otherwise, they will be an absolute delta "
             "amount.");
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

CSmartMinimization::CSmartMinimization()
{
    SetUp();
}

CSmartMinimization::CSmartMinimization(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

CSmartMinimization::~CSmartMinimization()
{
    delete m_progressBar.data();
}

void CSmartMinimization::SetUp()
{
    DescribeKeys();
    ClearProperties();
    const QColor headingLine(Qt::darkGray);
    const QColor headingFill(Qt::lightGray);
    AddProperty(kMinimizeMethodTypeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Common Control Settings"), headingLine, headingFill);
    AddProperty(kDeltaParamKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kMinResponseValueChangeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kMaxFunctionEvaluationsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Marquardt Only"), headingLine, headingFill);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    m_engine.SetTarget(this);
    m_engine.ResetBounds();
}

// --- Preparing a run ----------------------------------------------------------------------------

void CSmartMinimization::AddParameter(qint32 propertyId, CDumbObject* object)
{
    auto parameter = std::make_unique<Parameter>();
    parameter->propertyId = propertyId;
    parameter->object.Set(object);
    m_parameters.push_back(std::move(parameter));
}

void CSmartMinimization::ClearParameters()
{
    m_parameters.clear();
    m_callbackObject.Set(nullptr);
    m_callbackFunction = nullptr;
    m_responseId = 0;
    m_responseObject.Set(nullptr);
}

void CSmartMinimization::SetCallback(CActionManager* object, CallbackFunction function)
{
    m_callbackObject.Set(object);
    m_callbackFunction = function;
}

void CSmartMinimization::SetResponse(qint32 propertyId, CDumbObject* object)
{
    m_responseId = propertyId;
    m_responseObject.Set(object);
}

void CSmartMinimization::SetFunctionData(qint32 first, qint32 last, const double* observed, double* model,
                                         const double* weights)
{
    m_engine.SetFunctionData(first, last, observed, model, weights);
}

void CSmartMinimization::SetMinimumAndMaximumValues(double minimumValue, double maximumValue)
{
    m_engine.SetBounds(minimumValue, maximumValue);
}

void CSmartMinimization::ResetMinimumAndMaximumValues()
{
    m_engine.ResetBounds();
}

// --- Running ------------------------------------------------------------------------------------

CMinimizationSettings CSmartMinimization::ReadSettings() const
{
    CMinimizationSettings settings;
    settings.method = GetIntProperty(kMinimizeMethodTypeKey);
    settings.deltaParam = GetDoubleProperty(kDeltaParamKey);
    settings.gradientScale = GetDoubleProperty(kGradientScaleKey);
    settings.maxChange = GetDoubleProperty(kMaxChangeKey);
    settings.tolerance = GetDoubleProperty(kMinResponseValueChangeKey);
    settings.maxFunctionEvaluations = GetIntProperty(kMaxFunctionEvaluationsKey);
    settings.multiplyForDerivatives = GetBoolProperty(kMultiplyForDerivativesKey);
    settings.reduceDeltaParamFactor = GetDoubleProperty(kReduceDeltaParamFactorKey);
    return settings;
}

qint32 CSmartMinimization::Minimize()
{
    // A run already in progress keeps its settings; the engine refuses the nested call.
    if (!m_engine.IsRunning())
        m_engine.SetSettings(ReadSettings());
    return m_engine.Minimize();
}

void CSmartMinimization::OnAbortMinimizer()
{
    m_engine.Abort();
}

bool CSmartMinimization::GetAborted()
{
    return m_engine.GetAborted();
}

// --- The engine's view of the parameters ------------------------------------------------------

double CSmartMinimization::GetParameterValue(qint32 index) const
{
    const Parameter& parameter = *m_parameters[std::size_t(index)];
    const auto* object = static_cast<const CPropertyManager*>(parameter.object.Get());
    return object ? object->GetDoubleProperty(parameter.propertyId) : 0.0;
}

void CSmartMinimization::StoreParameterValue(qint32 index, double value)
{
    Parameter& parameter = *m_parameters[std::size_t(index)];
    if (CLinkageSystem* object = parameter.object.Get())
        object->SetDoubleProperty(parameter.propertyId, value, kNotifyWhenKeyNotifies);
}

double CSmartMinimization::GetAbsoluteDerivativeStep(qint32 index) const
{
    return m_parameters[std::size_t(index)]->absoluteStep;
}

bool CSmartMinimization::HasCallbackObject() const
{
    return bool(m_callbackObject);
}

bool CSmartMinimization::HasResponseObject() const
{
    return bool(m_responseObject);
}

double CSmartMinimization::EvaluateTarget(bool finalEvaluation)
{
    if (m_callbackObject && m_callbackFunction) {
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), finalEvaluation);
        m_callbackFunction(static_cast<CActionManager*>(m_callbackObject.Get()), &packet);
    }
    // A response object that went away during the run gives no usable value; infinity never
    // becomes the best one.
    const CLinkageSystem* response = m_responseObject.Get();
    return response ? response->GetDoubleProperty(m_responseId) : kInfinity;
}

void CSmartMinimization::StoreEvaluationCount(qint32 count)
{
    SetIntProperty(kNumberOfFunctionEvaluationsKey, count, kNotifyWhenKeyNotifies);
}

// --- Progress -----------------------------------------------------------------------------------

void CSmartMinimization::ProcessPendingEvents()
{
    // Only an object in the application's tree pumps: repaints and timers run while the fit goes
    // on, user input waits.  A detached minimiser (a batch helper, a test) leaves the queue alone.
    if (GetRoot())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSmartMinimization::SetProgressParent(QWidget* parent)
{
    m_progressParent = qulonglong(reinterpret_cast<quintptr>(parent));
}

QWidget* CSmartMinimization::GetProgressParent() const { return CWidgetServices::WidgetAt(m_progressParent); }

void CSmartMinimization::StartProgress(qint32 maximum)
{
    ProcessPendingEvents();
    delete m_progressBar.data();
    m_progressBar = CWidgetServices::AddProgressBar(GetProgressParent(), maximum);
}

void CSmartMinimization::StepProgress(qint32 count)
{
    ProcessPendingEvents();
    CWidgetServices::SetProgressValue(m_progressBar, count);
    ProcessPendingEvents();
}

void CSmartMinimization::EndProgress()
{
    delete m_progressBar.data();
}

void CSmartMinimization::ReportNoParameters()
{
    if (!GetMainWindow())
        return;
    CWidgetServices::ShowStatus(GetStatusBar(), tr("No parameters to fit"), 0);
}

// --- Script commands ----------------------------------------------------------------------------

void CSmartMinimization::DoTestFitFunction(CDataTransfer* packet)
{
    const qint32 first = m_engine.GetFirstIndex();
    const qint32 last = m_engine.GetLastIndex();
    double* model = m_engine.GetModel();
    if (model && first >= 0 && first <= last) {
        double p[6];
        for (int i = 0; i < 6; ++i)
            p[i] = GetDoubleProperty(kTestParameterKeys[i]);
        for (qint64 k = first; k <= last; ++k)
            model[k] = CMinimizationEngine::TestFunctionValue(p, double(k));
        SetDoubleProperty(kRcsKey, m_engine.ReducedChiSquare(), kNotifyWhenKeyNotifies);
    } else {
        // Nothing to evaluate: no fit can be judged, so the misfit is the worst there is.
        SetDoubleProperty(kRcsKey, kInfinity, kNotifyWhenKeyNotifies);
    }
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

// --- Identity -----------------------------------------------------------------------------------

quint16 CSmartMinimization::GetClassVersion() const
{
    return 0;
}

QPixmap CSmartMinimization::GetClassIcon()
{
    return zv::ClassIcon<CSmartMinimization>();
}

QString CSmartMinimization::GetSourceFileName()
{
    return QStringLiteral("SmartMinimization");
}
