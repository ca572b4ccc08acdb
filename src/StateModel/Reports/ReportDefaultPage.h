#pragma once
// The default header and footer of a report page, and the geometry they are placed by.
//
// Geometry.  All values are pixels at the report widget's logical resolution (DX, DY dots per
// inch): the page frame (width W, height H, bottom margin B, left and top mat margins L and T;
// the page itself starts at (L, T) on the canvas), the title row R = DY x 18 / 72 x 1.6 and the
// small row S = DY x 10 / 72 x 1.8, both rounded up to whole pixels, and the small label width
// V = 3/8 W.  Without a page background the frame is US Letter with 0.1 inch mats and a 0.5 inch
// bottom margin; with one it is read from the background (centimetres when it is metric).
//
// Objects.  A logo, the maker's name, the centred title, the analysis date, a rule under the
// header, the file line, and the method and template lines at the foot, all on every page
// (PageNumber 0).  Each is placed through MoveTo and SetSize like an interactive edit, so later
// objects follow the snapped geometry of earlier ones.

#include <QtCore/QRectF>

class CCanvasWidget;
class CDrawPageBackground;

namespace zv::report {

struct PageFrame
{
    double width = 0;         // W
    double height = 0;        // H
    double bottomMargin = 0;  // B
    double left = 0;          // L
    double top = 0;           // T
};

struct HeaderRows
{
    double titleRow = 0;    // R
    double smallRow = 0;    // S
    double labelWidth = 0;  // V
};

// The frame of a page at the resolution, from the background when there is one.
PageFrame FrameOf(const CDrawPageBackground* background, double dpiX, double dpiY);
HeaderRows RowsOf(const PageFrame& frame, double dpiY);

// Builds the default objects on the canvas at the resolution; dpi 0 takes the canvas's logical
// resolution.
void BuildDefaultPage(CCanvasWidget* canvas, double dpiX = 0, double dpiY = 0);

}  // namespace zv::report
