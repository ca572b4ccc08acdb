#pragma once
// The one-parameter graph's model as the benchmark and the scenes build it: a document whose
// packet holds one measurement (its transformed value along a rising profile, every tenth event
// scattered, and a linear value of one CV, 10 e^(t / 20)), one cell type "Blasts" with a rising
// profile of that measurement and the stages given, and the frame and page that host the graph the
// way the application does (the frame answers the cell-type request, the page the model request).

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <cmath>
#include <initializer_list>

namespace zvgraph1p {

inline constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
inline constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

class CGraphFrame : public CDragContainer
{
public:
    CGraphFrame() : CDragContainer(QStringLiteral("Frame"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return CDragContainer::ProcessRequest(sender, id, packet);
    }
    CZV_CellType* cellType = nullptr;
};

class CGraphPage : public CCanvasWidget
{
public:
    CGraphPage() : CCanvasWidget(nullptr, QStringLiteral("Page"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kModelRequest && document) {
            packet->SetArg(QStringLiteral("CellType Map Address"),
                           ObjectAddress(static_cast<CCommonInterface*>(document)));
            return true;
        }
        return CCanvasWidget::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* document = nullptr;
};

struct StageSetup
{
    const char* name;
    double start, end;
    quint32 colour;
};

// Adds the measurement column to the packet, marks the database entry as its parameter, and fills
// the events; the column.
inline qint32 FillPacket(CSmartListMode* packet, CCommonParameter* parameter, qint32 events)
{
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 column = transformed->GetChildCount();
    transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, column + 1, CPropertyManager::kNotifyAlways);
    transformed->SetNumberOfColumns(column + 1);
    transformed->RenameColumn(column, parameter->GetStringProperty(CLinkageSystem::kNameKey));
    parameter->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
    parameter->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
    parameter->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, column, CPropertyManager::kSilent);
    parameter->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 100, CPropertyManager::kSilent);
    CRCGroup* compensated = packet->GetCompensated();
    if (compensated && compensated->GetRequestedColumns() <= column) {
        compensated->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, column + 1, CPropertyManager::kNotifyAlways);
        compensated->SetNumberOfColumns(column + 1);
    }
    packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
    packet->PerformMemoryAllocations();
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return column;
    const qint32 t = packet->GetTransformedIndex();
    const qint32 c = packet->GetCompensatedIndex();
    for (qint32 r = 0; r < events; ++r) {
        const double state = double((r * 37) % 101);
        const float value = r % 10 == 9 ? float((r * 53) % 100) : float(20.0 + 0.6 * state + double((r * 7919) % 9) - 4.0);
        reinterpret_cast<float*>(data[r][t])[column] = value;
        if (c >= 0)
            reinterpret_cast<float*>(data[r][c])[column] = float(10.0 * std::exp(value / 20.0));
    }
    packet->SetUsedRows(events);
    packet->UnlockData();
    return column;
}

// The cell type "Blasts" with a rising profile of the measurement and the stages given.
inline CZV_CellType* AddCellType(CZV_CellTypeMap* document, const QString& measurement,
                                 std::initializer_list<StageSetup> stages)
{
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Blasts"));
    if (!cellType)
        return nullptr;
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
    auto* profile = new CZV_CellTypeParameter(measurement, measurement);
    cellType->GetAllCellTypeParameters()->AddChild(profile);
    profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, measurement, CPropertyManager::kSilent);
    profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
    qint32 i = 0;
    for (const double state : {0.0, 50.0, 100.0})
        profile->GetAllDefinitionPoints()->AddChild(
            new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), 20.0 + 0.6 * state, state, 4.0));
    for (const StageSetup& s : stages) {
        auto* stage = new CZV_CellTypeZone(QString::fromLatin1(s.name), QString());
        cellType->GetAllCellTypeZones()->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, s.start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, s.end, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, s.colour, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
    }
    return cellType;
}

}  // namespace zvgraph1p
