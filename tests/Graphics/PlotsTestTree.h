#pragma once
// A plots canvas as a graph holds it: a child of a host object that answers the graph's requests
// ("Graph Widget", "X-Axis Area", "Y-Axis Area") with axis objects lending their axis painters, in
// a rooted tree, shown offscreen at a chosen size and 96 dots per inch.  Plots that record every
// call of the framework in one shared journal, and may fill a rectangle in their main layer.

#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/DragObjects/IAxisPainterSource.h"
#include "Graphics/Graphs/CAllPlotPopulationInfo.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include <memory>
#include <string>
#include <vector>

namespace plotstest {

using Journal = std::vector<std::string>;

// Records every pass, mode and layer call as "<name>.<call>".
class CJournalPlot : public CPlot
{
public:
    CJournalPlot(const QString& name, Journal* journal) : CPlot(name, QString()), m_journal(journal) {}

    void Paint(QPainter* painter) override
    {
        Note("Paint");
        if (fill.isValid()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRect(fillRect);
        }
    }
    void PaintOverlay(QPainter*) override { Note("PaintOverlay"); }
    void PaintDynamic(QPainter*) override { Note("PaintDynamic"); }
    void PaintDynamicOverlay(QPainter*) override { Note("PaintDynamicOverlay"); }
    void PrepareData() override
    {
        Note("PrepareData");
        // What a plot writes into its transforms while preparing is overwritten by the canvas's.
        GetAxisTransform(true)->SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, -1, kSilent);
    }
    void AccumulateEvents() override { Note("AccumulateEvents"); }
    void FinishData() override { Note("FinishData"); }
    void EnterOptimizationMode() override { Note("Enter"); }
    void LeaveOptimizationMode() override { Note("Leave"); }

    QColor fill;        // invalid: the main layer draws nothing
    QRectF fillRect;    // in thousandths of an inch

private:
    void Note(const char* call)
    {
        if (m_journal)
            m_journal->push_back(GetName().toStdString() + "." + call);
    }
    Journal* m_journal;
};

// An axis object of the host: it lends its painter.
class CAxisArea : public CDumbObject, public IAxisPainterSource
{
public:
    explicit CAxisArea(const QString& name) : CDumbObject(name, QString()) {}
    const CDrawAxis* GetAxisPainter() const override { return &axis; }
    CDrawAxis axis;
};

// Answers the graph's requests for the canvas below it.
class CGraphHost : public CSmartObject
{
public:
    CGraphHost() : CSmartObject(QStringLiteral("Graph"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == zv::graphs::GRAPH_REQUEST) {
            packet->SetArg(zv::graphs::GraphWidgetEntry(), ObjectAddress(this));
            return true;
        }
        if (packet && answersAxes && (id == zv::graphs::X_AXIS_REQUEST || id == zv::graphs::Y_AXIS_REQUEST)) {
            const bool x = id == zv::graphs::X_AXIS_REQUEST;
            packet->SetArg(x ? zv::graphs::XAxisAreaEntry() : zv::graphs::YAxisAreaEntry(),
                           ObjectAddress(x ? &xAxis : &yAxis));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    bool answersAxes = true;
    CAxisArea xAxis{QStringLiteral("X-Axis Area")};
    CAxisArea yAxis{QStringLiteral("Y-Axis Area")};
};

// A canvas whose "mouse button held" the test decides.
class CTestPlotsWidget : public CPlotsWidget
{
public:
    CTestPlotsWidget() : CPlotsWidget(nullptr, QStringLiteral("All Plots"), QString()) {}
    bool held = false;

protected:
    bool IsMouseButtonHeld() const override { return held; }
};

// A linear transform showing 0 .. high, its low end given rather than derived from the high one.
inline void SetLinearRange(CSmartTransform& t, double high)
{
    t.SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, CPropertyManager::kSilent);
    t.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, high, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, CPropertyManager::kSilent);
}

class CPlotsTree
{
public:
    explicit CPlotsTree(const QSize& size = QSize(400, 300), bool show = true)
        : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        graph = new CGraphHost;
        root.AddChild(graph);
        canvas = new CTestPlotsWidget;
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        SetLinearRange(canvas->GetXTransform(), 10000);
        SetLinearRange(canvas->GetYTransform(), 10000);
        graph->AddChild(canvas);
        canvas->resize(size);
        if (show)
            canvas->show();
        QCoreApplication::processEvents();
    }
    ~CPlotsTree() { root.RemoveChildren(false); }
    CPlotsTree(const CPlotsTree&) = delete;
    CPlotsTree& operator=(const CPlotsTree&) = delete;

    CAllPlots* plots() const { return canvas->GetAllPlots(); }

    CJournalPlot* AddPlot(const QString& name)
    {
        auto* plot = new CJournalPlot(name, &journal);
        plots()->AddChild(plot);
        return plot;
    }

    // A synchronous screen paint of the whole canvas.
    void Repaint() { canvas->viewport()->repaint(); }

    // The cached image as 32-bit pixels.
    QImage Cache() const
    {
        const QPixmap* cache = canvas->GetCachedImage();
        return cache ? cache->toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    CSmartObject root;
    CGraphHost* graph = nullptr;
    CTestPlotsWidget* canvas = nullptr;
    Journal journal;
};

}  // namespace plotstest
