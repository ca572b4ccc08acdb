// The stage list's two automatic builders.  Both replace every stage but "Total": one from the
// separations between the intensity levels of the progression profiles (the arithmetic is
// zv::stages::SplitStages), the other with one stage per pair of neighbouring definition points.
// Both end by announcing the new children and asking for a new analysis.

#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"

#include "Transforms/CColorPalette.h"
#include "StateModel/CellTypes/StageSplitting.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"


#include <vector>

namespace {

using P = CZV_ParameterDefinitionPoint;

double CurrentOf(const CZV_Value* value)
{
    return value ? value->GetCurrentValue() : 0.0;
}

// "<profile>.<point>", the way a stage names its ends.
QString PointName(const P* point)
{
    const CZV_CellTypeParameter* profile = point->GetProfile();
    return (profile ? profile->GetName() : QString()) + QLatin1Char('.') + point->GetName();
}

bool IsUsable(const CZV_CellTypeParameter* profile)
{
    return profile && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
           && profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
}

quint32 PaletteColor(const CColorPalette* palette, qint32 index)
{
    return palette ? palette->GetColor(index) : quint32(0xFF808080u);
}

}  // namespace

CZV_CellTypeZone* CZV_AllCellTypeZones::AppendStage(const QString& name)
{
    auto* stage = new CZV_CellTypeZone(name, QString());
    if (!AddChild(stage)) {
        delete stage;
        return nullptr;
    }
    stage->SetIntProperty(CZV_CellTypeZone::kZoneLabelPositionKey, 1, kNotifyWhenKeyNotifies);
    return stage;
}

void CZV_AllCellTypeZones::AutoCalculateStages()
{
    if (!m_cellType)
        return;
    ShowStatusText(tr("Auto Calculating Stages for ") + m_cellType->GetStringProperty(kUserNameKey));
    const double threshold = GetDoubleProperty(kStageSeparationThresholdKey);
    DeleteAllStages(false);
    const CZV_AllCellTypeParameters* profiles = m_cellType->GetAllCellTypeParameters();
    const auto* palette = dynamic_cast<const CColorPalette*>(GetColorPalette());

    // Every candidate's point, addressed by the candidate's index into this list.
    std::vector<P*> points;
    QList<zv::stages::Candidate> candidates;
    for (qint32 i = 0; profiles && i < profiles->GetChildCount(); ++i) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(i));
        if (!IsUsable(profile) || profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) <= 1
            || !profile->GetBoolProperty(CZV_CellTypeParameter::kIncludeForAutoStagingKey))
            continue;
        QList<zv::stages::PointLevel> levels;
        std::vector<P*> own;
        for (qint32 j = 0; j < profile->GetPointCount(); ++j) {
            P* point = profile->GetDefinitionPointAt(j);
            if (!point)
                continue;
            levels.append({CurrentOf(point->GetParam()), CurrentOf(point->GetSD()), CurrentOf(point->GetState())});
            own.push_back(point);
        }
        for (zv::stages::Candidate candidate : zv::stages::FindCandidates(levels)) {
            P* point = own[size_t(candidate.point)];
            candidate.point = int(points.size());
            points.push_back(point);
            candidates.append(candidate);
        }
    }
    if (candidates.isEmpty())
        return;

    const QList<zv::stages::StageSpan> spans = zv::stages::SplitStages(candidates, threshold);
    QString previousPath;
    QString previousName = QStringLiteral("None");
    for (qint32 c = 1; c <= qint32(spans.size()); ++c) {
        const zv::stages::StageSpan& span = spans[c - 1];
        CZV_CellTypeZone* stage = AppendStage(QStringLiteral("Stg%1").arg(c));
        const P* end = span.endPoint >= 0 ? points[size_t(span.endPoint)] : nullptr;
        const QString endPath = end ? BuildObjectPath(end) : QString();
        const QString endName = end ? PointName(end) : QStringLiteral("None");
        if (stage) {
            if (end)
                stage->SetDoubleProperty(CZV_CellTypeZone::kZoneStageSeparationKey, span.separation,
                                         kNotifyWhenKeyNotifies);
            stage->SetStartDefPointPath(previousPath, kNotifyWhenKeyNotifies);
            stage->SetStartDefPointName(previousName, kNotifyWhenKeyNotifies);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, span.start, kNotifyWhenKeyNotifies);
            stage->SetEndDefPointPath(endPath, kNotifyWhenKeyNotifies);
            stage->SetEndDefPointName(endName, kNotifyWhenKeyNotifies);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, span.end, kNotifyWhenKeyNotifies);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, PaletteColor(palette, c), kNotifyWhenKeyNotifies);
        }
        previousPath = endPath;
        previousName = endName;
    }
    NotifyChildrenChanged();
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

void CZV_AllCellTypeZones::AutoCalculateParameterStages()
{
    if (!m_cellType)
        return;
    DeleteAllStages(false);
    const CZV_AllCellTypeParameters* profiles = m_cellType->GetAllCellTypeParameters();
    const auto* palette = dynamic_cast<const CColorPalette*>(GetColorPalette());
    qint32 color = 0;
    for (qint32 i = 0; profiles && i < profiles->GetChildCount(); ++i) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(i));
        if (!IsUsable(profile) || profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 0)
            continue;
        const qint32 n = profile->GetPointCount();
        for (qint32 j = 1; j < n; ++j) {
            const P* from = profile->GetDefinitionPointAt(j - 1);
            const P* to = profile->GetDefinitionPointAt(j);
            if (!from || !to)
                continue;
            CZV_CellTypeZone* stage = AppendStage(profile->GetName() + QStringLiteral("_%1").arg(j));
            if (!stage)
                continue;
            stage->SetStartDefPointPath(BuildObjectPath(from), kNotifyWhenKeyNotifies);
            stage->SetStartDefPointName(PointName(from), kNotifyWhenKeyNotifies);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, j == 1 ? 0.0 : CurrentOf(from->GetState()),
                                     kNotifyWhenKeyNotifies);
            stage->SetEndDefPointPath(BuildObjectPath(to), kNotifyWhenKeyNotifies);
            stage->SetEndDefPointName(PointName(to), kNotifyWhenKeyNotifies);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, j == n - 1 ? 100.0 : CurrentOf(to->GetState()),
                                     kNotifyWhenKeyNotifies);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, PaletteColor(palette, color++), kNotifyWhenKeyNotifies);
        }
    }
    NotifyChildrenChanged();
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}
