// The graphics the expert analysis puts on a cell type's page: the progression plot (overlay),
// the heat map and the two-parameter graphs of the profile pairs that separate best.  Each finds
// its place with the canvas's free-position search, column by column (the run of two-parameter
// graphs with the same search kept over the filling page), so nothing
// covers what is already there; an object without room is not made.  The frames are made by registered class
// name: a frame class this build lacks makes nothing (and is logged by the factory).

#include "StateModel/CanvasObjects/ZV_CellTypePage.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"
#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtWidgets/QStatusBar>

namespace {

constexpr quint32 kNotify = CPropertyManager::kNotifyWhenKeyNotifies;
// The page of an object shown on none.
constexpr qint32 kNoPage = -1;
constexpr qint32 kOverlayLabelingTypeKey = zv::KeyIdOf("OverlayLabelingType");
constexpr qint32 kOverlayShowZoneBoundariesKey = zv::KeyIdOf("OverlayShowZoneBoundaries");
constexpr qint32 kShowXGridLinesKey = zv::KeyIdOf("ShowXGridLines");
constexpr qint32 kShowEnabledParametersOnlyKey = zv::KeyIdOf("ShowEnabledParametersOnly");
constexpr qint32 kPlotEnableSurfaceKey = zv::KeyIdOf("PlotEnableSurface");
constexpr qint32 kPlotShowWasteKey = zv::KeyIdOf("PlotShowWaste");
constexpr qint32 kPlotsBackgroundColorKey = zv::KeyIdOf("PlotsBackgroundColor");

QString tr(const char* text)
{
    return QCoreApplication::translate("CZV_CellTypePage", text);
}

void ShowStatus(CZV_CellType& cellType, const QString& text)
{
    if (QStatusBar* bar = cellType.GetStatusBar())
        bar->showMessage(text + cellType.GetStringProperty(CDumbObject::kUserNameKey));
}

QSize PageInches(const CCanvasWidget& canvas, double width, double height)
{
    return zv::ctpage::InchesToPixels(width, height, canvas.GetIntProperty(zv::canvas::kCanvasXScreenDPIKey),
                                      canvas.GetIntProperty(zv::canvas::kCanvasYScreenDPIKey));
}

// The hosted graph of a frame, as an object of the tree; null while it has none.
CDumbObject* GraphOf(CDragWidget* frame)
{
    auto* graphFrame = dynamic_cast<CZV_DragGraphFrame*>(frame);
    return graphFrame ? dynamic_cast<CDumbObject*>(graphFrame->GetHostedGraph()) : nullptr;
}

// A named part of the frame's graph ("AllPlots", "Surface", "Dots"), searched below the graph.
CDumbObject* GraphPart(CDragWidget* frame, const QString& name)
{
    auto* graph = dynamic_cast<CSmartObject*>(GraphOf(frame));
    return graph ? graph->FindChildRecursive(name, true, false) : nullptr;
}

// The overlay's option set: stage labelling with stage boundaries, no x grid, enabled profiles.
void SetOverlayOptions(CDragWidget* frame)
{
    if (CDumbObject* options = GraphPart(frame, QStringLiteral("AllPlots"))) {
        options->SetIntProperty(kOverlayLabelingTypeKey, 1, kNotify);
        options->SetBoolProperty(kOverlayShowZoneBoundariesKey, true, kNotify);
        options->SetBoolProperty(kShowXGridLinesKey, false, kNotify);
        options->SetBoolProperty(kShowEnabledParametersOnlyKey, true, kNotify);
    }
}

// A frame of the class at the first free place of the size from the page's top-left; null (and
// nothing made) without room or without the class.
CDragWidget* PlaceNewFrame(CCanvasWidget* canvas, const char* className, const QString& name, const QSize& size)
{
    QPoint place;
    bool found = false;
    canvas->FindFreePosition(&place, size, &found, false);
    if (!found)
        return nullptr;
    CDumbObject* made = zv::CreateRegisteredObject(className);
    auto* frame = dynamic_cast<CDragWidget*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    frame->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
    frame->SetStringProperty(CDumbObject::kDescriptionKey, QString(), CPropertyManager::kSilent);
    canvas->AddDragWidget(frame, true);
    frame->MoveTo(place);
    frame->SetSize(size.width(), size.height());
    return frame;
}

}  // namespace

CPlot* CZV_CellTypePage::FindDotsPlot(CGraphWidget* graph)
{
    return graph ? CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Dots")) : nullptr;
}

CSmartObject* CZV_CellTypePage::CreateProgressionPlot(CZV_CellType& cellType)
{
    CCanvasWidget* canvas = CanvasOf(cellType);
    if (!canvas)
        return nullptr;
    ShowStatus(cellType, tr("Auto Creating Progression Plot for "));
    const QList<CDragWidget*> overlays = canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragOverlayParamGraph"));
    if (!overlays.isEmpty()) {
        for (CDragWidget* overlay : overlays)
            SetOverlayOptions(overlay);
        return dynamic_cast<CSmartObject*>(GraphOf(overlays.back()));
    }
    CDragWidget* frame = PlaceNewFrame(canvas, "CZV_DragOverlayParamGraph", QStringLiteral("Overlay"),
                                       PageInches(*canvas, 9, 6));
    if (!frame)
        return nullptr;
    SetOverlayOptions(frame);
    QCoreApplication::processEvents();
    return dynamic_cast<CSmartObject*>(GraphOf(frame));
}

CSmartObject* CZV_CellTypePage::CreateHeatMap(CZV_CellType& cellType)
{
    ShowStatus(cellType, tr("Auto Creating Heat Map for "));
    CCanvasWidget* canvas = CanvasOf(cellType);
    if (!canvas)
        return nullptr;
    const QList<CDragWidget*> maps = canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragModelGraph"));
    if (!maps.isEmpty())
        return maps.front();
    CDragWidget* frame =
        PlaceNewFrame(canvas, "CZV_DragModelGraph", QStringLiteral("Heatmap"), PageInches(*canvas, 9, 4));
    if (frame)
        QCoreApplication::processEvents();
    return frame;
}

void CZV_CellTypePage::CreateImportantBivariates(CZV_CellType& cellType)
{
    ShowStatus(cellType, tr("Creating important bivariates for "));
    CCanvasWidget* canvas = CanvasOf(cellType);
    if (!canvas)
        return;
    QVector<zv::ctpage::BivariateCandidate> candidates;
    QVector<qint32> indices;
    for (CZV_CellTypeParameter* profile : cellType.GetEnabledProfiles()) {
        candidates.append({profile->GetName(), profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey),
                           profile->GetTotalSeparationScore()});
        indices.append(profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey));
    }
    PlaceBivariates(canvas, candidates, indices);
}

qint32 CZV_CellTypePage::PlaceBivariates(CCanvasWidget* canvas, const QVector<zv::ctpage::BivariateCandidate>& candidates,
                                         const QVector<qint32>& parameterIndices)
{
    const QSize size = PageInches(*canvas, 3, 3);
    // The places come from one search over the page (its objects gathered once), kept up to date
    // with each frame placed, so each is where the canvas's own search would put it at that step.
    // The frames stay unseen while they are placed and set up (no mask or picture of a frame
    // between its steps), join the page together at the end and the pending events are then
    // processed once.
    zv::FreePlaceSearch search = canvas->FreePlaceSearchOf(size, false, QPoint(0, 0), -1, -1);
    QList<QPointer<CDragWidget>> placed;
    for (const zv::ctpage::BivariatePair& pair : zv::ctpage::RankBivariatePairs(candidates)) {
        const std::optional<QPoint> place = search.Next();
        if (!place)
            break;
        const QString name = pair.Name(candidates);
        if (canvas->FindDragWidgetByName(name))
            continue;
        CDumbObject* object = zv::CreateRegisteredObject("CZV_Drag2PGraph");
        auto* frame = dynamic_cast<CDragWidget*>(object);
        if (!frame) {
            delete object;
            break;
        }
        frame->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        frame->SetStringProperty(CDumbObject::kDescriptionKey, QString(), CPropertyManager::kSilent);
        // On no page (-1) while it is put together, so it stays unseen; it joins the current
        // page once every frame is placed.  The add, the move and the size update the frame's
        // geometry once.
        frame->SetIntProperty(CDragWidget::kPageNumberKey, kNoPage, CPropertyManager::kSilent);
        {
            const CDragWidget::GeometryBatch batch(*frame);
            canvas->AddDragWidget(frame, false);
            PutFrameAt(frame, *place, size);
        }
        placed.append(frame);
        if (auto* graph = dynamic_cast<QObject*>(GraphOf(frame))) {
            QMetaObject::invokeMethod(graph, "ChangeParameter", Qt::DirectConnection, Q_ARG(int, 0),
                                      Q_ARG(int, parameterIndices.value(pair.first)));
            QMetaObject::invokeMethod(graph, "ChangeParameter", Qt::DirectConnection, Q_ARG(int, 1),
                                      Q_ARG(int, parameterIndices.value(pair.second)));
        }
        if (CDumbObject* surface = GraphPart(frame, QStringLiteral("Surface")))
            surface->SetBoolProperty(kPlotEnableSurfaceKey, true, kNotify);
        auto* graphFrame = dynamic_cast<CZV_DragGraphFrame*>(frame);
        if (CPlot* dots = FindDotsPlot(graphFrame ? graphFrame->GetHostedGraphWidget() : nullptr))
            dots->SetBoolProperty(kPlotShowWasteKey, false, kNotify);
        if (CDumbObject* options = GraphPart(frame, QStringLiteral("AllPlots")))
            options->SetUIntProperty(kPlotsBackgroundColorKey, 0xff000000u, kNotify);
        search.Take(frame->GetDisplayedRect().toRect());
    }
    JoinCurrentPage(canvas, placed);
    return qint32(placed.size());
}

void CZV_CellTypePage::PutFrameAt(CDragWidget* frame, const QPoint& place, const QSize& size)
{
    if (!frame)
        return;
    const CDragWidget::GeometryBatch batch(*frame);
    frame->MoveTo(place);
    frame->SetSize(size.width(), size.height());
}

void CZV_CellTypePage::JoinCurrentPage(CCanvasWidget* canvas, const QList<QPointer<CDragWidget>>& frames)
{
    if (!canvas || frames.isEmpty())
        return;
    const qint32 page = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    for (const QPointer<CDragWidget>& frame : frames) {
        if (frame)
            frame->SetIntProperty(CDragWidget::kPageNumberKey, page, kNotify);
    }
    QCoreApplication::processEvents();
}
