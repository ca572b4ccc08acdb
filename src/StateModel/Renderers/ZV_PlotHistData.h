#pragma once
// A renderer of the one-parameter family without options or drawing, registered so that documents
// that name it can be read.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotHistData : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotHistData)

public:
    CZV_PlotHistData();
    CZV_PlotHistData(const QString& name, const QString& description);
    ~CZV_PlotHistData() override;

    QString GetSourceFileName() override;
};
