#pragma once
// The report page of a cell type: a header with the cell type's name and phenotype, a table of
// stage medians per flagged profile, a table of stage counts and percentages, and three bands of
// graphs (selection markers, staging markers, other markers), each opened by a coloured label.
//
// Page.  The report page whose UserName is the cell type's UserName is either emptied of its
// user-deletable objects ("Replace") or left as it is while a new page of that name is appended
// ("New Page", also when the box is closed); without such a page one is appended.  The chosen
// page becomes current and the report tab is activated.
//
// Placement.  Sizes are fractions of the page (ReportCellTypeLayout.h).  Every object takes the
// first place the canvas's free-position search finds, row by row, in the range its row of the
// layout gives; objects already on the page or on every page are never covered.  An object
// without room is not made; a graph band ends at its first graph without room.  Grid snapping
// is off while the page is laid out and restored afterwards.
//
// Only profiles whose IncludeOnReport is set appear.  Graph frames are bound to the cell type by
// name.  The builder is entered for the cell types from a static initialiser.  GUI thread only.

#include "StateModel/CellTypes/ZV_CellTypeReportPage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRect>

class CCanvasWidget;
class CZV_Report;

class CZV_ReportCellTypePage : public CZV_CellTypeReportPageBuilder
{
    Q_DECLARE_TR_FUNCTIONS(CZV_ReportCellTypePage)

public:
    void CreateReportPage(CZV_CellType& cellType) override;

    // Makes the page current: the one of the cell type's UserName emptied, or a new one; asks
    // when such a page exists.  The index of the page, or -1 without a canvas.
    static int ChoosePage(CZV_Report& report, CZV_CellType& cellType);
    // Places the cell type's objects on the canvas's current page, inside the page rectangle.
    static void LayOutPage(CCanvasWidget& canvas, CZV_CellType& cellType, const QRect& page);
};
