// The cell type's page steps, handed to the page layer: building the page, editing rights,
// docking, and the expert-analysis graphics.  Without the page layer (a batch or a test without
// widgets) each does nothing and answers null.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "ActionSystem/UnbuiltCommands.h"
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
    // The Ostrel' maps are not part of this build: nothing is ticked or rebuilt.
    const QString message = zv::UnbuiltCommandMessage(QStringLiteral("AddToOstrelMaps"), tr("the maps"));
    LogMessage(message, kLogBasic);
    if (error)
        *error = message;
    return false;
}
