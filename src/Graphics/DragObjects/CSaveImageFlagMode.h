#pragma once
// The tool-bar form of a container's "Flag to Save" switch: choosing it inverts the container's
// FlagForSavingImage at once and returns the canvas to its default mode.  Its icon, a grey check
// box, shows a green tick while the flag is on.  Without a container it only resets the mode.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/DragObjects/CDragContainer.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>

class CSaveImageFlagMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    explicit CSaveImageFlagMode(CDragContainer* owner);

    bool HandleMousePress(QMouseEvent* event) override;
    // The ticked box while the owner's flag is on, the empty one while it is off; without an
    // owner the icon stays.
    void UpdateIcon();
    CDragContainer* GetOwner() const { return m_owner; }

    // The 16 x 16 check box, ticked or empty.
    static QPixmap MakeCheckBoxPicture(bool ticked);

private:
    QPointer<CDragContainer> m_owner;
};
