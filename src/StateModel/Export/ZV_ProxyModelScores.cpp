// The read-outs of a proxy model: its RC scores (how close a later fit came to the true states)
// and the tab-separated model-values report.
#include "StateModel/Export/ZV_ProxyModel.h"

#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringConverter>
#include <QtCore/QTextStream>

namespace {

template <class Child>
QList<Child*> ChildrenOf(const CSmartObject* list)
{
    QList<Child*> children;
    if (!list)
        return children;
    children.reserve(list->GetChildCount());
    for (CDumbObject* child : list->GetChildren()) {
        if (auto* typed = dynamic_cast<Child*>(child))
            children.append(typed);
    }
    return children;
}

}  // namespace

// Scores.  An item with nothing to score (a parameter of fewer than two points, a cell type with
// no scored parameter, a model with no scored cell type) scores 0 and stays out of its parent's
// mean: 0 / 0 would carry a NaN into the batch's results.

double CZV_ProxyParameter::ComputeRCScore(double events)
{
    m_explanation.clear();
    const QList<CZV_ProxyParamPoint*> points = ChildrenOf<CZV_ProxyParamPoint>(this);
    double sum = 0.0;
    for (qsizetype k = 1; k < points.size(); ++k) {
        const double trueSpan = points[k]->GetDoubleProperty(CZV_ProxyParamPoint::kProxyStateValueKey)
                                - points[k - 1]->GetDoubleProperty(CZV_ProxyParamPoint::kProxyStateValueKey);
        const double estimatedSpan = points[k]->GetDoubleProperty(CZV_ProxyParamPoint::kProxyEstStateValueKey)
                                     - points[k - 1]->GetDoubleProperty(CZV_ProxyParamPoint::kProxyEstStateValueKey);
        const double term = zv::proxy::SegmentTerm(trueSpan, estimatedSpan, events);
        if (term > zv::proxy::kExplainedTerm)
            m_explanation += zv::proxy::SegmentExplanation(points[k]->GetName(), term, trueSpan, estimatedSpan);
        sum += term;
    }
    const qint32 segments = qint32(std::max<qsizetype>(0, points.size() - 1));
    m_scored = segments > 0;
    const double score = zv::proxy::ScoreOfTerms(sum, segments);
    SetDoubleProperty(kProxyParameterRCScoreKey, score, kSilent);
    return score;
}

double CZV_ProxyCellType::ComputeRCScore()
{
    const double events = CUtils::RoundToInt(GetDoubleProperty(kProxyCellTypeEventsKey));
    m_explanation.clear();
    double sum = 0.0;
    qint32 scored = 0;
    for (CZV_ProxyParameter* parameter : ChildrenOf<CZV_ProxyParameter>(GetAllParameters())) {
        m_explanation += parameter->GetName() + QLatin1Char(':');
        const double score = parameter->ComputeRCScore(events);
        if (parameter->IsScored()) {
            sum += score;
            ++scored;
        }
        m_explanation += parameter->m_explanation + QLatin1Char(' ');
    }
    m_scored = scored > 0;
    const double score = zv::proxy::MeanScore(sum, scored);
    SetDoubleProperty(kProxyCellTypeRCScoreKey, score, kSilent);
    return score;
}

double CZV_ProxyModel::ComputeRCScore()
{
    QString explanation;
    double sum = 0.0;
    qint32 scored = 0;
    for (CZV_ProxyCellType* cellType : ChildrenOf<CZV_ProxyCellType>(this)) {
        explanation += cellType->GetName() + QLatin1Char(':');
        const double score = cellType->ComputeRCScore();
        if (cellType->IsScored()) {
            sum += score;
            ++scored;
        }
        explanation += cellType->m_explanation + QLatin1Char(' ');
    }
    const double score = zv::proxy::MeanScore(sum, scored);
    SetDoubleProperty(kProxyModelRCScoreKey, score, kSilent);
    SetStringProperty(kProxyModelRCScoreExplanationKey, explanation, kSilent);
    return score;
}

// The report.

namespace {

void WriteReport(QTextStream& out, const CZV_ProxyModel& model)
{
    using namespace zv::proxy;
    const QLatin1StringView end(kReportLineEnd);
    const QList<CZV_ProxyCellType*> cellTypes = ChildrenOf<CZV_ProxyCellType>(&model);
    out << ReportModelLine(model.GetStringProperty(CZV_ProxyModel::kProxyModelNameKey),
                           model.GetIntProperty(CZV_ProxyModel::kProxyModelEventsKey), qint32(cellTypes.size()))
        << end;
    for (CZV_ProxyCellType* cellType : cellTypes) {
        const QList<CZV_ProxyParameter*> parameters = ChildrenOf<CZV_ProxyParameter>(cellType->GetAllParameters());
        const double events = cellType->GetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey);
        out << ReportCellTypeLine(cellType->GetName(), events,
                                  cellType->GetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsSDKey),
                                  cellType->GetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsLowKey),
                                  cellType->GetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsHighKey),
                                  qint32(cellType->m_transitions.size()), qint32(parameters.size()))
            << end << end << "Transitions" << end;
        for (qsizetype k = 0; k < cellType->m_transitions.size(); ++k)
            out << ReportTransitionLine(qint32(k), cellType->m_transitions[k]) << end;
        out << end << "Zones" << end;
        for (CZV_ProxyZone* zone : ChildrenOf<CZV_ProxyZone>(cellType->GetAllZones()))
            out << ReportZoneEntry(zone->GetName(), zone->GetDoubleProperty(CZV_ProxyZone::kProxyZonePercentKey),
                                   zone->GetDoubleProperty(CZV_ProxyZone::kProxyZonePercentSDKey),
                                   zone->GetDoubleProperty(CZV_ProxyZone::kProxyPercentLowKey),
                                   zone->GetDoubleProperty(CZV_ProxyZone::kProxyPercentHighKey));
        out << end << "Parameters" << end;
        for (CZV_ProxyParameter* parameter : parameters) {
            const QList<CZV_ProxyParamPoint*> points = ChildrenOf<CZV_ProxyParamPoint>(parameter);
            out << ReportParameterLine(parameter->GetName(),
                                       parameter->GetIntProperty(CZV_ProxyParameter::kProxyParameterTypeKey),
                                       qint32(points.size()))
                << end << end << "\tPoints" << end;
            using P = CZV_ProxyParamPoint;
            for (qsizetype j = 0; j < points.size(); ++j) {
                const P* p = points[j];
                out << ReportPointLine(qint32(j + 1), p->GetDoubleProperty(P::kProxyStateValueKey),
                                       p->GetDoubleProperty(P::kProxyParamValueKey),
                                       p->GetDoubleProperty(P::kProxySDValueKey),
                                       p->GetDoubleProperty(P::kProxyStateValueSDKey),
                                       p->GetDoubleProperty(P::kProxyParamValueSDKey),
                                       p->GetDoubleProperty(P::kProxySDValueSDKey))
                    << end;
            }
            out << end << "\tPercents and Areas" << end;
            for (qsizetype k = 1; k < points.size(); ++k) {
                const double span = points[k]->GetDoubleProperty(P::kProxyStateValueKey)
                                    - points[k - 1]->GetDoubleProperty(P::kProxyStateValueKey);
                out << ReportSegmentLine(qint32(k), span, events) << end;
            }
            out << end;
        }
    }
    out << end << end;
}

}  // namespace

bool CZV_ProxyModel::SaveModelValues()
{
    QString folder = GetStringProperty(kFilePathKey);
    const QString name = GetStringProperty(kProxyModelNameKey);
    QString path;
    if (!folder.isEmpty() || !name.isEmpty()) {
        if (!folder.isEmpty())
            CFileUtils::NormalizeFolderPath(folder, true);
        path = folder + name + QStringLiteral(".txt");
    }
    if (m_interactive && !path.isEmpty()) {
        path = CFileUtils::FindExistingFolder(path, false);
        path = CPromptService::SaveFileName(GetMainWindow(), tr("Save Model Values"), path, QStringLiteral("*.txt"));
    }
    if (path.isEmpty())
        return false;

    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        WriteReport(out, *this);
        out.flush();
        written = out.status() == QTextStream::Ok && file.commit();
    }
    const QString fileName = QFileInfo(path).fileName();
    if (!written) {
        if (m_interactive)
            CPromptService::Information(GetMainWindow(), tr("Model Data Not Saved"),
                                        tr("The file:  ") + fileName + tr(" could not be opened for writing.  "));
        return false;
    }
    if (m_interactive)
        CPromptService::Information(GetMainWindow(), tr("Model Data Saved"),
                                    tr("The model values were saved to the file:  ") + fileName + tr(". ")
                                        + QStringLiteral("\r\n") + QStringLiteral("Path: ") + path + tr(". "));
    return true;
}
