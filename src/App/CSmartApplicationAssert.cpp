// The application's handling of a reported assertion: a prepared e-mail to technical support.
#include "App/CSmartApplication.h"

#include "WidgetComponents/CAssertMessage.h"

void CSmartApplication::OnReportAssert(const QString& assertMsg)
{
    ReportAssertByEmail(assertMsg, GetApplicationInfo());
}
