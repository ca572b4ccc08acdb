// The radial plot of a bone-marrow model on a report page: three shown cell types (myeloblasts,
// monocytes, lymphocytes) with three classifying profiles each, two or three stages each with one
// level of statistics, and a Selective cell type whose share of the circle stays empty; in
// proportional mode, in equal mode and with the segments in their model colours.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CAppInfo.h"
#include "StateModel/CanvasObjects/ZV_DragRadialPlot.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZoneStatCounting.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Reports/ZV_Report.h"

#include <QtCore/QCoreApplication>

#include <vector>

namespace {

constexpr auto kSilent = CPropertyManager::kSilent;

struct ProfileRow
{
    const char* name;
    quint32 colour;
    std::vector<std::pair<double, double>> points;  // intensity, state
};

struct StageRow
{
    const char* name;
    qint32 events;
    quint32 colour;
    // Events per statistic of the one level: the first two keys and the catch-all.
    qint32 first, second;
};

struct CellTypeRow
{
    const char* name;
    qint32 kind;
    qint32 events;
    quint32 colour;
    std::vector<ProfileRow> profiles;
    std::vector<StageRow> stages;
};

const qint32 kTotalEvents = 20000;

const std::vector<CellTypeRow>& Model()
{
    static const std::vector<CellTypeRow> model = {
        {"Myeloblasts", 0, 7000, 0xFFD9534Fu,
         {{"CD34", 0xFFB22222u, {{85, 0}, {70, 30}, {40, 60}, {15, 85}, {5, 100}}},
          {"CD117", 0xFF8B008Bu, {{60, 0}, {75, 35}, {55, 70}, {30, 100}}},
          {"HLA-DR", 0xFF2F4F4Fu, {{90, 0}, {80, 40}, {80, 40}, {45, 75}, {35, 100}}}},
         {{"Early", 3000, 0xFFF0AD4Eu, 1400, 900}, {"Late", 4000, 0xFF5BC0DEu, 1800, 1200}}},
        {"Monocytes", 0, 5000, 0xFF5CB85Cu,
         {{"CD14", 0xFF006400u, {{10, 0}, {35, 30}, {70, 65}, {90, 100}}},
          {"CD64", 0xFF228B22u, {{55, 0}, {70, 50}, {80, 100}}},
          {"CD11b", 0xFF556B2Fu, {{20, 0}, {50, 40}, {75, 80}, {85, 100}}}},
         {{"Promono", 1200, 0xFFEEDD82u, 500, 400},
          {"Immature", 1800, 0xFF9ACD32u, 800, 600},
          {"Mature", 2000, 0xFF3CB371u, 1100, 500}}},
        {"Lymphocytes", 2, 4000, 0xFF428BCAu,
         {{"CD45", 0xFF000080u, {{70, 0}, {85, 50}, {90, 100}}},
          {"CD3", 0xFF4169E1u, {{5, 0}, {60, 45}, {80, 100}}},
          {"CD19", 0xFF1E90FFu, {{40, 0}, {60, 55}, {20, 100}}}},
         {{"B cells", 1500, 0xFF87CEEBu, 900, 400}, {"T cells", 2500, 0xFF4682B4u, 1600, 600}}},
        {"Eosinophils", 1, 3000, 0xFF999999u, {}, {{"Eos", 3000, 0xFFCCCCCCu, 1000, 1000}}},
    };
    return model;
}

class CRadialScene : public QWidget
{
public:
    CRadialScene(const QSize& size, bool proportional, bool colours, double side = 520.0)
    {
        resize(size);
        m_tree.info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        auto* printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        m_tree.root->AddChild(printer);
        m_tree.root->answers.insert(modeltest::kApplicationBase + 2,
                                    qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        BuildModel();
        m_report = dynamic_cast<CZV_Report*>(m_document->GetReport());
        if (!m_report)
            return;
        m_report->setParent(this);
        m_report->move(0, 0);
        m_report->resize(size);
        CCanvasWidget* canvas = m_report->EnsureReportCanvas();
        if (!canvas)
            return;
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, kSilent);
        m_report->show();
        QCoreApplication::processEvents();
        auto* plot = new CZV_DragRadialPlot;
        plot->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Radial Plot"), kSilent);
        plot->SetBoolProperty(CZV_DragRadialPlot::kRadialProportionalModeKey, proportional, kSilent);
        plot->SetBoolProperty(CZV_DragRadialPlot::kRadialColorModeKey, colours, kSilent);
        canvas->AddDragWidget(plot, true);
        plot->MoveTo(QPointF(150, 230));
        plot->SetSize(side, side);
        // A small band drawn with the tool: the plot fits its frame to its rings.
        if (side < 520.0)
            plot->FitFrameToRings();
        plot->show();
        QCoreApplication::processEvents();
    }
    ~CRadialScene() override
    {
        if (m_report)
            m_report->setParent(nullptr);
        m_tree.root->RemoveChildren(false);
    }

private:
    void BuildModel()
    {
        m_document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, kTotalEvents, kSilent);
        CZV_AllCellTypes* list = m_document->GetAllCellTypes();
        if (!list)
            return;
        if (CZV_CellType* other = list->GetOtherEvents())
            other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kSilent);
        for (const CellTypeRow& shown : Model()) {
            CZV_CellType* cellType = m_document->AddNewCellType(QString::fromLatin1(shown.name));
            if (!cellType)
                continue;
            cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(shown.name), kSilent);
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, shown.kind, kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
            cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, shown.events, kSilent);
            cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, shown.events * 100.0 / kTotalEvents, kSilent);
            cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, shown.colour, kSilent);
            for (const ProfileRow& p : shown.profiles)
                AddProfile(cellType, p);
            for (const StageRow& s : shown.stages)
                AddStage(cellType, s, shown.events);
        }
    }

    static void AddProfile(CZV_CellType* cellType, const ProfileRow& shown)
    {
        const QString name = QString::fromLatin1(shown.name);
        auto* profile = new CZV_CellTypeParameter(name, name);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, name, kSilent);
        profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, shown.colour, kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, kSilent);
        int i = 0;
        for (const auto& [param, state] : shown.points)
            profile->GetAllDefinitionPoints()->AddChild(
                new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), param, state, 3.0));
    }

    static void AddStage(CZV_CellType* cellType, const StageRow& shown, qint32 cellTypeEvents)
    {
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        auto* stage = zones ? dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild()) : nullptr;
        if (!stage)
            return;
        const QString name = QString::fromLatin1(shown.name);
        stage->SetStringProperty(CLinkageSystem::kNameKey, name, kSilent);
        stage->SetStringProperty(CDumbObject::kUserNameKey, name, kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, kSilent);
        stage->SetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, shown.events, kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, shown.events * 100.0 / cellTypeEvents,
                                 kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, shown.colour, kSilent);
        if (!zones->AddChild(stage)) {
            delete stage;
            return;
        }
        CZV_ZoneStat& statistics = stage->GetStatisticsRoot();
        statistics.AddStatisticLevel(0, 1, QStringLiteral("CD7+"));
        statistics.AddStatisticLevel(0, 2, QStringLiteral("CD56+"));
        std::vector<std::vector<qint64>> rows;
        for (qint32 e = 0; e < shown.events; ++e)
            rows.push_back({e < shown.first ? 2 : e < shown.first + shown.second ? 1 : 0});
        zoneStatTest::CountStatistics(statistics, std::move(rows));
    }

    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
    CZV_Report* m_report = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("radial", "radial-plot", 900, 1000)
{
    return std::make_unique<CRadialScene>(scene.size, true, false);
}

// The plot as the report's "Radial" tool leaves a small band drawn with it: grown until its frame
// holds its rings and their labels.
ZV_WIDGET_SCENE("radial", "radial-in-frame", 900, 1000)
{
    return std::make_unique<CRadialScene>(scene.size, true, false, 220.0);
}

ZV_WIDGET_SCENE("radial", "radial-plot-equal", 900, 1000)
{
    return std::make_unique<CRadialScene>(scene.size, false, false);
}

ZV_WIDGET_SCENE("radial", "radial-plot-colors", 900, 1000)
{
    return std::make_unique<CRadialScene>(scene.size, true, true);
}
