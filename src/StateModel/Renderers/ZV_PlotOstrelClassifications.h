#pragma once
// The group classifications of an Ostrel' map: every point of the map library's current file and
// of each stored file is placed on a 100 x 100 grid over the map (through the third scale range
// 0 .. 100 of the canvas's transforms, truncated toward zero), and every cell holding points is
// painted in the count-weighted mean colour of its points, the colour of the point's file ("Show
// All Files") or of the stored file's group ("Show All Groups", which leaves the current file
// out).  Cells without points stay clear.  The grid's image is drawn mirrored so that its row 0
// lies at the bottom of the data area.  PlotGroupTransparency is stored with the layer but not on
// its page and changes nothing drawn.  Nothing is prepared while the graph is in its optimisation
// mode.  GUI thread only.

#include "Graphics/Graphs/CPlot.h"
#include "SmartSystem/CPointer.h"
#include "mathematics/CBivariateSmoothing.h"

#include <QtGui/QImage>

class CSmartOstrelManager;

class CZV_PlotOstrelClassifications : public CPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotOstrelClassifications)

public:
    static constexpr qint32 kEnableClassSystemKey = zv::KeyIdOf("PlotEnableClassSystem");
    static constexpr qint32 kGroupClassModeKey = zv::KeyIdOf("PlotGroupClassMode");
    static constexpr qint32 kGroupTransparencyKey = zv::KeyIdOf("PlotGroupTransparency");
    enum GroupClassMode : qint32 { kShowAllFiles = 0, kShowAllGroups = 1 };

    CZV_PlotOstrelClassifications();
    CZV_PlotOstrelClassifications(const QString& name, const QString& description);
    ~CZV_PlotOstrelClassifications() override;

    // --- Plot passes and layers -------------------------------------------------------------------
    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;

    bool IsPrepared() const { return m_prepared; }
    const CBivariateSmoothing& GetGrid() const { return m_grid; }
    // The image drawn: the grid's rendered colours, clear where a cell holds no point.
    const QImage& GetOverlayImage() const { return m_overlay; }
    CSmartOstrelManager* GetManager() const;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    quint16 GetClassVersion() const override { return 2; }
    QString GetDescription() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitClassificationProperties();

    CPointer m_manager;
    CBivariateSmoothing m_grid;
    QImage m_overlay;
    bool m_prepared = false;
};

namespace zv::groupclasses {

// The kernel width of the grid for displayed widths wX and wY (transformed scale):
// 6 - min(wX, wY) x 4 / 200, held within 2 .. 6.
double KernelWidth(double widthX, double widthY);
// The rendered image of a colour grid with every cell that holds no point made clear.
QImage OccupiedCells(const CBivariateSmoothing& grid);

}  // namespace zv::groupclasses
