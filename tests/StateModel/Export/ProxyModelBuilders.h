#pragma once
// Proxy-model trees made by hand for the tests: a model, its cell types, stages, parameters and
// points, each added to its parent the way the manager adds them.

#include "StateModel/Export/ZV_ProxyModel.h"

#include <memory>
#include <vector>

namespace proxytest {

using Model = CZV_ProxyModel;
using CellType = CZV_ProxyCellType;
using Parameter = CZV_ProxyParameter;
using Point = CZV_ProxyParamPoint;
using Zone = CZV_ProxyZone;
constexpr auto kSilent = CPropertyManager::kSilent;

struct PointValues
{
    double state = 0.0;
    double param = 0.0;
    double sd = 0.0;
};

inline Model* MakeModel(const QString& objectName, const QString& modelName, qint32 events)
{
    auto* model = new Model(objectName, QString());
    model->SetStringProperty(Model::kProxyModelNameKey, modelName, kSilent);
    model->SetIntProperty(Model::kProxyModelEventsKey, events, kSilent);
    return model;
}

inline CellType* AddCellType(Model* model, const QString& name, double events)
{
    auto* cellType = new CellType(name, QString());
    model->AddChild(cellType);
    cellType->SetDoubleProperty(CellType::kProxyCellTypeEventsKey, events, kSilent);
    return cellType;
}

inline Zone* AddZone(CellType* cellType, const QString& name, double percent)
{
    auto* zone = new Zone(name, QString());
    cellType->GetAllZones()->AddChild(zone);
    zone->SetDoubleProperty(Zone::kProxyZonePercentKey, percent, kSilent);
    return zone;
}

// Points named P0, P1 ...
inline Parameter* AddParameter(CellType* cellType, const QString& name, qint32 type,
                               const std::vector<PointValues>& points)
{
    auto* parameter = new Parameter(name, QString());
    cellType->GetAllParameters()->AddChild(parameter);
    parameter->SetIntProperty(Parameter::kProxyParameterTypeKey, type, kSilent);
    qint32 i = 0;
    for (const PointValues& values : points) {
        auto* point = new Point(QStringLiteral("P%1").arg(i++), QString());
        parameter->AddChild(point);
        point->SetDoubleProperty(Point::kProxyStateValueKey, values.state, kSilent);
        point->SetDoubleProperty(Point::kProxyParamValueKey, values.param, kSilent);
        point->SetDoubleProperty(Point::kProxySDValueKey, values.sd, kSilent);
    }
    return parameter;
}

inline Point* PointAt(Parameter* parameter, qint32 index)
{
    return dynamic_cast<Point*>(parameter->GetChildAt(index));
}

}  // namespace proxytest
