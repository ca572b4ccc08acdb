#pragma once
// The option set and plot container of a Halvex graph (the plots canvas's "AllPlots"): its
// children are the per-measurement options (CZV_PlotParamHalvexGraph), and it carries the
// analysis and display options of the graph.
//
// A change of one of the eight analysis options recomputes the graph (the three passes once); any
// other change only repaints; a change announced with notify control 4 does neither.
//
// Layers: the background holds the segment pies (one per visible degree of every visible active
// stage, its slices the degree's statistics, rings solid for high markers and cross-hatched for
// low ones) and, with the grid below, the stage boundaries; the foreground the stage labels, the
// boundaries with the grid on top and the key; the last layer the pies of animated statistics,
// in their animation colours during the show phase.  The pies' squares are stored in the
// degrees in drawing coordinates for the hit test.  The pies are drawn only after a finished
// refresh and while the degree maps match the enabled measurements.  GUI thread only.

#include "Graphics/DragObjects/CDrawSuperPie.h"
#include "Graphics/DragObjects/CTextExtentCache.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QList>
#include <QtGui/QFont>

#include <utility>

class CTransformation;
class CZV_CellType;
class CZV_HalvexDegree;
class CZV_HalvexGraph;

class CZV_HalvexAllPlots : public CAllPlots
{
    ZV_CLASS(CZV_HalvexAllPlots)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexAllPlots)

public:
    static constexpr qint32 kEditAllPlotsKey = zv::KeyIdOf("EditAllPlots");
    static constexpr qint32 kHalvexFirstTimeKey = zv::KeyIdOf("HalvexFirstTime");
    static constexpr qint32 kHalvexKeyLabelFontKey = zv::KeyIdOf("HalvexKeyLabelFont");
    static constexpr qint32 kHalvexLabelFontKey = zv::KeyIdOf("HalvexLabelFont");
    static constexpr qint32 kHalvexLockCombinationEventsKey = zv::KeyIdOf("HalvexLockCombinationEvents");
    static constexpr qint32 kHalvexMaxScalePercentKey = zv::KeyIdOf("HalvexMaxScalePercent");
    static constexpr qint32 kHalvexModeKey = zv::KeyIdOf("HalvexMode");
    static constexpr qint32 kHalvexNormalAdjustmentKey = zv::KeyIdOf("HalvexNormalAdjustment");
    static constexpr qint32 kHalvexPValueKey = zv::KeyIdOf("HalvexPValue");
    static constexpr qint32 kHalvexPercentOfZoneKey = zv::KeyIdOf("HalvexPercentOfZone");
    static constexpr qint32 kHalvexPercentPrecisionKey = zv::KeyIdOf("HalvexPercentPrecision");
    static constexpr qint32 kHalvexProbabilityThresholdKey = zv::KeyIdOf("HalvexProbabilityThreshold");
    static constexpr qint32 kHalvexScaleToAreaKey = zv::KeyIdOf("HalvexScaleToArea");
    static constexpr qint32 kHalvexShowKeyKey = zv::KeyIdOf("HalvexShowKey");
    static constexpr qint32 kHalvexShowKeyStringsKey = zv::KeyIdOf("HalvexShowKeyStrings");
    static constexpr qint32 kHalvexShowLabelsOptionKey = zv::KeyIdOf("HalvexShowLabelsOption");
    static constexpr qint32 kHalvexShowNormalCombinationsKey = zv::KeyIdOf("HalvexShowNormalCombinations");
    static constexpr qint32 kHalvexShowSignificantCombinationsKey = zv::KeyIdOf("HalvexShowSignificantCombinations");
    static constexpr qint32 kHalvexShowZoneBoundariesKey = zv::KeyIdOf("HalvexShowZoneBoundaries");
    static constexpr qint32 kHalvexShowZonesKey = zv::KeyIdOf("HalvexShowZones");
    static constexpr qint32 kHalvexSortPercentsKey = zv::KeyIdOf("HalvexSortPercents");

    // Values of HalvexPercentOfZone.
    enum Statistic : qint32 { kPercentOfCellType = 0, kPercentOfStage = 1, kNumberOfEvents = 2, kNoStatistic = 3 };
    // The brush style of low markers (Qt::DiagCrossPattern).
    static constexpr qint32 kLowMarkerStyle = 14;

    // A key of the option set with its name and type, in the order of the registration table;
    // for the test that compares the registry with it.
    struct KeyRow
    {
        qint32 key;
        const char* name;
        qint32 typeCode;
    };
    static const QList<KeyRow>& Keys();
    // The key ids of the three groups of the options sheet, in order.
    static const QList<QList<qint32>>& Groups();

    CZV_HalvexAllPlots();
    CZV_HalvexAllPlots(const QString& name, const QString& description);
    ~CZV_HalvexAllPlots() override;

    CZV_HalvexGraph* GetHalvexGraph() const;
    CZV_CellType* GetLinkedCellType() const;

    // --- Painting -------------------------------------------------------------------------------
    void PaintBackground(QPainter* painter) override;
    void PaintForeground(QPainter* painter) override;
    void PaintLast(QPainter* painter) override;
    void PaintSegmentPies(QPainter* painter);
    // The animated pies; hold draws the marker colours.
    void PaintAnimatedStatistics(QPainter* painter, bool hold);
    void PaintStageLabels(QPainter* painter);
    void PaintStageBoundaries(QPainter* painter);
    void PaintKey(QPainter* painter);
    // The key strings as PaintKey writes them, one per line.
    QStringList KeyStrings() const;
    // The key's band over the bottom of the data area in drawing units, for those key strings.
    QRectF KeyBand(const CTransformation& x, const CTransformation& y, const QStringList& lines) const;
    // The graph's texts shrink with a data area narrower than a full-size graph's: the factor
    // (0.4 .. 1) applied to the point sizes of the stage, key and pie fonts.
    static double FontScale(const CTransformation& x);
    // The key font and the small font of the key strings, each made smaller where its texts would
    // not fit their slots (m wide, the key's measurement slots and its strings' block).
    std::pair<QFont, QFont> KeyFonts(const CTransformation& x, const QStringList& lines) const;
    // The text of a stage band.
    QString StageLabelText(const QString& stageName, double percentOfStage, double percentOfCellType,
                           double abnormalEvents) const;

    // --- Object model ---------------------------------------------------------------------------
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnActionProperty(qint32 propertyId) override;
    void OnFinishAdd() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void SetupTabEditor(CTabEditProperties* editor) override;
    void SetupEditor(CEditSmart* editor) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexAllPlots"); }

private:
    void InitProperties();
    // Whether the pie layers may draw (finished refresh, maps matching the measurements).
    bool PiesDrawable() const;
    // Fills the pie with the slices of the degree; animated: the animation colours unless held,
    // and false when no statistic of the degree is animated.
    bool FillPie(CDrawSuperPie& pie, const CZV_HalvexDegree* degree, qint32 degreeIndex, bool animated,
                 bool hold) const;
    // The pies of the visible window through one routine; animated pies leave the squares alone.
    void PaintPies(QPainter* painter, bool animated, bool hold);

    CPointer m_cellType;
    CPointer m_palette;
    CPointer m_graph;
    // Kept from paint to paint for the measures of their texts: the pies' labels, the stage
    // bands' texts, the key's letters and abbreviations, and the key's strings.
    CDrawSuperPie m_pie;
    CTextExtentCache m_stageText;
    CTextExtentCache m_keyText;
    CTextExtentCache m_keyStringText;
};
