#include "StateModel/Renderers/PeakInfoEditor.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "mathematics/CSplinePeak.h"

ZV_REGISTER_CLASS(CPeakInfoEditor, CDumbObject);

using Editor = CPeakInfoEditor;
ZV_REGISTER_PROPERTY_KEY(Editor::kPIIDKey, "PIID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPIMeanKey, "PIMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPISDKey, "PISD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPIAreaKey, "PIArea", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPIHeightKey, "PIHeight", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPIDeflectionKey, "PIDeflection", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Editor::kPIFilterHistoryKey, "PIFilterHistory", PropertyType::Text, QString());

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Editor::kPIIDKey, QT_TRANSLATE_NOOP("QObject", "Peak ID"),
     QT_TRANSLATE_NOOP("QObject", "The detected peak ID (Peak 0 is at low intensity).")},
    {Editor::kPIMeanKey, QT_TRANSLATE_NOOP("QObject", "Peak Mean"), QT_TRANSLATE_NOOP("QObject", "The detected mean for the peak.")},
    {Editor::kPISDKey, QT_TRANSLATE_NOOP("QObject", "Peak SD"), QT_TRANSLATE_NOOP("QObject", "The detected sd for the peak.")},
    {Editor::kPIAreaKey, QT_TRANSLATE_NOOP("QObject", "Peak Area"), QT_TRANSLATE_NOOP("QObject", "The detected area for the peak.")},
    {Editor::kPIHeightKey, QT_TRANSLATE_NOOP("QObject", "Peak Height"),
     QT_TRANSLATE_NOOP("QObject", "The detected height for the peak.")},
    {Editor::kPIDeflectionKey, QT_TRANSLATE_NOOP("QObject", "Peak Deflection"),
     QT_TRANSLATE_NOOP("QObject",
                       "The detected deflection for the peak.  It's a measure of how high the peak is relative to the baseline.")},
    {Editor::kPIFilterHistoryKey, QT_TRANSLATE_NOOP("QObject", "Filter History"),
     QT_TRANSLATE_NOOP("QObject", "Show the reasons why this peak might have been filtered out.")},
};

constexpr qint32 kPeakKeys[] = {Editor::kPIIDKey,     Editor::kPIMeanKey,       Editor::kPISDKey,
                                Editor::kPIAreaKey,   Editor::kPIHeightKey,     Editor::kPIDeflectionKey,
                                Editor::kPIFilterHistoryKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

const char kDetectionHelp[] = QT_TRANSLATE_NOOP(
    "QObject",
    "Peak detection is an important aspect for automating applications.   Since the expression profile CDP's are "
    "generally positioned by the peak locations, it is important to make sure that the peak finder settings are "
    "optimal.   If the peaks are overlapped or skewed (e.g. FALS, SSC), checking the Steeper Side Peak Fit option may "
    "improve the location of the peaks.  An important part of the peak detection system is smoothing.  The degree of "
    "smoothing is controlled by Smoothing Bandwidth.  Higher values smooth more so if there are too many peaks due to "
    "statistical noise, try increasing the Smoothing Bandwidth.  You can also try the Auto Smoothing option to have "
    "the system try to find the optimal Smoothing Bandwidth. If there is a peak visible in the data but it is not "
    "detected (no black triangle), try reducing the threshold values and/or  the mean difference ratio.   If a low "
    "intensity peak is not in the correct position, you may need to lower the Percent Negative Threshold value.  The "
    "system is designed so that when you change one of these properties, it will show you the new peak locations "
    "immediately.  ");

// Whether an enabled, matched profile of the cell type has a progression type.
bool HasMatchedProgression(const CZV_CellType* cellType)
{
    for (CZV_CellTypeParameter* profile : cellType->GetProfiles())
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
            && profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)
            && profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) > 1)
            return true;
    return false;
}

}  // namespace

CPeakInfoEditor::CPeakInfoEditor()
{
    FirstConstruction().Run([] { zv::ApplyKeyCaptions("QObject", kKeyTexts); });
    ClearProperties();
}

void CPeakInfoEditor::ShowDetectionSettings(CZV_CellTypeParameter* profile)
{
    CZV_CellType* cellType = profile ? profile->GetCellType() : nullptr;
    if (!cellType)
        return;
    using EP = CZV_CellTypeParameter;
    SetUserName(QObject::tr("%1 Peak Detection System").arg(profile->GetStringProperty(kUserNameKey)), kSilent);
    for (const qint32 key : {EP::kSmoothingBandWidthKey, EP::kPercentNegativeThresholdKey, EP::kMeanDifferenceRatioKey,
                             EP::kFitDifferenceDistanceKey, EP::kSteeperSideFitKey, EP::kMinPeakHeightThresholdKey,
                             EP::kMinStatePeakHeightThresholdKey, EP::kMinPeakDeflectionThresholdKey})
        SetVariantProperty(key, profile->GetVariantProperty(key), kSilent);
    ClearProperties();
    zv::renderers::AddHeading(this, QObject::tr("General Peak Detection Settings"));
    const qint32 height =
        HasMatchedProgression(cellType) ? EP::kMinStatePeakHeightThresholdKey : EP::kMinPeakHeightThresholdKey;
    for (const qint32 key : {EP::kSteeperSideFitKey, EP::kAutoSmoothingKey, EP::kSmoothingBandWidthKey, height,
                             EP::kMinPeakDeflectionThresholdKey, EP::kPercentNegativeThresholdKey,
                             EP::kMeanDifferenceRatioKey, EP::kFitDifferenceDistanceKey})
        AddProperty(key, 1, 0, profile);
    SetStringProperty(kDescriptionKey, QObject::tr(kDetectionHelp), kSilent);
}

void CPeakInfoEditor::SetPeakValues(const CSplinePeak* peak, quint32 notificationType)
{
    SetIntProperty(kPIIDKey, peak ? peak->m_nIndex : -1, notificationType);
    SetDoubleProperty(kPIMeanKey, peak ? peak->m_dLocation : 0.0, notificationType);
    SetDoubleProperty(kPISDKey, peak ? peak->m_dSD : 0.0, notificationType);
    SetDoubleProperty(kPIAreaKey, peak ? peak->m_dArea : 0.0, notificationType);
    SetDoubleProperty(kPIHeightKey, peak ? peak->m_dHeight : 0.0, notificationType);
    SetDoubleProperty(kPIDeflectionKey, peak ? peak->m_dDeflection : 0.0, notificationType);
    SetStringProperty(kPIFilterHistoryKey, peak ? peak->m_strFilterInfo : QString(), notificationType);
}

void CPeakInfoEditor::ShowPeak(const CSplinePeak* peak)
{
    if (!peak)
        return;
    const QString heading = Mode == 0 ? QObject::tr("Peak %1 Values") : QObject::tr("Peak %1 Values (from All Peaks Mode)");
    zv::renderers::AddHeading(this, heading.arg(peak->m_nIndex + 1));
    SetPeakValues(peak, kSilent);
    for (const qint32 key : kPeakKeys)
        AddProperty(key, 0, 0);
}

void CPeakInfoEditor::UpdatePeak(const CSplinePeak* peak, CZV_CellTypeParameter* profile)
{
    if (Updating)
        return;
    Updating = true;
    if (profile)
        SetVariantProperty(CZV_CellTypeParameter::kSmoothingBandWidthKey,
                           profile->GetVariantProperty(CZV_CellTypeParameter::kSmoothingBandWidthKey), kNotifyPartnersOnly);
    SetPeakValues(peak, kNotifyPartnersOnly);
    Updating = false;
}

QPixmap CPeakInfoEditor::GetClassIcon()
{
    return zv::ClassIcon<CPeakInfoEditor>();
}
