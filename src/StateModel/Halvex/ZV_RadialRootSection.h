#pragma once
// The centre disc of a radial plot, 75 units across from the centre, parent of the ring of cell
// types.  It starts at radius 0 and spans the whole turn whatever its gap; its event count is
// the model's TotalCellTypeEvents, against which proportional mode measures every segment.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_RadialRootSection : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialRootSection)

public:
    CZV_RadialRootSection();
    explicit CZV_RadialRootSection(const QString& name);

    // Removes and deletes every section of both lists.
    void ClearChildren();

    // New ring children are cell-type sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialRootSection"); }

private:
    void SetUpRoot();
};
