// The overlay option set: its keys, descriptors and property sheet, its links, the passes it adds
// to, the label tables and the option-change rule.  Its painting is in ZV_OverlayAllPlotsPainting.

#include "StateModel/Graphs/ZV_OverlayAllPlots.h"

#include "Configuration/CConfiguration.h"
#include "Data/CSmartData.h"
#include "Transforms/CColorPalette.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/OverlayLayout.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"

#include <QtGui/QFontMetricsF>

ZV_REGISTER_CLASS(CZV_OverlayAllPlots, CAllPlots);

using Options = CZV_OverlayAllPlots;

// Shared with other classes, registered there once: SmoothM (CSmartData) and the four state
// animation keys (CZV_PlotCTStateAnimation).
static_assert(Options::kSmoothMKey == CSmartData::kSmoothMKey);
static_assert(Options::kShowStateAnimationKey == CZV_PlotCTStateAnimation::kShowStateAnimationKey);
static_assert(Options::kStateAnimationColorKey == CZV_PlotCTStateAnimation::kColorKey);
static_assert(Options::kStateAnimationLineStyleKey == CZV_PlotCTStateAnimation::kLineStyleKey);
static_assert(Options::kStateAnimationLineWidthKey == CZV_PlotCTStateAnimation::kLineWidthKey);

ZV_REGISTER_PROPERTY_KEY(Options::kBackgroundBleedThroughKey, "BackgroundBleedThrough", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kEditAllPlotsKey, "EditAllPlots", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Options::kAnimationDelayKey, "OverlayAnimationDelay", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Options::kAutoZoomKey, "OverlayAutoZoom", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kCorrelationFontSizeKey, "OverlayCorrelationFontSize", PropertyType::Integer, 6);
ZV_REGISTER_PROPERTY_KEY(Options::kCorrelationOffsetKey, "OverlayCorrelationOffset", PropertyType::Real, 15.0);
ZV_REGISTER_PROPERTY_KEY(Options::kCorrelationThresholdKey, "OverlayCorrelationThreshold", PropertyType::Real, 0.9);
ZV_REGISTER_PROPERTY_KEY(Options::kDefaultWidthFactorKey, "OverlayDefaultWidthFactor", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(Options::kDropShadowColorKey, "OverlayDropShadowColor", PropertyType::Colour, 0xFF808080u);
ZV_REGISTER_PROPERTY_KEY(Options::kDropShadowKey, "OverlayDropShadow", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kFillTransparencyKey, "OverlayFillTransparency", PropertyType::Real, 60.0);
ZV_REGISTER_PROPERTY_KEY(Options::kLabelColorModeKey, "OverlayLabelColorMode", PropertyType::Choice, 2);
ZV_REGISTER_FONT_PROPERTY_KEY(Options::kLabelFontKey, "OverlayLabelFont", "QFont(\"Arial Black\",14,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Options::kLabelingTypeKey, "OverlayLabelingType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kLineWidthKey, "OverlayLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Options::kOneAtATimeKey, "OverlayOneAtATime", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kProbabilityThresholdKey, "OverlayProbabilityThreshold", PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(Options::kShowAbbreviationKey, "OverlayShowAbbreviation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kShowAllTransitionsKey, "OverlayShowAllTransitions", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kShowCDPsKey, "OverlayShowCDPs", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kShowCorrelationFilterKey, "OverlayShowCorrelationFilter", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Options::kShowDataTypeKey, "OverlayShowDataType", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Options::kShowZoneBoundariesKey, "OverlayShowZoneBoundaries", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Options::kShowZonePercentsKey, "OverlayShowZonePercents", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kShowZonesKey, "OverlayShowZones", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kSmoothDataKey, "OverlaySmoothData", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kSmoothLabelKey, "OverlaySmoothLabel", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Options::kStatFillStyleKey, "OverlayStatFillStyle", PropertyType::FillStyle, 12);
ZV_REGISTER_PROPERTY_KEY(Options::kStatLineWidthKey, "OverlayStatLineWidth", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kZonePercentDecimalsKey, "OverlayZonePercentDecimals", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Options::kSmoothNumberOfPointsKey, "PlotSmoothNumberOfPoints", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Options::kShowEnabledParametersOnlyKey, "ShowEnabledParametersOnly", PropertyType::Switch,
                         false);

namespace {

constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));

#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kOptionTexts[] = {
    {Options::kLineWidthKey, NOOP("Line Width"), NOOP("Choose the desired thickness in points for the line."), false},
    {Options::kDefaultWidthFactorKey, NOOP("Default Width Factor"),
     NOOP("Choose the width factor to apply to the bands.  1.0 normally is the 95% confidence limits."), true},
    {Options::kShowDataTypeKey, NOOP("Data Type"), NOOP("Choose type of data to display."), true},
    {Options::kFillTransparencyKey, NOOP("Transparency"),
     NOOP("Choose the transparency for the fill between the parameter ribbons."), true},
    {Options::kBackgroundBleedThroughKey, NOOP("Background Bleed Through"),
     NOOP("Check to allow background to bleed through the parameter ribbons."), true},
    {Options::kLabelFontKey, NOOP("Font"), NOOP("Choose the font to use for the labels."), true},
    {Options::kLabelingTypeKey, NOOP("Type"), NOOP("Choose the type of labeling for the expression profiles."), true},
    {Options::kShowAbbreviationKey, NOOP("Show Abbreviation - INTERNAL"),
     NOOP("If true, show the abbreviation of the parameter; otherwise, show the complete name."), true},
    {Options::kSmoothDataKey, NOOP("Smooth Data - INTERNAL"),
     NOOP("Check to smooth mean and confidence limits.  No effect if looking at model data."), true},
    {Options::kSmoothLabelKey, NOOP("Smooth Label - INTERNAL"),
     NOOP("Check to smooth angles and means for wire labeling."), true},
    {Options::kDropShadowKey, NOOP("Drop Shadow"), NOOP("Check to add a drop shadow to the plots."), true},
    {Options::kDropShadowColorKey, NOOP("Shadow Color"), NOOP("Select a color to use as the drop shadow."), true},
    {Options::kShowZonesKey, NOOP("Show Stages"), NOOP("Check to show the stages on the progression plot."), true},
    {Options::kShowZoneBoundariesKey, NOOP("Show Stage Boundaries"),
     NOOP("Check to show the stage boundaries on the progression plot."), true},
    {Options::kAnimationDelayKey, NOOP("Seconds"), NOOP("Enter number of seconds to delay between animations."), true},
    {Options::kOneAtATimeKey, NOOP("One at a Time"), NOOP("Check to see animations one at a time."), true},
    {Options::kShowStateAnimationKey, NOOP("Show Animation"), NOOP("Check to show the animation."), true},
    {Options::kStateAnimationLineWidthKey, NOOP("Line Width"), NOOP("Choose line width for animation."), true},
    {Options::kStateAnimationLineStyleKey, NOOP("Line Style"), NOOP("Choose the desired line style."), true},
    {Options::kStateAnimationColorKey, NOOP("Color"), NOOP("Choose the color."), true},
    {Options::kSmoothNumberOfPointsKey, NOOP("Number of Points - INTERNAL"),
     NOOP("Number of state indices to smooth (left and right).  Relative to 100 state resolution."), true},
    {Options::kSmoothMKey, NOOP("Polynomial Number - INTERNAL"), NOOP("Order of the polynomial to use for smoothing."),
     true},
    {Options::kShowEnabledParametersOnlyKey, NOOP("Modeled Measurements Only"),
     NOOP("Check to show only measurements used in the model."), true},
    {Options::kShowAllTransitionsKey, NOOP("Show All Transitions"),
     NOOP("Check to show all the transitions that we have permission to show."), true},
    {Options::kShowCDPsKey, NOOP("Show CDPs - INTERNAL"),
     NOOP("Choose the way you want to display the CDPs in the progression plot."), true},
    {Options::kStatLineWidthKey, NOOP("Line Width - INTERNAL"), NOOP("Width of the statistics objects in points"), true},
    {Options::kStatFillStyleKey, NOOP("Fill Style - INTERNAL"), NOOP("Style for the statistics whisker plots."), true},
    {Options::kAutoZoomKey, NOOP("Auto Zoom"), NOOP("Check to auto zoom the overlay."), true},
    {Options::kProbabilityThresholdKey, NOOP("Significance Threshold - INTERNAL"),
     NOOP("Choose the probability threshold for correlation coefficient significance (e.g. 0.01)"), true},
    {Options::kCorrelationThresholdKey, NOOP("Correlation Threshold - INTERNAL"),
     NOOP("Choose the absolute correlation threshold for displaying correlations."), true},
    {Options::kShowCorrelationFilterKey, NOOP("Correlation Filter - INTERNAL"),
     NOOP("Choose the filter to apply to correlation stats if shown (see above). Param=solid, State=dash, SD=dot, "
          "mid-point of CDPs."),
     true},
    {Options::kCorrelationFontSizeKey, NOOP("Font Size - INTERNAL"),
     NOOP("Font size in point for the correlation coefficient numbers.  0=off"), true},
    {Options::kCorrelationOffsetKey, NOOP("Label Offset - INTERNAL"),
     NOOP("Offset in points between the CDP and the CC label."), true},
    {Options::kLabelColorModeKey, NOOP("Color Mode"),
     NOOP("Choose how the system will determine the color of the ribbon and stage colors."), true},
    {Options::kShowZonePercentsKey, NOOP("Show Stage Percents"),
     NOOP("Choose how the system will display the stage percents, if at all."), true},
    {Options::kZonePercentDecimalsKey, NOOP("Decimals for Percents"),
     NOOP("Choose the number of decimals for the stage percents (and sds)."), true},
    {Options::kEditAllPlotsKey, NOOP("Measurements"), NOOP("Choose measurements for the graph."), false},
};
#undef NOOP

void SetUpDescriptors()
{
    namespace r = zv::renderers;
    zv::ApplyKeyCaptions("QObject", kOptionTexts);
    r::SetIntLimits(Options::kLineWidthKey, 0, 10);
    r::SetRealLimits(Options::kDefaultWidthFactorKey, 0.01, 10, 2, false);
    r::SetRealLimits(Options::kFillTransparencyKey, 0, 100, 2, false);
    r::SetIntLimits(Options::kAnimationDelayKey, 0, 10);
    r::SetIntLimits(Options::kStateAnimationLineWidthKey, 0, 10);
    r::SetIntLimits(Options::kSmoothNumberOfPointsKey, 1, 15);
    r::SetIntLimits(Options::kSmoothMKey, 1, 4);
    r::SetRealLimits(Options::kProbabilityThresholdKey, 0.0001, 0.1, 4, true);
    r::SetRealLimits(Options::kCorrelationThresholdKey, 0, 1, 2, true);
    r::SetIntLimits(Options::kCorrelationFontSizeKey, 0, 20);
    r::SetRealLimits(Options::kCorrelationOffsetKey, 0, 40, 2, false);
    r::SetIntLimits(Options::kZonePercentDecimalsKey, 0, 6);
    r::SetChoices(Options::kShowDataTypeKey,
                  {QObject::tr("Model +/- SD"), QObject::tr("Mean +/- Obs SD"), QObject::tr("Medians +/- Obs SD"),
                   QObject::tr("High Low"), QObject::tr("High Low Branch")});
    r::SetChoices(Options::kLabelingTypeKey, {QObject::tr("Wire Labeling"), QObject::tr("Stage Labeling")});
    r::SetChoices(Options::kShowCDPsKey,
                  {QObject::tr("Don't Show CDPs"), QObject::tr("Show CDPs"), QObject::tr("Show CDPs and Y Stats"),
                   QObject::tr("Show CDPs and X Stats"), QObject::tr("Show CDPs and XY Stats"),
                   QObject::tr("Show CDPs and Correlation Stats")});
    r::SetChoices(Options::kShowCorrelationFilterKey,
                  {QObject::tr("Show Only Params"), QObject::tr("Show Only States"), QObject::tr("Show Only SDs"),
                   QObject::tr("Show Only Mixed"), QObject::tr("Show All Correlations")});
    r::SetChoices(Options::kLabelColorModeKey, {QObject::tr("Use Background"), QObject::tr("Use Complement of Background"),
                                                QObject::tr("Use Best Contrast")});
    r::SetChoices(Options::kShowZonePercentsKey,
                  {QObject::tr("Don't Show Stage Percents"), QObject::tr("Show Stage Event Percents"),
                   QObject::tr("Show Stage CDP Percents"), QObject::tr("Show Stage CDP Percents and SDs (if present)")});
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kStatLineWidthKey)) {
        QStringList widths;
        for (int i = 0; i <= 9; ++i)
            widths << QString::number(i);
        item->SetEditor(new CPropertyStringComboBoxEditor(widths, true, false));
    }
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Options::kEditAllPlotsKey)) {
        auto* editor = new CPropertyActionEditor(QObject::tr("Choose..."));
        editor->m_bCallHandlers = true;
        item->SetEditor(editor);
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

const QList<qint32>& CZV_OverlayAllPlots::OptionKeys()
{
    static const QList<qint32> keys = {
        kBackgroundBleedThroughKey, kEditAllPlotsKey, kAnimationDelayKey, kAutoZoomKey, kCorrelationFontSizeKey,
        kCorrelationOffsetKey, kCorrelationThresholdKey, kDefaultWidthFactorKey, kDropShadowColorKey, kDropShadowKey,
        kFillTransparencyKey, kLabelColorModeKey, kLabelFontKey, kLabelingTypeKey, kLineWidthKey, kOneAtATimeKey,
        kProbabilityThresholdKey, kShowAbbreviationKey, kShowAllTransitionsKey, kShowCDPsKey,
        kShowCorrelationFilterKey, kShowDataTypeKey, kShowZoneBoundariesKey, kShowZonePercentsKey, kShowZonesKey,
        kSmoothDataKey, kSmoothLabelKey, kStatFillStyleKey, kStatLineWidthKey, kZonePercentDecimalsKey,
        kSmoothNumberOfPointsKey, kStateAnimationColorKey, kStateAnimationLineStyleKey, kStateAnimationLineWidthKey,
        kShowEnabledParametersOnlyKey, kShowStateAnimationKey, kSmoothMKey};
    return keys;
}

CZV_OverlayAllPlots::CZV_OverlayAllPlots() : CAllPlots(QStringLiteral("ZV_OverlayAllPlots"), QString())
{
    InitProperties();
}

CZV_OverlayAllPlots::CZV_OverlayAllPlots(const QString& name, const QString& description) : CAllPlots(name, description)
{
    InitProperties();
}

CZV_OverlayAllPlots::~CZV_OverlayAllPlots() = default;

void CZV_OverlayAllPlots::InitProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto group = [this](const QString& title, std::initializer_list<qint32> keys) {
        zv::renderers::AddHeading(this, title);
        for (const qint32 key : keys)
            AddProperty(key, 1, 0);
    };
    group(tr("Measurements"), {kEditAllPlotsKey});
    group(tr("Labeling"), {kLabelingTypeKey, kLabelColorModeKey, kDefaultWidthFactorKey, kLabelFontKey});
    group(tr("Ribbons"), {kShowDataTypeKey, kShowEnabledParametersOnlyKey, kFillTransparencyKey, kDropShadowKey,
                          kShowZonesKey, kShowZoneBoundariesKey, kAutoZoomKey});
    group(tr("Statistics"), {kShowZonePercentsKey, kZonePercentDecimalsKey});
    group(tr("Animation"), {kAnimationDelayKey, kOneAtATimeKey});
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Name"));
    AddShownProperty(CZV_PlotParamGraphOverlay::kEnableKey, 1, 1, tr("Show"));
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetStringProperty(kUserNameKey, tr("General"), kNotifyWhenKeyNotifies);
}

CZV_CellType* CZV_OverlayAllPlots::GetLinkedCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CZV_OverlayAllPlots::SetLinkedCellType(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

CGraphWidget* CZV_OverlayAllPlots::GetGraph() const
{
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        return graph;
    // Before its links the set finds its graph through the plots canvas.
    CPlotsWidget* canvas = GetPlotsWidget();
    return canvas ? dynamic_cast<CGraphWidget*>(canvas->parentWidget()) : nullptr;
}

int CZV_OverlayAllPlots::GetSmoothingWindow() const
{
    const CZV_CellType* cellType = GetLinkedCellType();
    if (!cellType)
        return 6;
    return zv::overlay::SmoothingWindow(GetIntProperty(kSmoothNumberOfPointsKey),
                                        cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
}

QList<CZV_CellTypeZone*> CZV_OverlayAllPlots::Stages() const
{
    QList<CZV_CellTypeZone*> stages;
    const CZV_CellType* cellType = GetLinkedCellType();
    const CZV_AllCellTypeZones* zones = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!zones)
        return stages;
    for (qint32 i = 0; i < zones->GetChildCount(); ++i)
        if (CZV_CellTypeZone* zone = zones->GetZoneAt(i))
            stages << zone;
    return stages;
}

void CZV_OverlayAllPlots::WriteLabel(int row, int column, double centre, double edge)
{
    if (row < 0 || column < 0 || row >= m_centres.GetRows() || column >= m_centres.GetCols() ||
        row >= m_edges.GetRows() || column >= m_edges.GetCols())
        return;
    m_centres[row][column] = centre;
    m_edges[row][column] = edge;
}

void CZV_OverlayAllPlots::WidenExtent(double state, double upper, double lower)
{
    if (IsExtentEmpty()) {
        m_extentX = state;
        m_extentY = upper;
        m_extentWidth = 1e-9;
        m_extentHeight = std::min(lower - upper, -1e-9);
        return;
    }
    const double bottom = ExtentBottom();
    if (upper > m_extentY) {
        m_extentY = upper;
        m_extentHeight = bottom - upper;
    }
    if (lower < ExtentBottom())
        m_extentHeight = lower - m_extentY;
}

void CZV_OverlayAllPlots::PrepareAllPlots()
{
    ClearExtent();
    CAllPlots::PrepareAllPlots();
}

void CZV_OverlayAllPlots::FinishAllPlots()
{
    CAllPlots::FinishAllPlots();
    if (GetIntProperty(kShowCDPsKey) == 5)
        CollectCorrelations();
    AutoZoom();
}

double CZV_OverlayAllPlots::LabelLineHeight() const
{
    QFont font = GetFontProperty(kLabelFontKey);
    font.setPixelSize(std::max(1, int(font.pointSizeF() * 1000.0 / 72.0)));
    return QFontMetricsF(font).height();
}

bool CZV_OverlayAllPlots::AutoZoomArea(QRect& area) const
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || IsExtentEmpty())
        return false;
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    bool ok = false;
    if (x && y) {
        double allowance = 0.0;
        if (GetBoolProperty(kShowZonesKey))
            allowance = LabelLineHeight() * (GetIntProperty(kShowZonePercentsKey) > 0 ? 2 : 1);
        // Screen units (the transforms' first scale range); the allowance is in drawing units.
        int left = int(std::lround(x->LinearToScale(0.0)));
        int right = int(std::lround(x->LinearToScale(100.0)));
        int bottom = int(std::lround(y->TransformedToScale(ExtentBottom())));
        int top = int(std::lround(y->Scale2ToScale(y->TransformedToScale2(ExtentTop()) - allowance)));
        if (left >= right)
            right = left + 1;
        if (top >= bottom)
            bottom = top + 1;
        area = QRect(QPoint(left, top), QPoint(right, bottom));
        ok = true;
    }
    if (x)
        canvas->GetXTransform().ReleaseTransformation();
    if (y)
        canvas->GetYTransform().ReleaseTransformation();
    return ok;
}

void CZV_OverlayAllPlots::AutoZoom()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || canvas->width() <= 0 || canvas->height() <= 0 || !GetBoolProperty(kAutoZoomKey) || IsExtentEmpty())
        return;
    if (!canvas->isVisible()) {
        m_autoZoomPending = true;
        return;
    }
    m_autoZoomPending = false;
    m_extentX = 0.0;
    m_extentWidth = 100.0;
    QRect area;
    if (AutoZoomArea(area))
        canvas->ZoomToArea(area);
}

void CZV_OverlayAllPlots::RunPendingAutoZoom()
{
    if (m_autoZoomPending)
        AutoZoom();
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_OverlayAllPlots::CreateAllCommunications()
{
    if (!HasFlaggedAncestor() && GetTopOwner()) {
        CDataTransfer packet;
        if (SendRequest(kCellTypeRequest, &packet))
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    }
    m_palette.Set(GetColorPalette());
    if (GetRoot() && !CArchive::IsArchiveActive()) {
        auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration());
        CConfigurationSection* graphics = configuration ? configuration->GetSection(QStringLiteral("Graphics")) : nullptr;
        if (graphics)
            for (const qint32 key : {kShowXGridLinesKey, kAutoZoomKey})
                graphics->AddSubsectionPreference(key, this, QStringLiteral("Overlays"), 1, QString(), QString(), false,
                                                  QString());
    }
    CAllPlots::CreateAllCommunications();
}

void CZV_OverlayAllPlots::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!key || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 id = key->toInt();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (id == kBackgroundBleedThroughKey && canvas)
        canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey,
                                !GetBoolProperty(kBackgroundBleedThroughKey), kNotifyWhenKeyNotifies);
    if (id == kAutoZoomKey && !GetBoolProperty(kAutoZoomKey) && canvas)
        canvas->ResetZoom();
    if (CArchive::IsArchiveActive() || id == kOpenBackgroundImagePathKey)
        return;
    if (CGraphWidget* graph = GetGraph()) {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
}

void CZV_OverlayAllPlots::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditAllPlotsKey)
        Edit(true, nullptr);
    else
        CAllPlots::OnActionProperty(propertyId);
}

void CZV_OverlayAllPlots::OnChildrenSerialized(CArchive& archive)
{
    CAllPlots::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        SetStringProperty(kUserNameKey, tr("General"), kNotifyWhenKeyNotifies);
}

void CZV_OverlayAllPlots::SetupEditor(CEditSmart* editor)
{
    CAllPlots::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(0);
}

QString CZV_OverlayAllPlots::GetDescription()
{
    return tr("This set of properties appears on the General tab in the dialog used            for editing a "
              "Parameter Overlay Plot. You can view and edit these properties            by double-clicking a "
              "Parameter Overlay plot, or right-clicking a Parameter Overlay            plot and choosing Edit "
              "Graphics.<br><br>            Select the General tab to view these properties.");
}

quint16 CZV_OverlayAllPlots::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_OverlayAllPlots::GetClassIcon()
{
    return zv::ClassIcon<CZV_OverlayAllPlots>();
}

QString CZV_OverlayAllPlots::GetSourceFileName()
{
    return QStringLiteral("ZV_OverlayAllPlots");
}
