#pragma once
// Which information sections and units an information editor lists, for a chosen cell type and
// chosen kinds of unit.  Plain functions over names; CZV_InfoFilterWidget applies them to the
// InFilter flags of a tree.
//
// A section passes when no cell type is chosen; when its name contains "CellType" and its first
// number equals the chosen cell type's; or when its name contains the chosen cell type's user
// name (so an empty user name lets every section pass).  A unit passes when every kind is shown,
// or when it is a percentage ("Pcnt", "Percent") and percentages are asked for, a count
// ("Number", "Events", "NumAnalyzed", and no percentage) and counts are asked for, or an intensity
// ("Mean", "Median", "Range") and intensities are asked for.  All tests are case-sensitive.

#include <QtCore/QString>

class CDumbObject;

namespace zv::report {

struct InfoFilterState
{
    bool percents = false;
    bool counts = false;
    bool intensities = false;
    QString chosenName;      // the chosen cell type's Name; empty for all cell types
    QString chosenUserName;  // its UserName
    bool cellTypeChosen = false;
    bool AllKinds() const { return !percents && !counts && !intensities; }
};

bool SectionPasses(const InfoFilterState& state, const QString& sectionName);
bool UnitPasses(const InfoFilterState& state, const QString& unitName);
// Sets InFilter on the node when it is a section and on every section and unit below it.
void MarkInfoTree(const InfoFilterState& state, CDumbObject* node);

}  // namespace zv::report
