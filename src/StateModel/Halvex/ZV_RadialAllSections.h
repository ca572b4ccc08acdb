#pragma once
// One of a radial section's two child lists, "Ring Children" or "Internal Children": it only holds
// the sections, in order, and lists no keys of its own.

#include "SmartSystem/CSmartObject.h"

class CZV_RadialAllSections : public CSmartObject
{
    ZV_CLASS(CZV_RadialAllSections)

public:
    CZV_RadialAllSections();
    explicit CZV_RadialAllSections(const QString& name);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialAllSections"); }
};
