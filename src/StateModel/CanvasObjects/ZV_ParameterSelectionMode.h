#pragma once
// The cell-type page's one-click tool for choosing the measurements on display: choosing it puts
// the canvas back into its default mode and queues the cell type's DoParamSelection, which opens
// the expression-profile list's editor and analyses again afterwards.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CZV_CellType;

class CZV_ParameterSelectionMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    CZV_ParameterSelectionMode(const QString& name, CZV_CellType* cellType);

    // Submits, delayed: cellType = GetCellType("<Name>"); cellType.DoParamSelection(); 
    bool HandleMousePress(QMouseEvent* event) override;

    // The built-in picture of the tool: a short list with a pointer.
    static QIcon Picture();

private:
    QPointer<CZV_CellType> m_cellType;
};
