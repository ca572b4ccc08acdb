#pragma once
// One plotted population of a graph: a name, a colour and the event filter that picks its events,
// a column of the list-mode packet and the value events must hold in it.  The framework stores
// the filter; the renderers give it its meaning (the population "All events" carries -1, -1).

#include "SmartSystem/CDumbObject.h"

class CPlotPopulationInfo : public CDumbObject
{
    ZV_CLASS(CPlotPopulationInfo)
    Q_DECLARE_TR_FUNCTIONS(CPlotPopulationInfo)

public:
    static constexpr qint32 kFilterColumnKey = zv::KeyIdOf("FilterColumn");
    static constexpr qint32 kFilterValueKey = zv::KeyIdOf("FilterValue");

    CPlotPopulationInfo();
    CPlotPopulationInfo(const QString& name, const QString& description);

    int GetFilterColumn() const { return GetIntProperty(kFilterColumnKey); }
    int GetFilterValue() const { return GetIntProperty(kFilterValueKey); }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
};
