#pragma once
// One row of a measurement legend: the names under which the legend shows one measurement of a
// cell type (its name, abbreviation, lookup name and the parameter database's short and long
// names) and, in Color, the measurement's colour.  The legend list fills the row from the
// measurement it mirrors; the row itself has no behaviour and offers no property items of its own,
// so its values show only as the list's table columns.

#include "SmartSystem/CDumbObject.h"

class CZV_LegendItem : public CDumbObject
{
    ZV_CLASS(CZV_LegendItem)
    Q_DECLARE_TR_FUNCTIONS(CZV_LegendItem)

public:
    static constexpr qint32 kLegendNameKey = zv::KeyIdOf("LegendName");
    static constexpr qint32 kLegendAbbreviationKey = zv::KeyIdOf("LegendAbbreviation");
    static constexpr qint32 kLegendLookupNameKey = zv::KeyIdOf("LegendLookupName");
    static constexpr qint32 kLegendShortNameKey = zv::KeyIdOf("LegendShortName");
    static constexpr qint32 kLegendLongNameKey = zv::KeyIdOf("LegendLongName");

    CZV_LegendItem();
    CZV_LegendItem(const QString& name, const QString& description);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_LegendItem"); }

private:
    void SetUp();
};
