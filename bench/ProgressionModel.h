#pragma once
// An analysed model for the benchmarks of graphs and pages: a document whose packet holds one
// measurement per name (three by default, up to nine) of events spread evenly along a
// progression (0 .. 100), each at the mean the benchmark gives plus normal noise (SD 3, clamped
// to 0 .. 99), and one cell type "Blasts" with a progression profile of each measurement (five
// points on the means) and shown stages between the bounds (three by default).  The model is
// classified once (four workers), without publishing its information.

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include "BenchApplication.h"

#include <algorithm>
#include <random>
#include <vector>

namespace zvbench {

struct ProgressionModel
{
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CSmartListMode* packet = nullptr;
    qint32 first = 0;  // the packet column of the first measurement
};

// mean(m, s): the mean of measurement m (0 .. names - 1) at progression s.  bounds: the stages'
// starts and the last one's end, in state values.
inline ProgressionModel BuildProgressionModel(CBenchApplication& application, int events, const QStringList& names,
                                              double (*mean)(int, double), unsigned seed,
                                              const std::vector<double>& bounds = {0, 33, 66, 100})
{
    const int count = int(names.size());
    ProgressionModel model;
    model.document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
    application.AddChild(model.document);
    model.document->SetClassificationWorkers(4);
    CSmartListMode* packet = model.packet = model.document->GetCurrentPacket();
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 first = model.first = transformed->GetChildCount();
    transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + count, CPropertyManager::kNotifyAlways);
    transformed->SetNumberOfColumns(first + count);
    packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kSilent);
    for (int c = 0; c < count; ++c) {
        transformed->RenameColumn(first + c, names[c]);
        CCommonParameter* entry = application.database->FindOrCreateParameter(names[c], names[c]);
        entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, first + c, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 100, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
    }
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> along(0.0, 100.0);
    std::normal_distribution<double> noise(0.0, 3.0);
    CRowColumn::RowTable data = packet->LockData();
    const qint32 t = packet->GetTransformedIndex();
    for (int r = 0; r < events; ++r) {
        const double s = along(generator);
        auto* v = reinterpret_cast<float*>(data[r][t]);
        for (int c = 0; c < count; ++c)
            v[first + c] = float(std::clamp(mean(c, s) + noise(generator), 0.0, 99.0));
    }
    packet->SetUsedRows(events);
    packet->UnlockData();

    CZV_CellType* cellType = model.cellType = model.document->AddNewCellType(QStringLiteral("Blasts"));
    cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
    for (int c = 0; c < count; ++c) {
        auto* profile = new CZV_CellTypeParameter(names[c], names[c]);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        for (int p = 0; p < 5; ++p)
            profile->GetAllDefinitionPoints()->AddChild(
                new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p), mean(c, 25.0 * p), 25.0 * p, 3.0));
        profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, names[c], CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
    }
    const quint32 colours[] = {0xFFD03030u, 0xFF30A040u, 0xFF3050D0u};
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        auto* stage = new CZV_CellTypeZone(QStringLiteral("Stage%1").arg(i), QString());
        cellType->GetAllCellTypeZones()->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, bounds[i], CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, bounds[i + 1], CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, colours[i % 3], CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
    }
    model.document->Flags().updateInformation = false;
    model.document->Analyze();
    return model;
}

}  // namespace zvbench
