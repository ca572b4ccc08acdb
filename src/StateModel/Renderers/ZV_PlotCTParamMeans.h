#pragma once
// The means and peaks of an expression-profile graph: a line through the mean, median or peak
// intensity of the profile's measurement at every state (two lines beyond the branch state of a
// branched profile), left-pointing triangles at the right edge for the peaks the profile's peak
// detection found (and, on request, the filtered ones too), and, as an internal drift check, the
// average intensity of the unclassified events per state with a fitted straight line.
//
// The line values are not kept here: the finish pass writes them into items 14 to 17 of each row
// of the profile's "Double-based State Data", where this paint and the confidence limits read
// them (MeansLines.h holds the arithmetic).  The peak triangles are hot spots of the canvas
// ("Peaks", "All Peaks"); only the profile-editing graph reports their clicks, and a click opens
// the peak editor (CPeakInfoEditor) on the peak for as long as its modal dialog is open, every
// repaint meanwhile refreshing the values it shows.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <vector>

class CPeakInfoEditor;
class CRowColumn;
class CSplinePeak;
class CZV_CellTypeTable;

class CZV_PlotCTParamMeans : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamMeans)

public:
    static constexpr qint32 kEnableMeansKey = zv::KeyIdOf("PlotEnableMeans");
    static constexpr qint32 kDrawModeKey = zv::KeyIdOf("ParameterDrawMode");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("MeanLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("MeanLineStyle");
    static constexpr qint32 kShowPeaksKey = zv::KeyIdOf("PlotCTParamShowPeaks");
    static constexpr qint32 kShowAllPeaksKey = zv::KeyIdOf("PlotCTParamShowAllPeaks");
    static constexpr qint32 kShowTrendKey = zv::KeyIdOf("PlotCTParamShowTrend");
    // Marker sizes in drawing units: 14 points long and high, the all-peaks marker half that.
    static constexpr double kPeakLength = 194.444;
    static constexpr double kPeakHalfHeight = 97.222;

    CZV_PlotCTParamMeans();
    CZV_PlotCTParamMeans(const QString& name, const QString& description);
    ~CZV_PlotCTParamMeans() override;

    double GetTrendSlope() const { return m_trendSlope; }
    double GetTrendIntercept() const { return m_trendIntercept; }
    const std::vector<double>& GetTrendAverages() const { return m_trendSums; }
    // "Slope: %1 Int: %2" with 4 decimals each.
    static QString TrendText(double slope, double intercept);

    // The peak editor on found peak k (or peak k of all peaks): made, filled with the profile's
    // detection settings, the peak analysis run again with filter histories recorded, and, when k
    // is a peak of the list, its properties dialog run modally; then deleted.  All peaks need a
    // profile of a cell type.
    void OpenPeaksEditor(qint32 peak);
    void OpenAllPeaksEditor(qint32 peak);
    // The open editor (null when none) and the peak it shows (-1 when none).
    CPeakInfoEditor* GetPeakEditor() const { return m_peakEditor; }
    qint32 GetSelectedPeak() const { return m_selectedPeak; }

    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    // A click on a peak marker opens the editor on it; any other notification goes to the base.
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitMeansProperties();
    // What the finish pass and the paint read: the cell type, the profile, their tables and the
    // profile's two state-data groups and measurement.
    struct Tables
    {
        CZV_CellType* cellType = nullptr;
        CZV_CellTypeParameter* profile = nullptr;
        CZV_CellTypeTable* table = nullptr;
        CRowColumn* distributions = nullptr;
        qint32 intGroup = -1;
        qint32 realGroup = -1;
        qint32 parameter = -1;
    };
    // The preconditions of the finish pass and the paint, each link looked up once.
    bool CanUseTables(Tables* found = nullptr) const;
    void PaintPeaks(QPainter* painter, const class CZV_AcquiredTransforms& transforms, bool allPeaks);
    // The found peaks (not filtered) or all peaks of the profile, in list order.
    std::vector<const CSplinePeak*> PeakList(bool allPeaks) const;
    void OpenPeakEditor(qint32 peak, bool allPeaks);

    std::vector<double> m_trendSums;
    std::vector<double> m_trendStates;
    std::vector<qint32> m_trendCounts;
    double m_trendSlope = 0;
    double m_trendIntercept = 0;
    CPeakInfoEditor* m_peakEditor = nullptr;
    qint32 m_selectedPeak = -1;
};
