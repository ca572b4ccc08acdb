// The cell type's page steps, handed to the page layer: building the page, editing rights,
// docking, and the expert-analysis graphics.  Without the page layer (a batch or a test without
// widgets) each does nothing and answers null.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Document/ZV_OstrelMapOptions.h"
#include "Platform/LogCalls.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"

void CZV_CellType::BuildPage()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->BuildPage(*this);
}

QWidget* CZV_CellType::GetPageWidget() const
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    return layer ? layer->PageOf(*this) : nullptr;
}

void CZV_CellType::SetEditingEnabled(bool enabled)
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->SetEditingEnabled(*this, enabled);
}

void CZV_CellType::DockPage(bool undock)
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    QWidget* window = layer ? GetMainWindow() : nullptr;
    if (window && layer->HasCellTypeTabs(window))
        layer->DockPage(window, *this, undock);
}

CSmartObject* CZV_CellType::CreateProgressionPlot()
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    return layer ? layer->CreateProgressionPlot(*this) : nullptr;
}

CSmartObject* CZV_CellType::CreateHeatMap()
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    return layer ? layer->CreateHeatMap(*this) : nullptr;
}

void CZV_CellType::CreateImportantBivariates()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->CreateImportantBivariates(*this);
}

void CZV_CellType::BuildCreationPalette(CSmartObject* canvas)
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->BuildCreationPalette(*this, canvas);
}

bool CZV_CellType::AddToOstrelMaps(QString* error)
{
    // Every map of the model offers the cell type again, ticks it (a Selective one has no row)
    // and builds a new map that shows it.
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model) {
        if (error)
            *error = tr("The cell type belongs to no model.");
        return false;
    }
    QList<CDumbObject*> options;
    model->CollectMatchingDescendants(options, QStringLiteral("CZV_TSNEAllPlots"));
    for (CDumbObject* object : std::as_const(options)) {
        auto* set = dynamic_cast<CZV_OstrelMapOptions*>(object);
        if (!set)
            continue;
        set->RebuildCellTypeList(true);
        set->SetCellTypeChosen(this, true);
        if (CZV_OstrelMapBuilder* graph = set->GetMapBuilder())
            graph->BuildMap(false, true, false);
    }
    return true;
}
