#pragma once
// The base of every renderer that draws a layer of a model graph, and CZV_PlotCTParam, the plain
// renderer class that is only ever read from archives.
//
// A model renderer is a plot (CPlot) with three self-clearing links: the cell type whose data it
// draws, which it finds by itself with the cell-type request up the tree (when the tree makes its
// communications, and again at every prepare pass while the link is empty; once set it is not
// re-linked while the cell type lives), a linked object that the creating graph or option set may
// set and the base never reads, and the expression profile of the graph's measurement, set by the
// graph.  A renderer without the links it needs draws nothing.
//
// The base also holds what the renderers share while painting: the points-to-drawing-units rule
// (points x 1000 / 72, truncated), the plots canvas's transformations acquired for the length of
// one layer, option values read back within their editor's range, and the stage boundaries of the
// cell type (two vertical lines per active, shown stage in the grid's pen, the grid colour opaque).
// Painters are in thousandths of an inch (CPlot).  GUI thread only.

#include "Graphics/Graphs/CPlot.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Renderers/SharedEventPass.h"

#include <QtGui/QColor>

#include <memory>

class CAllPlots;
class CSmartListMode;
class CTransformation;
class CZV_CellTypeMap;
class CZV_CellType;
class CZV_CellTypeParameter;

class CZV_ParamPlot : public CPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_ParamPlot)

public:
    // Drawing units (thousandths of an inch) per point.
    static constexpr double kUnitsPerPoint = 13.88888888888889;
    static constexpr qint64 CELL_TYPE_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));

    CZV_ParamPlot();
    CZV_ParamPlot(const QString& name, const QString& description);
    ~CZV_ParamPlot() override;

    CZV_CellType* GetCellType() const;
    void SetCellType(CZV_CellType* cellType);
    CSmartObject* GetLinkedModelObject() const;
    void SetLinkedModelObject(CSmartObject* object);
    CZV_CellTypeParameter* GetProfile() const;
    void SetProfile(CZV_CellTypeParameter* profile);

    // Points as whole drawing units: the integer part of points x 1000 / 72.
    static int PointsToUnits(double points);
    // The colour with its alpha byte ignored.
    static QColor OpaqueColor(quint32 argb);
    // The plot container of the graph's plots canvas; null without one.
    CAllPlots* GetPlotContainer() const;
    // The value of an integer or real option, clamped to the range of its descriptor's validator
    // (the value unchanged when the key has none): values read from archives or scripts may lie
    // outside what the editor allows.
    qint32 GetClampedInt(qint32 key) const;
    double GetClampedDouble(qint32 key) const;

    // The key of a property-change packet (0 without one), and whether the change was announced
    // with notify control 4 (values from archives and copies, which the handlers ignore).
    static qint32 ChangedKey(CDataTransfer* packet);
    static bool IsLoadedChange(CDataTransfer* packet);
    // Marks the graph's plots for repainting; nothing without a graph.
    void InvalidateGraph();
    // Asks the tree for the model document; null when nobody answers.
    CZV_CellTypeMap* RequestModelDocument();

    // Offers the key in the preference tree, section "Graphics", sub-section "Expression
    // Profile" (configuration mode 1), after a separator when a label is given.  Nothing without
    // the configuration object or while an archive is read or written.
    void AddExpressionProfilePreference(qint32 key, const QString& separatorLabel = QString());

    // Two vertical lines per active, shown stage of the cell type, at its start and end state,
    // from the transformed value 100 down to 0; nothing without the cell type, the plots canvas or
    // its plot container.
    void PaintStageBoundaries(QPainter* painter);

    // --- Plot passes ------------------------------------------------------------------------------
    // Links the cell type while the link is empty; renderers call it first in their own.
    void PrepareData() override;

    // --- Object model -----------------------------------------------------------------------------
    // Links the cell type when the plot belongs to the live application tree, then the plot's own
    // links.
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The event pass this layer shares with the other model layers of its plot container (one
    // object for all of them, made by the first that asks and kept by every one that uses it), set
    // to count on the threads the model document classifies on.
    CSharedEventPass& SharedEventPass();
    // The event columns of the store's "Transformed" group ("CellType IDs", "StateIndex", "Zone
    // Colors", "Zone IDs"; -1 for those missing) with the measurement column given, and, while
    // the store is locked, its rows: what layers sharing the pass all ask with.
    static zv::profile::EventColumns FindEventColumns(CSmartListMode* packet, qint32 measurementColumn);
    static CSharedEventPass::Source LockedEventSource(CSmartListMode* packet, const zv::profile::EventColumns& columns);

protected:
    // Sends the cell-type request and points the link at the answer (empty when none).
    void LinkCellType();

private:
    std::shared_ptr<CSharedEventPass> m_sharedPass;
    const CSmartObject* m_sharedPassParent = nullptr;
    CPointer m_cellType;
    CPointer m_linkedObject;
    CPointer m_profile;
};

// The plots canvas's X and Y transformations for the length of one layer; both null when the plot
// has no plots canvas.
class CZV_AcquiredTransforms
{
public:
    explicit CZV_AcquiredTransforms(const CPlot* plot);
    ~CZV_AcquiredTransforms();
    CZV_AcquiredTransforms(const CZV_AcquiredTransforms&) = delete;
    CZV_AcquiredTransforms& operator=(const CZV_AcquiredTransforms&) = delete;

    explicit operator bool() const { return x && y; }
    CTransformation* x = nullptr;
    CTransformation* y = nullptr;

private:
    class CSmartTransform* m_xSource = nullptr;
    class CSmartTransform* m_ySource = nullptr;
};

// A renderer of no layer: an enable switch, a line width and a line style, none of which draws.
class CZV_PlotCTParam : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParam)

public:
    static constexpr qint32 kPlotEnableKey = zv::KeyIdOf("PlotEnable");
    static constexpr qint32 kPlotLineWidthKey = zv::KeyIdOf("PlotLineWidth");
    static constexpr qint32 kPlotLineStyleKey = zv::KeyIdOf("PlotLineStyle");

    CZV_PlotCTParam();
    CZV_PlotCTParam(const QString& name, const QString& description);
    ~CZV_PlotCTParam() override;

    // Reads PlotEnable and draws nothing either way.
    void Paint(QPainter* painter) override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
};
