// The plot container: registration, keys, construction, the refusal of children that are no
// plots, the passes, the background and grid layers, links and option changes.  The background
// image, its actions and its stored form: CAllPlotsImage.cpp.

#include "Graphics/Graphs/CAllPlots.h"

#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/DragObjects/IAxisPainterSource.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CAllPlots::kPlotsBackgroundColorKey, "PlotsBackgroundColor", PropertyType::Colour, 0xFFFFFFFFu);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kShowXGridLinesKey, "ShowXGridLines", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kShowYGridLinesKey, "ShowYGridLines", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kGridLineWidthKey, "GridLineWidth", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kGridLineStyleKey, "GridLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kGridColorKey, "GridColor", PropertyType::Colour, 0xFFBEBEBEu);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kGridOnTopKey, "GridOnTop", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kBackgroundImageTransparencyKey, "BackgroundImageTransparency", PropertyType::Real,
                         70.0);
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kOpenBackgroundImagePathKey, "OpenBackgroundImagePath", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kOpenBackgroundImageKey, "OpenBackgroundImage", PropertyType::Text,
                         QStringLiteral("Open"));
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kClearBackgroundImageKey, "ClearBackgroundImage", PropertyType::Text,
                         QStringLiteral("Clear"));
ZV_REGISTER_PROPERTY_KEY(CAllPlots::kBackgroundImageDataKey, "BackgroundImageData", PropertyType::ByteArray,
                         QByteArray());

ZV_REGISTER_CLASS(CAllPlots, CSmartObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CAllPlots::kPlotsBackgroundColorKey, QT_TRANSLATE_NOOP("CAllPlots", "Background Color"),
     QT_TRANSLATE_NOOP("CAllPlots", "Set color for the background of all plots"), true},
    {CAllPlots::kShowXGridLinesKey, QT_TRANSLATE_NOOP("CAllPlots", "X Grid Lines"),
     QT_TRANSLATE_NOOP("CAllPlots", "Check to show the X grid lines."), true},
    {CAllPlots::kShowYGridLinesKey, QT_TRANSLATE_NOOP("CAllPlots", "Y Grid Lines"),
     QT_TRANSLATE_NOOP("CAllPlots", "Check to show the Y grid lines."), true},
    {CAllPlots::kGridLineWidthKey, QT_TRANSLATE_NOOP("CAllPlots", "Grid Line Width"),
     QT_TRANSLATE_NOOP("CAllPlots", "Grid line width in points."), true},
    {CAllPlots::kGridLineStyleKey, QT_TRANSLATE_NOOP("CAllPlots", "Grid Line Style"),
     QT_TRANSLATE_NOOP("CAllPlots", "Grid line style."), true},
    {CAllPlots::kGridColorKey, QT_TRANSLATE_NOOP("CAllPlots", "Grid Color"),
     QT_TRANSLATE_NOOP("CAllPlots", "Set the color of the grids"), true},
    {CAllPlots::kGridOnTopKey, QT_TRANSLATE_NOOP("CAllPlots", "Grids On Top"),
     QT_TRANSLATE_NOOP("CAllPlots", "Check to draw grid on top of plots."), true},
    {CAllPlots::kBackgroundImageTransparencyKey, QT_TRANSLATE_NOOP("CAllPlots", "Image Transparency"),
     QT_TRANSLATE_NOOP("CAllPlots", "Enter the transparency for the background image (e.g. 70%)."), true},
    {CAllPlots::kOpenBackgroundImagePathKey, QT_TRANSLATE_NOOP("CAllPlots", "Image Path"),
     QT_TRANSLATE_NOOP("CAllPlots", "Enter the default pathway to the image."), true},
    {CAllPlots::kOpenBackgroundImageKey, QT_TRANSLATE_NOOP("CAllPlots", "Open Image..."),
     QT_TRANSLATE_NOOP("CAllPlots", "Click to open the image from disk."), true},
    {CAllPlots::kClearBackgroundImageKey, QT_TRANSLATE_NOOP("CAllPlots", "Clear Image..."),
     QT_TRANSLATE_NOOP("CAllPlots", "Click to clear the image from disk."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAllPlots", kKeyTexts);
    if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(CAllPlots::kGridLineWidthKey))
        width->SetValidator(new CIntValidator(0, 10));
    if (CPropertyRegisterItem* image =
            CPropertyManager::FindPropertyDescriptor(CAllPlots::kBackgroundImageTransparencyKey))
        image->SetValidator(new CDoubleValidator(0, 100, 2));
    for (qint32 key : {CAllPlots::kOpenBackgroundImageKey, CAllPlots::kClearBackgroundImageKey}) {
        if (CPropertyRegisterItem* button = CPropertyManager::FindPropertyDescriptor(key)) {
            auto* editor = new CPropertyActionEditor(CAllPlots::tr(key == CAllPlots::kOpenBackgroundImageKey
                                                                        ? "Open Image..."
                                                                        : "Clear Image..."));
            editor->m_bCallHandlers = true;
            button->SetEditor(editor);
        }
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The four ends of the data area in the second scale ranges of the canvas's transforms.
struct DataArea
{
    double xl, xh, yl, yh;
};

DataArea AreaOf(CPlotsWidget* canvas)
{
    const CSmartTransform& x = canvas->GetXTransform();
    const CSmartTransform& y = canvas->GetYTransform();
    return {x.GetDoubleProperty(CSmartTransform::kLowScaleRange2Key),
            x.GetDoubleProperty(CSmartTransform::kHighScaleRange2Key),
            y.GetDoubleProperty(CSmartTransform::kLowScaleRange2Key),
            y.GetDoubleProperty(CSmartTransform::kHighScaleRange2Key)};
}

QColor Opaque(quint32 argb)
{
    return QColor::fromRgb(QRgb(argb | 0xFF000000u));
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CAllPlots::CAllPlots()
{
    SetUp();
}

CAllPlots::CAllPlots(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CAllPlots::~CAllPlots() = default;

void CAllPlots::SetUp()
{
    InitProperties();
    SetIntProperty(kUserDeletableKey, 0, kSilent);
    SetStringProperty(kUserNameKey, tr("General"), kSilent);
    m_canvas = nullptr;
    m_graph = nullptr;
    m_backgroundImage.reset();
}

void CAllPlots::InitProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    AddNamedProperty(tr("Background, Grids, and Colors"), QColor(Qt::gray), QColor());
    for (qint32 key : {kPlotsBackgroundColorKey, kShowXGridLinesKey, kShowYGridLinesKey, kGridLineWidthKey,
                       kGridLineStyleKey, kGridColorKey, kGridOnTopKey})
        AddProperty(key, 1, 0);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Name"));
}

// --- Children -------------------------------------------------------------------------------------

bool CAllPlots::CanAddChild(CDumbObject* candidate)
{
    return IsKindOf(candidate, CPlot::s_classId) && dynamic_cast<CPlot*>(candidate);
}

void CAllPlots::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CSmartObject::OnBeforeAddChild(child, before, noCreateChildren);
    if (!child || CanAddChild(child))
        return;
    // Only plots are drawn here: anything else (a crafted or damaged document) is refused, and a
    // refusing hook deletes the object, as AddChild's callers expect.
    LogNameValue(QStringLiteral("Object refused by the plot container"), child->GetClassName(), kLogBasic);
    delete child;
}

CPlot* CAllPlots::GetPlotAt(qint32 index) const
{
    // Every pass of every refresh walks the plots: the cast across the plot's two bases is made
    // again only for a child that is not the one of the same type found at that index last time.
    CDumbObject* child = GetChildAt(index);
    if (!child || index < 0)
        return nullptr;
    if (size_t(index) >= m_plotsAt.size())
        m_plotsAt.resize(size_t(index) + 1);
    PlotAt& at = m_plotsAt[size_t(index)];
    const std::type_info* type = &typeid(*child);
    if (at.child != child || at.type != type)
        at = {child, type, dynamic_cast<CPlot*>(child)};
    return at.plot;
}

template <class Step>
void CAllPlots::ForEachPlot(Step step)
{
    // A step may add or remove plots: the count is read again before every one.
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CPlot* plot = GetPlotAt(i))
            step(plot);
    }
}

// --- Passes ---------------------------------------------------------------------------------------

void CAllPlots::PrepareAllPlots()
{
    ForEachPlot([](CPlot* plot) { plot->PrepareData(); });
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    ForEachPlot([canvas](CPlot* plot) {
        plot->CopyAxisTransform(true, &canvas->GetXTransform());
        plot->CopyAxisTransform(false, &canvas->GetYTransform());
    });
}

void CAllPlots::AccumulateAllPlots()
{
    ForEachPlot([](CPlot* plot) { plot->AccumulateEvents(); });
}

void CAllPlots::FinishAllPlots()
{
    ForEachPlot([](CPlot* plot) { plot->FinishData(); });
}

void CAllPlots::EnterOptimizationMode()
{
    ForEachPlot([](CPlot* plot) { plot->EnterOptimizationMode(); });
}

void CAllPlots::LeaveOptimizationMode()
{
    ForEachPlot([](CPlot* plot) { plot->LeaveOptimizationMode(); });
}

void CAllPlots::OnCanvasResized(const QRectF& /*oldRect*/, const QRectF& /*newRect*/) {}

void CAllPlots::SetPlotAxisTransforms(CSmartTransform* x, CSmartTransform* y)
{
    ForEachPlot([x, y](CPlot* plot) {
        if (x)
            plot->CopyAxisTransform(true, x);
        if (y)
            plot->CopyAxisTransform(false, y);
    });
}

// --- Layers ---------------------------------------------------------------------------------------

void CAllPlots::PaintBackground(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || !painter)
        return;
    const DataArea area = AreaOf(canvas);
    painter->fillRect(QRectF(area.xl, area.yh, area.xh, area.yl), Opaque(GetUIntProperty(kPlotsBackgroundColorKey)));
    if (!GetBoolProperty(kGridOnTopKey))
        DrawGrid(painter);
}

void CAllPlots::PaintForeground(QPainter* painter)
{
    if (painter && GetBoolProperty(kGridOnTopKey))
        DrawGrid(painter);
}

void CAllPlots::PaintLast(QPainter* /*painter*/) {}

int CAllPlots::GridPenWidth(int points)
{
    return int(double(points) * 1000.0 / 72.0);
}

void CAllPlots::DrawGrid(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || !painter)
        return;
    const QPen saved = painter->pen();
    QPen pen(Opaque(GetUIntProperty(kGridColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kGridLineStyleKey)));
    pen.setWidth(GridPenWidth(GetIntProperty(kGridLineWidthKey)));
    painter->setPen(pen);
    const DataArea a = AreaOf(canvas);
    painter->drawLine(QPointF(a.xh, a.yl), QPointF(a.xh, a.yh));
    painter->drawLine(QPointF(a.xl, a.yh), QPointF(a.xh, a.yh));

    // A grid line lies on the pixel of its major tick: the axis spans the canvas's pixels from the
    // first to the last (width - 1, height - 1 steps) and rounds each tick to a whole pixel, while
    // the data area runs over the whole width and height; a line at the tick's exact value would
    // drift up to a pixel off the tick and blur over two.  The line is drawn through the middle of
    // that pixel, in the data area's units.
    const int pixelsX = std::max(canvas->width(), 1);
    const int pixelsY = std::max(canvas->height(), 1);
    const double unitX = (a.xh - a.xl) / pixelsX;
    const double unitY = (a.yl - a.yh) / pixelsY;
    const auto lines = [&](bool x) {
        const CDrawAxis* axis = GetGridAxis(x);
        if (!axis)
            return;
        for (const CAxisTick* tick : axis->Ticks()) {
            if (!tick || !tick->major)
                continue;
            if (x) {
                const int pixel = CDrawAxis::TickOffset(pixelsX - 1, tick->position);
                if (pixel > 0 && pixel < pixelsX - 1) {
                    const double u = a.xl + (pixel + 0.5) * unitX;
                    painter->drawLine(QPointF(u, a.yl), QPointF(u, a.yh));
                }
            } else {
                const int pixel = (pixelsY - 1) + CDrawAxis::TickOffset(-(pixelsY - 1), tick->position);
                if (pixel > 0 && pixel < pixelsY - 1) {
                    const double u = a.yh + (pixel + 0.5) * unitY;
                    painter->drawLine(QPointF(a.xl, u), QPointF(a.xh, u));
                }
            }
        }
    };
    // A hairline through the middle of its pixel covers that pixel alone, antialiased or not;
    // without antialiasing it is filled as one span instead of pixel by pixel.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    if (pen.widthF() == 0)
        painter->setRenderHint(QPainter::Antialiasing, false);
    if (GetBoolProperty(kShowXGridLinesKey))
        lines(true);
    if (GetBoolProperty(kShowYGridLinesKey))
        lines(false);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    painter->setPen(saved);
}

// --- Links ----------------------------------------------------------------------------------------

CPlotsWidget* CAllPlots::GetPlotsWidget() const
{
    return IsLiveObject(m_canvas) ? m_canvas : nullptr;
}

CSmartObject* CAllPlots::GetGraphWidget() const
{
    return IsLiveObject(m_graph) ? m_graph : nullptr;
}

const CDrawAxis* CAllPlots::GetGridAxis(bool x) const
{
    CSmartObject* graph = GetGraphWidget();
    if (!graph)
        return nullptr;
    auto* area = zv::graphs::RequestObject<CDumbObject>(*graph, x ? zv::graphs::X_AXIS_REQUEST : zv::graphs::Y_AXIS_REQUEST,
                                                       x ? zv::graphs::XAxisAreaEntry() : zv::graphs::YAxisAreaEntry(),
                                                       nullptr);
    const auto* source = dynamic_cast<const IAxisPainterSource*>(area);
    return source ? source->GetAxisPainter() : nullptr;
}

void CAllPlots::CreateAllCommunications()
{
    if (GetParentObject()) {
        using namespace zv::graphs;
        m_canvas = RequestObject(*this, CCanvasWidget::CANVAS_REQUEST, CanvasWidgetEntry(), m_canvas);
        m_graph = RequestObject(*this, GRAPH_REQUEST, GraphWidgetEntry(), m_graph);
    }
    if (!GetRoot())
        return;
    if (!CArchive::IsArchiveActive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString section = QStringLiteral("Graphics");
            for (qint32 key : {kPlotsBackgroundColorKey, kShowXGridLinesKey, kShowYGridLinesKey, kGridLineWidthKey,
                               kGridLineStyleKey, kGridColorKey})
                configuration->AddPreference(key, this, section, 1, QString(), QString(), false, QString());
        }
    }
    CPropertyManager::CreateAllCommunications();
}

void CAllPlots::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    // Values applied from the preferences or read from a file (notify control 4) repaint nothing.
    if (!zv::canvas::ReadPropertyChange(packet))
        return;
    // Every option change repaints the plots from a rebuilt cache.
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->InvalidatePlots();
}

void CAllPlots::ReservedHook47(bool flag)
{
    ExchangeSettings(false, QString());
    CSmartObject::ReservedHook47(flag);
}

QString CAllPlots::GetDescription()
{
    return tr("The set of properties appears on the \"General\" tab in the dialog are for editing a 1P or 2P "
              "histogram. ");
}

void CAllPlots::SetupTabEditor(CTabEditProperties* editor)
{
    CSmartObject::SetupTabEditor(editor);
    if (auto* dialog = dynamic_cast<QWidget*>(editor))
        dialog->setWindowTitle(tr("Edit Graphic Options"));
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CAllPlots::GetClassVersion() const
{
    return 0;
}

QPixmap CAllPlots::GetClassIcon()
{
    return zv::ClassIcon<CAllPlots>();
}

QString CAllPlots::GetSourceFileName()
{
    return QStringLiteral("AllPlots");
}
