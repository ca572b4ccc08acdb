#pragma once
// The list of a graph's plotted populations (CPlotPopulationInfo children), the plots canvas's
// child "AllPlotPopulationInfo".  The canvas answers POPULATION_REQUEST with it, so that plots
// find it up the tree.

#include "SmartSystem/CSmartObject.h"

#include <QtGui/QRgb>

class CPlotPopulationInfo;

class CAllPlotPopulationInfo : public CSmartObject
{
    ZV_CLASS(CAllPlotPopulationInfo)
    Q_DECLARE_TR_FUNCTIONS(CAllPlotPopulationInfo)

public:
    // Request: reply entry "AllPlotPopulationInfo" holds the list.
    static constexpr qint64 POPULATION_REQUEST = s_commandBase + 0;

    CAllPlotPopulationInfo();
    CAllPlotPopulationInfo(const QString& name, const QString& description);

    // A new population made by CreateChild, given the name, filter and colour, added last.
    CPlotPopulationInfo* AddPopulation(const QString& name, int filterColumn, int filterValue, QRgb color);
    // The population at the index; null outside the list or for a child of another class.
    CPlotPopulationInfo* GetPopulation(int index) const;

    // A new population named "PlotPopulation" and the current number of children.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
};
