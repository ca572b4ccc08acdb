// The Halvex graph's edit tool, its context menu (in develop mode only), the edit slots, the
// switch-off of all animations and the entry of the combinations into the batch results.

#include "StateModel/Graphs/ZV_HalvexGraph.h"

#include "Graphics/Graphs/CPlotsWidget.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/HalvexAnalysis.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>

void CZV_HalvexGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    AddEditGraphicsTool(tr("Edit the graphics"));
}

void CZV_HalvexGraph::CreateContextMenuActions(qint32 modifiers)
{
    if (!GetPlotsWidget())
        return;
    ClearMenuEntries(m_menuActions);
    // The menu opens where the pointer is: "Edit Segment..." edits the segment there.
    m_menuPoint = QCursor::pos();
    if (!zv::modelcanvas::IsDevelopMode(*this))
        return;
    connect(AddMenuEntry(m_menuActions, tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CGraphWidget::EditGraphics);
    AddMenuSeparator(m_menuActions);
    connect(AddMenuEntry(m_menuActions, tr("Edit Segment..."),
                         tr("Edit or view the properties of the Halvex segment that was clicked on")),
            &QAction::triggered, this, &CZV_HalvexGraph::EditSegments);
    connect(AddMenuEntry(m_menuActions, tr("Edit All Segments..."), tr("Edit or view all the Halvex data... ")),
            &QAction::triggered, this, &CZV_HalvexGraph::EditAllZones);
    AddMenuSeparator(m_menuActions);
    connect(AddMenuEntry(m_menuActions, tr("Turn Off All Animations..."), tr("Turn off all the animations in this Halvex")),
            &QAction::triggered, this, &CZV_HalvexGraph::TurnOffAllAnimations);
    AddMenuSeparator(m_menuActions);
    if (modifiers & Qt::AltModifier) {
        AddMenuSeparator(m_menuActions);
        connect(AddMenuEntry(m_menuActions, tr("Edit/View All Included Parameters..."),
                             tr("Edit or view all the included parameters object... ")),
                &QAction::triggered, this, &CZV_HalvexGraph::EditAllIncludedParameters);
    }
}

void CZV_HalvexGraph::CleanUpWidget()
{
    m_cleanedUp = true;
    CGraphWidget::CleanUpWidget();
}

void CZV_HalvexGraph::RestoreCleanUpWidget()
{
    m_cleanedUp = false;
    CGraphWidget::RestoreCleanUpWidget();
}

void CZV_HalvexGraph::EditSegments()
{
    LogNameValue(QStringLiteral("Halvex Edit Segments"), GetStringProperty(kUserNameKey), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (CZV_HalvexStat* stat = canvas ? FindSegmentAt(m_menuPoint) : nullptr)
        stat->Edit(true, this);
}

void CZV_HalvexGraph::EditAllZones()
{
    LogNameValue(QStringLiteral("Halvex Edit All Stages"), GetStringProperty(kUserNameKey), kLogBasic);
    CZV_HalvexAllZones* zones = GetAllZones();
    if (!zones)
        return;
    const bool searchMode = zones->GetBoolProperty(kSearchModeKey);
    zones->SetBoolProperty(kSearchModeKey, false, kSilent);
    CDataTransfer packet;
    zones->DoEditTreeProperties(&packet);
    zones->SetBoolProperty(kSearchModeKey, searchMode, kSilent);
}

void CZV_HalvexGraph::EditAllIncludedParameters()
{
    LogNameValue(QStringLiteral("Halvex Edit All Included Parameters"), GetStringProperty(kUserNameKey), kLogBasic);
    if (CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters())
        included->Edit(true, nullptr);
}

void CZV_HalvexGraph::TurnOffAllAnimations()
{
    LogMessage(QStringLiteral("Halvex Turn Off All Animations"), kLogBasic);
    CZV_HalvexAllZones* zones = GetAllZones();
    if (!zones)
        return;
    for (qint32 z = 0; z < zones->GetChildCount(); ++z)
        if (CZV_HalvexZone* zone = zones->GetZoneAt(z))
            for (qint32 d = 0; d < zone->GetChildCount(); ++d)
                if (CZV_HalvexDegree* degree = zone->GetDegreeAt(d))
                    for (qint32 i = 0; i < degree->GetChildCount(); ++i)
                        if (CZV_HalvexStat* stat = degree->GetStatAt(i);
                            stat && stat->GetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey))
                            stat->SetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey, false, kNotifyAlways);
}

void CZV_HalvexGraph::AddHalvexCombinationsToDatabase()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    LogMessage(QStringLiteral("Add Halvex Combinations To Database"), kLogBasic);
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    const CSmartObject* batch = root ? CSmartObject::AsTree(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    CAllDescriptiveInformation* columns = CZV_BatchSystem::FindBatchFileColumns(batch);
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const QString group = HalvexSectionName(cellType, GetHostName());
    const QString prefix = group + QLatin1Char('_');
    if (CZV_HalvexAllZones* zones = GetAllZones()) {
        for (CDumbObject* child : zones->GetChildren()) {
            auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
            if (!zone || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
                continue;
            for (qint32 d = 1; d < zone->GetChildCount(); ++d) {
                CZV_HalvexDegree* degree = zone->GetDegreeAt(d);
                if (!degree)
                    continue;
                for (CDumbObject* s : degree->GetChildren()) {
                    auto* stat = dynamic_cast<CZV_HalvexStat*>(s);
                    if (!stat || !(stat->abnormalEvents >= 1.0))
                        continue;
                    stat->SetBoolProperty(CZV_HalvexStat::kHalvexStatAddStatToInfoKey, true, kNotifyWhenKeyNotifies);
                    if (!columns || !information)
                        continue;
                    const QString key = prefix + QLatin1Char('_') + zone->GetStringProperty(kUserNameKey) +
                                        QLatin1Char('_') + stat->GetStringProperty(CZV_HalvexStat::kHalvexStatLabelKey) +
                                        QStringLiteral("_PercentCellType");
                    if (CInformationUnit* unit =
                            information->AddInformation(key, stat->percentOfCellType, group, tr("Percent of CellType")))
                        columns->GetOrCreateInformation(unit, group);
                }
            }
        }
        if (columns)
            columns->NotifyChildrenChanged();
    }
    Submit(QStringLiteral("AnalyzeData();"));
}
