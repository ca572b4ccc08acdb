// The one-parameter graph's VLog optimisation: the regions' events taken once, the least-squares
// start, the minimiser run over the objective, the result applied and reported.

#include "StateModel/Graphs/ZV_Graph1P.h"

#include "Analysis/CSmartMinimization.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1PVLog.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMessageSeconds = 10;
constexpr qint32 kVLog = 4;

void Tell(QWidget* parent, const QString& text)
{
    new CTimedMessage(CZV_Graph1P::tr("VLog Optimization"), text, kMessageSeconds, parent, false);
}

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

// The minimiser's settings that a run changes, given back on every way out.
class MinimizerSettings
{
public:
    explicit MinimizerSettings(CSmartMinimization* minimizer) : m_minimizer(minimizer)
    {
        m_method = minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey);
        m_multiply = minimizer->GetDoubleProperty(CSmartMinimization::kMultiplyForDerivativesKey);
        m_change = minimizer->GetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey);
    }
    ~MinimizerSettings()
    {
        m_minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, m_method,
                                    CPropertyManager::kNotifyWhenKeyNotifies);
        m_minimizer->SetDoubleProperty(CSmartMinimization::kMultiplyForDerivativesKey, m_multiply,
                                       CPropertyManager::kNotifyWhenKeyNotifies);
        m_minimizer->SetMinimumAndMaximumValues(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
        m_minimizer->SetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey, m_change,
                                       CPropertyManager::kNotifyWhenKeyNotifies);
        m_minimizer->ClearParameters();
    }
    MinimizerSettings(const MinimizerSettings&) = delete;
    MinimizerSettings& operator=(const MinimizerSettings&) = delete;

private:
    CSmartMinimization* m_minimizer;
    qint32 m_method = 0;
    double m_multiply = 0.0;
    double m_change = 0.0;
};

}  // namespace

void CZV_Graph1P::DoOptimizeVLog(CDataTransfer* packet)
{
    CSmartTransform* t = DatabaseTransform();
    if (t && !m_regionIndexes.isEmpty() && !m_linearValues.isEmpty()) {
        const double of = zv::vlog::Objective(m_linearValues, m_transformedValues, m_regionIndexes,
                                              t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey),
                                              t->GetDoubleProperty(CSmartTransform::kVLogBetaKey),
                                              t->GetDoubleProperty(CSmartTransform::kVLogPCVKey));
        t->SetDoubleProperty(CSmartTransform::kVLogOFKey, of, kNotifyPartnersOnly);
    }
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CZV_Graph1P::OptimizeVLogTransform()
{
    LogMessage(QStringLiteral("1P Graph Optimize VLog"), kLogBasic);
    QWidget* mainWindow = GetMainWindow();
    CPlotsWidget* canvas = GetPlotsWidget();
    CZV_CellTypeParameter* profile = GetShownParameter();
    if (!canvas || !profile)
        return;
    QList<CZV_Drag1PRegion*> regions;
    for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_Drag1PRegion")))
        if (auto* region = dynamic_cast<CZV_Drag1PRegion*>(widget))
            regions << region;
    if (regions.size() < 2) {
        Tell(mainWindow, tr("In order to find the best VLog transform parameters, you need to have at least two regions "
                            "over two populations. ") +
                             tr("Add the 1P regions around the populations to stabilize their variances and try this "
                                "option again."));
        return;
    }
    CSmartTransform* t = DatabaseTransform();
    if (!t)
        return;
    if (t->GetIntProperty(CSmartTransform::kTransformTypeKey) != kVLog) {
        t->SetIntProperty(CSmartTransform::kTransformTypeKey, kVLog, kNotifyWhenKeyNotifies);
        t->NotifyChanged(CSmartTransform::kTransformTypeKey);
        Tell(mainWindow, tr("The transform for this measurement has been changed to VLog. Make sure all the regions "
                            "still have the populations centered. "));
        return;
    }

    // The regions' bounds in transformed display units, whichever way they were drawn.
    QList<std::array<double, 2>> bounds;
    {
        const CTransformation* x = canvas->GetXTransform().AcquireTransformation();
        for (CZV_Drag1PRegion* region : std::as_const(regions)) {
            const QList<QPointF>& points = region->GetObjectPoints();
            const double p0 = points.size() > 0 ? x->ScaleToTransformed(points[0].x()) : 0.0;
            const double p1 = points.size() > 1 ? x->ScaleToTransformed(points[1].x()) : p0;
            bounds.append({std::min(p0, p1), std::max(p0, p1)});
        }
        canvas->GetXTransform().ReleaseTransformation();
    }
    CZV_CellTypeMap* model = GetModelDocument();
    CSmartMinimization* minimizer = model ? model->GetSmartMinimization() : nullptr;
    if (!model || !minimizer)
        return;
    CSmartListMode* packet = model->GetCurrentPacket();
    const qint32 rows = packet ? packet->GetUsedRows() : 0;
    if (rows <= 0) {
        Tell(mainWindow, tr("You have no events to use to optimize.  Either load in a file or use a model that has "
                            "events in it. "));
        return;
    }

    const QString eol = QStringLiteral("\r\n");
    QString report = QStringLiteral("Optimization of VLog Parameters for ") + profile->GetStringProperty(kUserNameKey) +
                     eol + eol;
    report += QStringLiteral("Before LS: \talpha: %1\tbeta: %2")
                  .arg(Number(t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey)),
                       Number(t->GetDoubleProperty(CSmartTransform::kVLogBetaKey))) +
              eol;

    // Every event once: linear (quantitated compensated) and transformed values, each sorted.
    const qint32 column = profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    const qint32 compensated = packet->GetCompensatedIndex();
    const qint32 transformed = packet->GetTransformedIndex();
    if (column < 0 || compensated < 0 || transformed < 0)
        return;
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return;
    m_linearValues.resize(rows);
    m_transformedValues.resize(rows);
    {
        const CTransformation* tt = t->AcquireTransformation();
        for (qint32 j = 0; j < rows; ++j) {
            m_linearValues[j] = float(tt->LinearToQuantitated(double(reinterpret_cast<const float*>(data[j][compensated])[column])));
            m_transformedValues[j] = reinterpret_cast<const float*>(data[j][transformed])[column];
        }
        t->ReleaseTransformation();
    }
    packet->UnlockData();
    std::sort(m_linearValues.begin(), m_linearValues.end());
    std::sort(m_transformedValues.begin(), m_transformedValues.end());

    m_regionIndexes.clear();
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        const int first = CUtils::FindNearestIndex(bounds[i][0], m_transformedValues);
        const int last = CUtils::FindNearestIndex(bounds[i][1], m_transformedValues);
        if (last - first < 1) {
            // A region of fewer than two events has no spread to fit.
            m_linearValues.clear();
            m_transformedValues.clear();
            Tell(mainWindow, tr("The region %1 covers fewer than 2 events. Widen it over its population and try this "
                                "option again.")
                                 .arg(regions[i]->GetStringProperty(kNameKey)));
            return;
        }
        m_regionIndexes.append({float(first), float(last)});
    }

    const double oldAlpha = t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey);
    const double oldBeta = t->GetDoubleProperty(CSmartTransform::kVLogBetaKey);
    const double oldPcv = t->GetDoubleProperty(CSmartTransform::kVLogPCVKey);
    // With fewer than three regions the variance model has more unknowns than equations: the run
    // starts from the current coefficients.
    zv::vlog::StartValues start;
    if (m_regionIndexes.size() >= 3 && zv::vlog::LeastSquaresStart(m_linearValues, m_regionIndexes, start)) {
        t->SetDoubleProperty(CSmartTransform::kVLogPCVKey, start.pcv, kNotifyPartnersOnly);
        t->SetDoubleProperty(CSmartTransform::kVLogBetaKey, start.beta, kNotifyPartnersOnly);
        t->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, start.alpha, kNotifyPartnersOnly);
    }
    report += QStringLiteral("After LS: \talpha: %1\tbeta: %2")
                  .arg(Number(t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey)),
                       Number(t->GetDoubleProperty(CSmartTransform::kVLogBetaKey))) +
              eol;

    {
        MinimizerSettings restore(minimizer);
        minimizer->ClearParameters();
        minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, 1, kNotifyWhenKeyNotifies);
        minimizer->SetMinimumAndMaximumValues(0.001, std::numeric_limits<double>::max());
        minimizer->SetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey, 0.0001, kNotifyWhenKeyNotifies);
        minimizer->SetProgressParent(mainWindow);
        if (t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey) < 10.0)
            t->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, 10.0, kSilent);
        minimizer->AddParameter(CSmartTransform::kVLogAlphaKey, t);
        minimizer->AddParameter(CSmartTransform::kVLogBetaKey, t);
        minimizer->AddParameter(CSmartTransform::kVLogPCVKey, t);
        minimizer->SetResponse(CSmartTransform::kVLogOFKey, t);
        minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_Graph1P, DoOptimizeVLog));
        minimizer->Minimize();
    }
    const double alpha = t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey);
    const double beta = t->GetDoubleProperty(CSmartTransform::kVLogBetaKey);
    const double pcv = t->GetDoubleProperty(CSmartTransform::kVLogPCVKey);
    if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(pcv) || !(pcv > 0.0)) {
        // A diverged run leaves the coefficients it started from.
        t->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, oldAlpha, kSilent);
        t->SetDoubleProperty(CSmartTransform::kVLogBetaKey, oldBeta, kSilent);
        t->SetDoubleProperty(CSmartTransform::kVLogPCVKey, oldPcv, kSilent);
    }
    const double cv = t->GetDoubleProperty(CSmartTransform::kVLogPCVKey) / 100.0;
    const double q = 1.0 / (cv * cv * t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey));
    if (std::isfinite(q))
        t->SetDoubleProperty(CSmartTransform::kVLogQKey, q, kNotifyWhenKeyNotifies);
    report += QStringLiteral("After NLLS: \talpha: %1\tbeta: %2")
                  .arg(Number(t->GetDoubleProperty(CSmartTransform::kVLogAlphaKey)),
                       Number(t->GetDoubleProperty(CSmartTransform::kVLogBetaKey))) +
              eol;
    report += QStringLiteral("Other parameters: cv: %1\tq: %2")
                  .arg(Number(cv), Number(t->GetDoubleProperty(CSmartTransform::kVLogQKey))) +
              eol + eol;
    report += QStringLiteral("Mean\tOrig Var\tOrig SD\tTrans SD") + eol;
    for (const auto& row : std::as_const(m_regionIndexes)) {
        const int a = int(row[0]);
        const int b = int(row[1]);
        const double mean = CUtils::MeanOfRange(m_linearValues, a, b);
        const double sd = CUtils::StdDevOfRange(m_linearValues, a, b);
        report += QStringLiteral("%1\t%2\t%3\t%4")
                      .arg(Number(mean), Number(sd * sd), Number(sd),
                           Number(CUtils::StdDevOfRange(m_transformedValues, a, b))) +
                  eol;
    }
    report += eol + QStringLiteral("Average squared deviation from unity: %1")
                        .arg(Number(t->GetDoubleProperty(CSmartTransform::kVLogOFKey))) +
              eol;

    // The result into both transforms and onto the graph, then the regions onto the new scale.
    t->NotifyChanged(CSmartTransform::kVLogAlphaKey);
    if (CSmartTransform* display = profile->GetTransform())
        display->CopyFrom(t);
    canvas->SetXTransform(t);
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
    {
        CSmartTransform& x = canvas->GetXTransform();
        const CTransformation* tx = x.AcquireTransformation();
        QList<std::array<double, 2>> moved;
        for (const auto& row : std::as_const(m_regionIndexes))
            moved.append({tx->Transform(m_linearValues[int(row[0])]), tx->Transform(m_linearValues[int(row[1])])});
        x.ReleaseTransformation();
        const QList<CDragWidget*> labels = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragRegionLabel"));
        for (qsizetype i = 0; i < regions.size() && i < moved.size(); ++i) {
            regions[i]->SetTransformedRange(moved[i][0], moved[i][1]);
            const QString labelName = regions[i]->LabelName();
            for (CDragWidget* widget : labels)
                if (auto* label = dynamic_cast<CDragRegionLabel*>(widget))
                    if (label->GetStringProperty(kNameKey) == labelName)
                        label->MoveToTransformedPosition(moved[i][0]);
        }
    }
    m_linearValues.clear();
    m_transformedValues.clear();

    QDialog dialog(mainWindow);
    dialog.setWindowTitle(tr("VLog Optimization"));
    auto* layout = new QHBoxLayout(&dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* text = new QTextEdit(&dialog);
    text->setPlainText(report);
    layout->addWidget(text);
    dialog.resize(520, 320);
    CPromptService::Instance().ExecDialog(&dialog);
}
