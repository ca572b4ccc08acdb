#pragma once
// A model document with its report canvas, on which radial plots are placed: cell types with
// stages and classifying profiles as the tests give them, and the stage statistics trees counted
// from key rows the test writes.

#include "StateModel/CanvasObjects/ZV_DragRadialPlot.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Halvex/ZV_RadialAllSections.h"
#include "StateModel/Halvex/ZV_RadialCellTypeSection.h"
#include "StateModel/Halvex/ZV_RadialEP.h"
#include "StateModel/Halvex/ZV_RadialRootSection.h"
#include "StateModel/Halvex/ZV_RadialZoneSection.h"
#include "StateModel/Halvex/ZV_RadialZoneStatSection.h"
#include "StateModel/Halvex/ZoneStatCounting.h"
#include "StateModel/Reports/ReportFixture.h"

#include <vector>

namespace radialtest {

constexpr auto kSilent = CPropertyManager::kSilent;
using Plot = CZV_DragRadialPlot;
using Section = CZV_RadialBaseSection;

using zoneStatTest::CountStatistics;

struct RadialFixture
{
    reporttest::ReportFixture report;
    CCanvasWidget* canvas = nullptr;

    explicit RadialFixture(qint32 totalEvents = 1000)
    {
        canvas = report.Canvas();
        Document()->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, totalEvents, kSilent);
        // The unclassified events are a NonCompetitive cell type of their own; the tests show only
        // the cell types they add.
        if (CZV_CellType* other = Document()->GetAllCellTypes()->GetOtherEvents())
            other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kSilent);
    }

    CZV_CellTypeMap* Document() const { return report.model.document; }

    CZV_CellType* AddCellType(const QString& name, qint32 kind, qint32 events, double percent = 0.0,
                              quint32 colour = 0xFF3366CCu)
    {
        CZV_CellType* cellType = report.model.AddCellType(name, kind);
        if (!cellType)
            return nullptr;
        cellType->SetStringProperty(CDumbObject::kUserNameKey, name, kSilent);
        cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, events, kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, percent, kSilent);
        cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, colour, kSilent);
        return cellType;
    }

    // A classifying profile with the points (intensity, state) and the abbreviation.
    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& name,
                                             const std::vector<analysistest::PointSetup>& points)
    {
        CZV_CellTypeParameter* profile = analysistest::AnalysisFixture::AddProfile(cellType, name, 2, points);
        profile->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, name, kSilent);
        return profile;
    }

    // A stage after the cell type's "Total".
    static CZV_CellTypeZone* AddStage(CZV_CellType* cellType, const QString& name, qint32 events, double percent,
                                      bool active = true)
    {
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        auto* stage = zones ? dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild()) : nullptr;
        if (!stage)
            return nullptr;
        stage->SetStringProperty(CLinkageSystem::kNameKey, name, kSilent);
        stage->SetStringProperty(CDumbObject::kUserNameKey, name, kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, kSilent);
        stage->SetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, events, kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, percent, kSilent);
        if (!zones->AddChild(stage)) {
            delete stage;
            return nullptr;
        }
        return stage;
    }

    // A plot placed on the report page, built at once.
    Plot* Place(bool proportional = true, const QRectF& rect = QRectF(20, 20, 600, 600))
    {
        auto* plot = new Plot;
        plot->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Radial Plot"), kSilent);
        plot->SetBoolProperty(Plot::kRadialProportionalModeKey, proportional, kSilent);
        canvas->AddDragWidget(plot, true);
        plot->MoveTo(rect.topLeft());
        plot->SetSize(rect.width(), rect.height());
        return plot;
    }
};

inline QList<Section*> Ring(const Section* section)
{
    return section ? section->RingSections() : QList<Section*>();
}

inline QList<Section*> Inside(const Section* section)
{
    return section ? section->InternalSections() : QList<Section*>();
}

}  // namespace radialtest
