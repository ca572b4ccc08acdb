// The probability surface: its keys, the grid of the finish pass, the coloured and resampled
// picture of the paint, and the inclusion probability the event dots ask for.

#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotCTParamSurface, CZV_ParamPlot);

using Surface = CZV_PlotCTParamSurface;
ZV_REGISTER_PROPERTY_KEY(Surface::kEnableSurfaceKey, "PlotEnableSurface", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Surface::kSurfaceProbColorKey, "PlotSurfaceProbColor", PropertyType::Colour, 0xFFFFFFFFu);
ZV_REGISTER_PROPERTY_KEY(Surface::kSurfaceModeKey, "PlotSurfaceMode", PropertyType::Choice, 0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Surface::kEnableSurfaceKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing the surface calculation."), true},
    {Surface::kSurfaceProbColorKey, QT_TRANSLATE_NOOP("QObject", "Mixing Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the color to mix with the stage color to show cumulative probability."), true},
    {Surface::kSurfaceModeKey, QT_TRANSLATE_NOOP("QObject", "Surface Mode"),
     QT_TRANSLATE_NOOP("QObject", "Choose what probability surface to use."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotCTParamSurface::CZV_PlotCTParamSurface()
{
    InitSurfaceProperties();
}

CZV_PlotCTParamSurface::CZV_PlotCTParamSurface(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitSurfaceProperties();
}

CZV_PlotCTParamSurface::~CZV_PlotCTParamSurface() = default;

void CZV_PlotCTParamSurface::InitSurfaceProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kSurfaceModeKey, {QObject::tr("Smoothed Frequency"), QObject::tr("Model Probability")});
    });
    ClearProperties();
    AddProperty(kEnableSurfaceKey, 1, 0);
    AddProperty(kSurfaceProbColorKey, 1, 0);
    AddProperty(kSurfaceModeKey, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

double CZV_PlotCTParamSurface::GridValue(qint32 bin, qint32 state) const
{
    if (bin < 0 || bin >= m_bins || state < 0 || state >= m_states || m_grid.empty())
        return 0;
    return m_grid[size_t(bin) * size_t(m_states) + size_t(state)];
}

double CZV_PlotCTParamSurface::GetInclusionProbability(qint32 state, double value) const
{
    if (m_states <= 0 || m_bins <= 0 || m_grid.empty())
        return 0;
    const qint32 bin = std::clamp(qint32(std::trunc(value)) + m_negativeOffset, 0, m_bins - 1);
    const qint32 s = std::clamp(state, 0, m_states - 1);
    const int level = zv::surface::LevelOf(GridValue(bin, s), m_maxProbability);
    return 1.0 - m_cumulative[size_t(level)];
}

// --- Finish pass ----------------------------------------------------------------------------------

void CZV_PlotCTParamSurface::FinishData()
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!cellType || cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) <= 0 || !cellType->GetTable() ||
        cellType->GetProfiles().isEmpty() || !profile)
        return;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 surfaceGroup = profile->GetSmoothSurfaceColumn();
    const qint32 mode = GetIntProperty(kSurfaceModeKey);
    const bool modelTables = profile->GetTableBins() > 0 && profile->GetTableStates() > 0;
    if (!distributions || surfaceGroup < 0 || (mode == kModelProbability && !modelTables))
        return;
    quint8*** rows = distributions->LockData();
    if (!rows)
        return;
    m_negativeOffset = profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey);
    m_states = std::max(cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 0);
    m_bins = std::max(profile->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey), 0);
    m_image = QImage(std::max(m_states, 1), std::max(m_bins, 1), QImage::Format_ARGB32);
    m_grid.assign(size_t(m_states) * size_t(m_bins), 0.0);
    const qint32 tableRows = std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows());
    for (qint32 i = 0; i < m_states; ++i) {
        const quint8* surfaceRow = i < tableRows ? rows[i][surfaceGroup] : nullptr;
        for (qint32 j = 0; j < m_bins; ++j) {
            double value = 0;
            if (mode == kModelProbability) {
                if (j < profile->GetTableBins() && i < profile->GetTableStates())
                    value = profile->ProbabilityRow(j)[i] * profile->GetBinMaximum(j);
            } else if (surfaceRow) {
                value = reinterpret_cast<const double*>(surfaceRow)[j];
            }
            m_grid[size_t(j) * size_t(m_states) + size_t(i)] = value;
        }
    }
    distributions->UnlockData();
    m_maxProbability = zv::surface::Normalize(m_grid);
    m_cumulative = zv::surface::BuildCumulativeTable(m_grid, m_maxProbability);
    m_ready = true;
}

// --- Paint ----------------------------------------------------------------------------------------

bool CZV_PlotCTParamSurface::ColourGrid()
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!table || m_image.isNull())
        return false;
    quint8*** rows = table->LockData();
    if (!rows)
        return false;
    const qint32 stageGroup = CZV_CellTypeTable::kZoneIndices;
    const qint32 tableRows = std::min(table->GetAllocatedRows(), table->GetCurrentRows());
    const quint32 mix = GetUIntProperty(kSurfaceProbColorKey);
    m_image.fill(0);
    // The image is ARGB32 (FinishData makes it so), whose pixels take the colours as they are.
    uchar* bits = m_image.bits();
    const qsizetype bytesPerLine = m_image.bytesPerLine();
    // A cell's colour follows from its stage colour and its density level alone: each is worked
    // out once per run of states of one stage colour.
    std::array<quint32, 256> levelColour{};
    std::array<bool, 256> known{};
    quint32 runStage = 0;
    for (qint32 i = 0; i < m_states; ++i) {
        const quint8* stageRow = i < tableRows ? rows[i][stageGroup] : nullptr;
        const quint32 stage = stageRow ? reinterpret_cast<const quint32*>(stageRow)[1] : 0u;
        if (i == 0 || stage != runStage) {
            known.fill(false);
            runStage = stage;
        }
        for (qint32 j = 0; j < m_bins; ++j) {
            const double g = m_grid[size_t(j) * size_t(m_states) + size_t(i)];
            if (!(g > 0))
                continue;
            quint32 colour = mix;
            if (m_maxProbability > 0) {
                const size_t level = size_t(zv::surface::LevelOf(g, m_maxProbability));
                if (!known[level]) {
                    levelColour[level] = zv::surface::CellColor(stage, mix, m_cumulative[level]);
                    known[level] = true;
                }
                colour = levelColour[level];
            }
            reinterpret_cast<quint32*>(bits + qsizetype(m_bins - 1 - j) * bytesPerLine)[i] = colour;
        }
    }
    table->UnlockData();
    return true;
}

void CZV_PlotCTParamSurface::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableSurfaceKey) || !cellType || !cellType->GetTable() || !GetGraphWidget() ||
        !canvas || cellType->GetProfiles().isEmpty() || !cellType->GetAllCellTypeZones() || !GetProfile() || !m_ready ||
        m_grid.empty())
        return;
    // The resampling needs two cells and two pixels each way; fewer has no picture to show.
    const int width = canvas->width();
    const int height = canvas->height();
    if (m_states < 2 || m_bins < 2 || width < 2 || height < 2)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !ColourGrid())
        return;
    // The resampling writes every pixel.
    if (m_resampled.size() != QSize(width, height) || m_resampledFrom.isNull() || m_resampledFrom != m_image) {
        // Resampled in plain ARGB32, then kept premultiplied: the form every paint blends from,
        // taken once here rather than on each draw.
        if (m_resampled.size() != QSize(width, height) || m_resampled.format() != QImage::Format_ARGB32)
            m_resampled = QImage(width, height, QImage::Format_ARGB32);
        zv::ResampleImageBilinear(m_image, m_resampled);
        m_resampled.convertTo(QImage::Format_ARGB32_Premultiplied);
        m_resampledFrom = m_image;
    }
    const double sx = double(m_states - 1) / double(width - 1);
    const double sy = double(m_bins - 1) / double(height - 1);
    const double stateResolution = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const double perState = dynamicRange > 0 ? stateResolution / dynamicRange : 0;
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const double x0 = std::clamp(x->transformedLow * perState, 0.0, stateResolution);
    const double x1 = std::clamp(x->transformedHigh * perState, 0.0, stateResolution) - 1;
    const double y0 = std::floor(y->transformedLow) + m_negativeOffset;
    const double y1 = std::floor(y->transformedHigh) + m_negativeOffset;
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    painter->save();
    if (dpiX > 0 && dpiY > 0)
        painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    const QRectF source(x0 / sx, (height - 1) - y1 / sy, x1 / sx - x0 / sx, (y1 - y0) / sy);
    painter->drawImage(QRectF(0, 0, width - 1, height - 1), m_resampled, source);
    painter->restore();
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotCTParamSurface::EnterOptimizationMode()
{
    m_savedEnable = GetBoolProperty(kEnableSurfaceKey);
    SetBoolProperty(kEnableSurfaceKey, false, kSilent);
}

void CZV_PlotCTParamSurface::LeaveOptimizationMode()
{
    SetBoolProperty(kEnableSurfaceKey, m_savedEnable, kSilent);
}

void CZV_PlotCTParamSurface::OnPropertyChanged(CDataTransfer* packet)
{
    const qint32 id = ChangedKey(packet);
    if (!id || IsLoadedChange(packet) || !GetGraphWidget())
        return;
    if (id != kEnableSurfaceKey && id != kSurfaceProbColorKey && id != kSurfaceModeKey)
        return;
    if (!m_ready || id == kSurfaceModeKey)
        FinishData();
    InvalidateGraph();
}

void CZV_PlotCTParamSurface::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    AddExpressionProfilePreference(kSurfaceProbColorKey, QStringLiteral("Surface"));
    AddExpressionProfilePreference(kSurfaceModeKey);
    CZV_ParamPlot::CreateAllCommunications();
    if (GetBoolProperty(kEnableSurfaceKey))
        FinishData();
}

QString CZV_PlotCTParamSurface::GetDescription()
{
    return QObject::tr("This set of properties appears on the Surface tab in the dialog           used for editing a "
                       "parameter state graph. You can view and edit these properties by           double-clicking a "
                       "histogram or by right-clicking a histogram and choosing Edit Graphics.");
}

QString CZV_PlotCTParamSurface::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamSurface");
}
