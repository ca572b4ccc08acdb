#pragma once
// The report canvas's palette of creation modes: one tool button per kind of object that can be
// drawn on a report page, in a fixed order, each cloning a template made by class name.  Graph
// and table templates are prototypes (the marker keeps them inert); their clones attach to the
// model.  An entry whose class this build does not have keeps its place, icon and tool tip but
// has no template and stays disabled; its status tip says so.  Entries 14 to 16 are the advanced
// modes, disabled and hidden until the user's rights enable them; the radial plot follows them, so
// that they keep their places.

#include <QtCore/QString>

class CCanvasWidget;
class CZV_Report;

namespace zv::report {

struct PaletteEntry
{
    const char* modeName;
    const char* className;
    const char* templateName;
    int setting;  // LineType or ShapeType; -1 for none
    bool prototype;
    const char* icon;
    const char* toolTip;
    const char* statusTip;
};

inline constexpr int kPaletteEntries = 17;
inline constexpr int kFirstAdvancedEntry = 13;  // 0-based: entries 14, 15 and 16
inline constexpr int kAdvancedEntries = 3;
extern const PaletteEntry kPalette[kPaletteEntries];

void BuildCreationPalette(CZV_Report* report, CCanvasWidget* canvas);

}  // namespace zv::report
