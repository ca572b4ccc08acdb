#pragma once
// The application's side of crash reporting: the folder and the build's properties from the
// application information, the information tree's "Application" section as report properties,
// and the box that tells the user when the handlers could not be installed.  The handlers and
// the report itself are Platform/CrashReporting.h, which knows none of these objects.

#include <QtCore/QString>

class CAppInfo;
class CSmartObject;
class QWidget;

namespace zv {
// The folder reports are written into: "crashReportPath" of the information when set, else the
// program folder of the user's documents followed by "CrashReports"; ends with '/'.
QString CrashReportFolder(const CAppInfo* info);
// Creates the report folder and installs the handlers with the build date and version of the
// information (none without information); a failure is shown in a warning box.  Every call
// answers the first call's result.
bool SetupCrashReporting(CAppInfo* info);
// The information units of the section "Application" of the root's "All Information" become
// properties of the report; nothing unless installed and a root is given.
void AddApplicationInfoToCrashReport(CSmartObject* root);
// Pictures the window (its visible state, JPEG of quality 95) into the file a report copies, and
// so keeps it for a crash; false, and no picture kept, unless installed with a shown window or
// when the file cannot be written.  GUI thread, at an idle moment.
bool KeepCrashScreenshot(QWidget* window);
}  // namespace zv
