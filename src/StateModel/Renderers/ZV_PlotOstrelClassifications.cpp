// The map's group classifications: registration, option keys and page, the colour grid of the
// library's points and its paint.

#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Renderers/ContourLevels.h"
#include "StateModel/Renderers/MapLayerLinks.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotOstrelClassifications, CPlot);

using Classes = CZV_PlotOstrelClassifications;
ZV_REGISTER_PROPERTY_KEY(Classes::kEnableClassSystemKey, "PlotEnableClassSystem", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Classes::kGroupClassModeKey, "PlotGroupClassMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Classes::kGroupTransparencyKey, "PlotGroupTransparency", PropertyType::Integer, 50);

namespace {

constexpr qint64 kManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartOstrelManager"));
constexpr int kGridSize = 100;

const zv::KeyCaption kKeyTexts[] = {
    {Classes::kEnableClassSystemKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable the group classification system."), true},
    {Classes::kGroupClassModeKey, QT_TRANSLATE_NOOP("QObject", "Group Classification mode"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired classification mode."), true},
    {Classes::kGroupTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired level of transparency."), true},
};

// The width of the displayed range of a transform on its transformed scale.
double DisplayedWidth(CSmartTransform& transform)
{
    CTransformation* t = transform.AcquireTransformation();
    if (!t)
        return 0;
    const double width = std::fabs(t->Transform(transform.GetDoubleProperty(CSmartTransform::kHighLinearRangeKey)) -
                                   t->Transform(transform.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey)));
    transform.ReleaseTransformation();
    return width;
}

// Adds the first two columns of every row of the points (linear map coordinates) in the colour.
void AddPoints(CBivariateSmoothing& grid, const CArray2D<float>& points, QRgb colour, const CTransformation& x,
               const CTransformation& y)
{
    if (points.GetCols() < 2)
        return;
    for (qint32 r = 0; r < points.GetRows(); ++r) {
        const double sx = x.LinearToScale3(points.At(r, 0));
        const double sy = y.LinearToScale3(points.At(r, 1));
        // Truncated toward zero; the grid ignores cells outside it.
        if (std::isfinite(sx) && std::isfinite(sy) && std::fabs(sx) < 1e9 && std::fabs(sy) < 1e9)
            grid.AddEventColor(int(sx), int(sy), colour);
    }
}

}  // namespace

namespace zv::groupclasses {

double KernelWidth(double widthX, double widthY)
{
    return std::clamp(6.0 - std::min(widthX, widthY) * 4.0 / 200.0, 2.0, 6.0);
}

QImage OccupiedCells(const CBivariateSmoothing& grid)
{
    const QImage* rendered = grid.GetImage();
    if (!rendered)
        return QImage();
    QImage image = rendered->convertToFormat(QImage::Format_ARGB32);
    const CArray2D<double>& counts = grid.GetInput();
    for (int r = 0; r < image.height() && r < counts.GetRows(); ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < image.width() && c < counts.GetCols(); ++c)
            if (!(counts.At(r, c) > 0))
                line[c] = 0;
    }
    return image;
}

}  // namespace zv::groupclasses

CZV_PlotOstrelClassifications::CZV_PlotOstrelClassifications()
{
    InitClassificationProperties();
}

CZV_PlotOstrelClassifications::CZV_PlotOstrelClassifications(const QString& name, const QString& description)
    : CPlot(name, description)
{
    InitClassificationProperties();
}

CZV_PlotOstrelClassifications::~CZV_PlotOstrelClassifications()
{
    m_grid.FreeGrid();
}

void CZV_PlotOstrelClassifications::InitClassificationProperties()
{
    static CFirstConstruction described;
    described.Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kGroupClassModeKey, {QObject::tr("Show All Files"), QObject::tr("Show All Groups")});
        zv::renderers::SetIntLimits(kGroupTransparencyKey, 0, 100);
    });

    ClearProperties();
    AddProperty(kEnableClassSystemKey, 1, 0);
    AddProperty(kGroupClassModeKey, 1, 0);
}

CSmartOstrelManager* CZV_PlotOstrelClassifications::GetManager() const
{
    return dynamic_cast<CSmartOstrelManager*>(m_manager.Get());
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotOstrelClassifications::PrepareData()
{
    m_prepared = false;
    const auto* graph = dynamic_cast<const CGraphWidget*>(GetGraphWidget());
    if (!GetBoolProperty(kEnableClassSystemKey) || !graph || graph->IsInOptimizationMode())
        return;
    CSmartOstrelManager* manager = GetManager();
    if (!manager) {
        CUtils::DebugPrintf("\nCZV_PlotOstrelClassifications::InitPlot: No Ostrel Manager");
        return;
    }
    if (manager->MappedData.GetRows() < 1 || manager->MappedData.GetRows() != manager->InputData.GetRows())
        return;
    m_grid.FreeGrid();
    m_overlay = QImage();
    m_grid.SetGridSize(kGridSize, kGridSize);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const double sd = zv::groupclasses::KernelWidth(DisplayedWidth(canvas->GetXTransform()),
                                                    DisplayedWidth(canvas->GetYTransform()));
    m_grid.SetMode(CBivariateSmoothing::ColorMode);
    m_grid.SetGridSize(kGridSize, kGridSize);
    m_grid.SetXStandardDeviation(sd);
    m_grid.SetYStandardDeviation(sd);
    m_grid.SetXCutOff(5.0);
    m_grid.SetYCutOff(5.0);
    // Each cell shows the mean colour of its own points.
    m_grid.SetSmoothColors(false);
    SetScaleRange3(canvas->GetXTransform(), 0, 100);
    SetScaleRange3(canvas->GetYTransform(), 0, 100);
    m_prepared = true;
}

void CZV_PlotOstrelClassifications::AccumulateEvents()
{
    CSmartOstrelManager* manager = GetManager();
    if (!m_prepared || !manager)
        return;
    const qint32 mode = GetIntProperty(kGroupClassModeKey);
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    if (mode == kShowAllFiles)
        AddPoints(m_grid, manager->MappedData, manager->GetUIntProperty(CSmartOstrelManager::kFileColorKey),
                  *transforms.x, *transforms.y);
    if (CAllSmartOstrelFiles* files = manager->GetAllFiles())
        for (const CSmartOstrelFile* file : files->GetFiles()) {
            const QRgb colour = file->GetUIntProperty(mode == kShowAllFiles ? CSmartOstrelFile::kFileColorKey
                                                                            : CSmartOstrelFile::kGroupColorKey);
            AddPoints(m_grid, file->MappedData, colour, *transforms.x, *transforms.y);
        }
}

void CZV_PlotOstrelClassifications::FinishData()
{
    if (!m_prepared)
        return;
    m_grid.Smooth();
    // Row 0 of the grid is the bottom of the map: the image is kept mirrored, top row first.
    m_overlay = zv::groupclasses::OccupiedCells(m_grid).mirrored(false, true);
}

void CZV_PlotOstrelClassifications::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableClassSystemKey) || !m_prepared || !GetManager() || !canvas ||
        !zv::maplayers::MapGraph(this) || !m_grid.GetImage() || m_overlay.isNull())
        return;
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    if (!(dpiX > 0) || !(dpiY > 0))
        return;
    painter->save();
    painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    painter->drawImage(QRectF(0, 0, canvas->width() - 1, canvas->height() - 1), m_overlay);
    painter->restore();
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_PlotOstrelClassifications::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!key || (control && control->toInt() == 4))
        return;
    const qint32 id = key->toInt();
    if ((id == kEnableClassSystemKey || id == kGroupClassModeKey || id == kGroupTransparencyKey) &&
        GetBoolProperty(kEnableClassSystemKey)) {
        PrepareData();
        AccumulateEvents();
        FinishData();
    }
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        graph->RefreshGraph();
}

void CZV_PlotOstrelClassifications::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        CDataTransfer request;
        CSmartOstrelManager* manager = nullptr;
        if (SendRequest(kManagerRequest, &request))
            if (const QVariant* address = request.GetArg(QStringLiteral("Ostrel Manager Address")))
                manager = ::FindLiveObject<CSmartOstrelManager>(*address);
        m_manager.Set(manager);
    }
    CPlot::CreateAllCommunications();
}

void CZV_PlotOstrelClassifications::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CPlot::ConvertPropertiesFromVersion(storedVersion);
    SetStringProperty(kUserNameKey, QObject::tr("Groups"), kSilent);
}

QString CZV_PlotOstrelClassifications::GetDescription()
{
    return QObject::tr("Responsible for drawing the Ostrel' classifications.");
}

QPixmap CZV_PlotOstrelClassifications::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotOstrelClassifications>();
}

QString CZV_PlotOstrelClassifications::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotOstrelClassifications");
}
