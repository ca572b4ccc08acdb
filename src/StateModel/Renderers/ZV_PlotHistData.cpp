// The empty one-parameter renderer.

#include "StateModel/Renderers/ZV_PlotHistData.h"

ZV_REGISTER_CLASS(CZV_PlotHistData, CZV_ParamPlot);

CZV_PlotHistData::CZV_PlotHistData()
{
    ClearProperties();
}

CZV_PlotHistData::CZV_PlotHistData(const QString& name, const QString& description) : CZV_ParamPlot(name, description)
{
    ClearProperties();
}

CZV_PlotHistData::~CZV_PlotHistData() = default;

QString CZV_PlotHistData::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotHistData");
}
