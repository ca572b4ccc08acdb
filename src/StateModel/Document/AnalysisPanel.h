#pragma once
// The main window's automatic-analysis panel (a label and a progress bar under the pages), as the
// model document drives it without knowing a widget: one message to the main window object, the
// step in its parameter and the step's value in the packet's "Value".
//
// Show makes the panel visible with an empty label and the bar at 0; Text puts a text into the
// label; Range sets the bar's range 0 .. Value; Position sets the bar's value; Hide clears the
// label and hides the panel.  A window that does not know the message ignores it, and without a
// window (a headless run) nothing is shown.
#include "SmartSystem/CIdentificationSystem.h"

namespace zv::modeldoc {

inline constexpr qint64 kAnalysisPanelMessage = zv::CommandBaseOf(zv::ClassIdOf("CZorvaneMainWindow")) + 4101;

enum AnalysisPanelStep : qint32 {
    kPanelShow = 0,
    kPanelText = 1,
    kPanelRange = 2,
    kPanelPosition = 3,
    kPanelHide = 4,
};

}  // namespace zv::modeldoc
