#pragma once
// The cell-type page's one-click switch of the progression animation: each choice turns the cell
// type's StartAnimation over, puts the canvas back into its default mode and shows on its icon
// what the next choice will do (the start picture while the animation is off, the stop picture
// while it runs).

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CZV_CellType;

class CToggleCTAnimationMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    CToggleCTAnimationMode(const QString& name, CZV_CellType* cellType);

    bool HandleMousePress(QMouseEvent* event) override;

    static QIcon StartPicture();
    static QIcon StopPicture();
    // Whether the icon now shows the stop picture.
    bool ShowsStop() const { return m_showsStop; }

private:
    QPointer<CZV_CellType> m_cellType;
    bool m_showsStop = false;
};
