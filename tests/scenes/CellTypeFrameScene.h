#pragma once
// An analysed model of one cell type ("Myeloid Blasts", profiles CD34 falling, CD38 rising, CD45
// flat, two stages) with its cell-type frame on a canvas under the cell type: the page the
// cell-type frame scenes and the teaching-animation scenes picture.

#include "SceneHosts.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotCTStateFrequency.h"
#include "Utilities/CScriptedPromptService.h"
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace framescene {

inline const char* const kMeasurements[] = {"CD34", "CD38", "CD45"};

// The model value of each measurement along the progression: CD34 falling, CD38 rising, CD45 flat.
inline float ProfileValue(int profile, double state)
{
    switch (profile) {
    case 0:
        return float(75.0 - 0.5 * state);
    case 1:
        return float(20.0 + 0.55 * state);
    default:
        return 55.0f;
    }
}

// An analysed model of one cell type ("Myeloid Blasts") with three profiles, three stages, and a
// canvas under the cell type holding its frame.
class CFrameScene : public QWidget
{
public:
    explicit CFrameScene(const QSize& size)
    {
        resize(size);
        BuildModel(4000);
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        cellType->AddChild(canvas);
        canvas->setParent(this);
        canvas->setGeometry(rect());
        frame = new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame"));
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, size.width() - 90, size.height() - 20)));
        canvas->AddDragWidget(frame, false);
        canvas->show();
    }

    CZV_CTParameterGraph* ProfileGraph(int i) const
    {
        CZV_AllCTParameterGraphs* graphs = frame ? frame->GetParameterGraphs() : nullptr;
        return graphs ? dynamic_cast<CZV_CTParameterGraph*>(graphs->GetChildAt(i)) : nullptr;
    }

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CCanvasWidget* canvas = nullptr;
    CZV_DragCellType* frame = nullptr;

private:
    void BuildModel(int events)
    {
        document = scenes::AddSceneDocument(tree);
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 3, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 3);
        for (qint32 m = 0; m < 3; ++m) {
            transformed->RenameColumn(first + m, QString::fromLatin1(kMeasurements[m]));
            tree.AddUsedParameter(QString::fromLatin1(kMeasurements[m]), first + m, 100, 0);
        }
        packet->PerformMemoryAllocations();
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        if (CRowColumn::RowTable data = packet->LockData()) {
            const qint32 t = packet->GetTransformedIndex();
            for (int i = 0; i < events; ++i) {
                auto* values = reinterpret_cast<float*>(data[i][t]);
                // More events early in the progression than late, with a little spread.
                const double u = double((i * 7919) % events) / events;
                const double state = 100.0 * u * u;
                for (int m = 0; m < 3; ++m)
                    values[first + m] = ProfileValue(m, state) + float(((i * (31 + 17 * m)) % 9) - 4);
                if (i % 12 == 11)
                    for (int m = 0; m < 3; ++m)
                        values[first + m] = float((i * (37 + 11 * m)) % 100);
            }
            packet->SetUsedRows(events);
            packet->UnlockData();
        }
        cellType = document->AddNewCellType(QStringLiteral("Myeloid Blasts"));
        if (!cellType)
            return;
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        for (int m = 0; m < 3; ++m) {
            const QString name = QString::fromLatin1(kMeasurements[m]);
            auto* profile = new CZV_CellTypeParameter(name, name);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, m == 2 ? 1 : 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            int p = 0;
            for (const double state : {0.0, 50.0, 100.0})
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p++), ProfileValue(m, state), state, 3.0));
        }
        const struct
        {
            const char* name;
            double start;
            double end;
            quint32 colour;
        } stages[] = {{"Early", 0, 40, 0xFFD04040u}, {"Late", 40, 100, 0xFF3060D0u}};
        for (const auto& s : stages) {
            auto* stage = new CZV_CellTypeZone(QString::fromLatin1(s.name), QString());
            cellType->GetAllCellTypeZones()->AddChild(stage);
            stage->SetUserName(QString::fromLatin1(s.name), CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, s.start, CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, s.end, CPropertyManager::kSilent);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, s.colour, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        }
        document->Analyze();
    }
};

// The frame's graphs refreshed after the analysis.
inline void RefreshGraphs(CFrameScene& scene)
{
    for (int i = 0; i < 3; ++i)
        if (CZV_CTParameterGraph* graph = scene.ProfileGraph(i)) {
            graph->show();
            graph->RefreshGraph();
        }
}

}  // namespace framescene
