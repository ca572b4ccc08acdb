#pragma once
// What the model, its cell types and the wizards ask of an Ostrel' map's option set without
// knowing its class: the two choice lists (measurements, cell types) and the map graph it serves.
// The option set (a class of a higher layer) implements it; callers find option sets in the tree
// and cross-cast.  GUI thread only.

#include <QtCore/QString>

class CZV_CellType;
class CZV_OstrelMapBuilder;

class CZV_OstrelMapOptions
{
public:
    virtual ~CZV_OstrelMapOptions() = default;

    virtual void RebuildMeasurementList(bool rebuild, bool keepChecks) = 0;
    virtual void RebuildCellTypeList(bool keepChecks) = 0;
    virtual void SetCellTypeChosen(CZV_CellType* cellType, bool chosen) = 0;
    virtual bool IsCellTypeChosen(CZV_CellType* cellType) const = 0;
    virtual void SetMeasurementChosen(const QString& name, bool chosen) = 0;
    // The map graph of the option set; null before the links are made.
    virtual CZV_OstrelMapBuilder* GetMapBuilder() const = 0;
    // Places the labels of the summary-map nodes selected now, clear of each other and of the
    // map's dense parts; painting only reads the places.
    virtual void ArrangeNodeLabels() = 0;
};
