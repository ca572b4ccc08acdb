#pragma once
// A control-definition-point section: it carries the point's intensity, spread and state
// (RadialCDPParamValue, RadialCDPSDValue, RadialCDPStateValue), shown locked in its property
// sheet.  The plot's build keeps a profile's points as plain sections with the same three values;
// this kind's ring children would be statistic sections.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_RadialCDP : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialCDP)
    Q_DECLARE_TR_FUNCTIONS(CZV_RadialCDP)

public:
    CZV_RadialCDP();
    explicit CZV_RadialCDP(const QString& name);

    // New ring children are statistic sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialCDP"); }

private:
    void SetUpPointSection();
};
