#pragma once
// The cell-type design box: a rectangle canvas object that draws, on one sheet, the design of one
// cell type: a header (model, cell type, phenotype, exclusion, classification type, states), one
// panel per expression profile in use (title band and codes, a miniature of the profile with its
// distribution band and control definition points, a table of the points' values, the relations
// of its points) and a legend of every code and line style.  It reads the model at every paint and
// changes nothing; after the model reports a change it paints afresh.  Without a model document or
// a cell type it draws only its light-grey rectangle.
//
// All insets are multiples of the line unit u = 0.03 inch in pixels (2.88 at 96 dpi).  The panel
// arrangement and the code texts are ModelDesignLayout's.

#include "Graphics/DragObjects/CDragRectangle.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>

class CZV_CellType;
class CZV_CellTypeMap;
class CZV_CellTypeParameter;
class CZV_ParameterDefinitionPoint;

class CZV_DragModelDesign : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CZV_DragModelDesign)

public:
    static constexpr qint32 kAttachedCellTypeNameKey = zv::KeyIdOf("AttachedCellTypeName");
    static constexpr qint32 kMaxFontKey = zv::KeyIdOf("MaxFont");

    CZV_DragModelDesign();
    CZV_DragModelDesign(QWidget* parent, const QString& name);

    CZV_CellType* GetCellType() const;
    CZV_CellTypeMap* GetModel() const;
    double LineUnit() const { return m_unit; }
    CZV_CellType* ResolveAttachedCellType();

    // The relations column's text for the profile (empty when no relation is in force), as seen
    // from the box's cell type.
    static QString RelationsText(CZV_CellTypeParameter* profile, const CZV_CellType* boxCellType);
    // The profiles that get a panel: in list order, not disabled and of a profile type.
    QList<CZV_CellTypeParameter*> PanelProfiles() const;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    bool CreateByMouse(QMouseEvent* event) override;
    void DrawObject(QPainter* painter) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragModelDesign"); }

    // The drawing routines, each in a rectangle of widget coordinates.
    QRectF DrawHeader(QPainter* painter, const QRectF& area);
    QRectF DrawLegend(QPainter* painter, const QRectF& area);
    void DrawProfileGrid(QPainter* painter, const QRectF& area);
    void DrawProfilePanel(int profileIndex, const QRectF& area, QPainter* painter, int number);
    void DrawProfileTitle(CZV_CellTypeParameter* profile, const QRectF& area, QPainter* painter, int number);
    void DrawProfileCurve(CZV_CellTypeParameter* profile, const QRectF& area, QPainter* painter);
    void DrawPointSymbol(QPainter* painter, const QPointF& centre, const QColor& colour,
                         CZV_ParameterDefinitionPoint* point);
    void DrawPointTable(CZV_CellTypeParameter* profile, const QRectF& area, QPainter* painter);
    void DrawRelations(CZV_CellTypeParameter* profile, const QRectF& area, QPainter* painter);

private:
    void InitDesignProperties();
    QFont DerivedFont(int reduction, bool bold) const;
    QColor NextPaletteColour();
    void RestartPalette();

    CZV_CellTypeMap* m_model = nullptr;
    CPointer m_modelGuard;
    CPointer m_cellType;
    double m_unit = 2.88;
    QPen m_normalRangePen;
    QPen m_peakRangePen;
};
