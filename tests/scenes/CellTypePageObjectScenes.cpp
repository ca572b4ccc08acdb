// A cell-type page with its objects: the cell-type frame of a four-profile cell type, the stage
// table, both legends, an information table and the design box (one branched profile, two
// relations); and the same page printed to PDF.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "StateModel/CanvasObjects/ZV_DragAllZones.h"
#include "StateModel/CanvasObjects/ZV_DragCTLegend.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_DragInformationTable.h"
#include "StateModel/CanvasObjects/ZV_DragLegend.h"
#include "StateModel/CanvasObjects/ZV_DragModelDesign.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

struct PointSpec
{
    double param, state, spread;
};

CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& name, qint32 type, qint32 inverse,
                                  bool classifying, std::initializer_list<PointSpec> points)
{
    auto* profile = new CZV_CellTypeParameter(name, name);
    cellType->GetAllCellTypeParameters()->AddChild(profile);
    profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, type, CPropertyManager::kSilent);
    profile->SetIntProperty(CZV_CellTypeParameter::kInverseProfileKey, inverse, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, classifying, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    int i = 0;
    for (const PointSpec& p : points)
        profile->GetAllDefinitionPoints()->AddChild(
            new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), p.param, p.state, p.spread));
    return profile;
}

CZV_ParameterDefinitionPoint* PointOf(CZV_CellTypeParameter* profile, int i)
{
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(profile->GetAllDefinitionPoints()->GetChildAt(i));
}

void Relate(CZV_Value* from, CZV_Value* to)
{
    auto* relation = new CZV_Relation(QStringLiteral("Relation%1").arg(from->GetRelations()->GetChildCount() + 1),
                                      QString());
    relation->SetStringProperty(CZV_Relation::kRelationLinkPathKey, CLinkageSystem::BuildObjectPath(to),
                                CPropertyManager::kSilent);
    from->GetRelations()->AddChild(relation);
}

class CCellTypePageScene : public QWidget
{
public:
    explicit CCellTypePageScene(const QSize& size)
    {
        resize(size);
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        m_document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Acute leukaemia tube 1"),
                                      CPropertyManager::kSilent);
        CZV_CellType* lymphocytes = m_document->AddNewCellType(QStringLiteral("Lymphocytes"));
        m_cellType = m_document->AddNewCellType(QStringLiteral("Blasts"));
        m_cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Myeloid blasts"),
                                      CPropertyManager::kSilent);
        m_cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        lymphocytes->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        AddProfile(lymphocytes, QStringLiteral("CD45"), 1, 0, true, {{70, 0, 4}, {70, 100, 4}});
        CZV_CellTypeParameter* cd34 = AddProfile(m_cellType, QStringLiteral("CD34"), 5, 0, true,
                                                 {{75, 0, 5}, {70, 30, 5}, {25, 70, 6}, {20, 100, 6}});
        AddProfile(m_cellType, QStringLiteral("CD117"), 4, 3, false, {{20, 0, 4}, {65, 45, 5}, {70, 100, 5}});
        CZV_CellTypeParameter* cd13 =
            AddProfile(m_cellType, QStringLiteral("CD13"), 6, 1, true, {{30, 0, 5}, {55, 50, 6}, {40, 100, 5}});
        CZV_CellTypeParameter* cd45 = AddProfile(m_cellType, QStringLiteral("CD45"), 1, 0, true, {{35, 0, 4}, {35, 100, 4}});
        cd13->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, true, CPropertyManager::kSilent);
        if (CZV_ParameterDefinitionPoint* branch = PointOf(cd13, 1)) {
            branch->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true, CPropertyManager::kSilent);
            branch->UpdateSpecialValues();
            branch->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
            branch->GetParam()->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, CPropertyManager::kSilent);
        }
        Relate(PointOf(cd34, 1)->GetState(), PointOf(cd13, 1)->GetState());
        Relate(PointOf(cd45, 0)->GetParam(), PointOf(dynamic_cast<CZV_CellTypeParameter*>(
                                                          lymphocytes->GetAllCellTypeParameters()->GetChildAt(0)),
                                                      0)
                                                  ->GetParam());
        m_cellType->GetAllCellTypeZones()->AutoCalculateStages();

        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        m_cellType->AddChild(canvas);
        canvas->move(0, 0);
        canvas->resize(size);
        canvas->show();

        auto* frame = Add(new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame")), QRectF(10, 10, 330, 740));
        m_cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, 12.3456, CPropertyManager::kSilent);
        frame->UpdatePercentTitle();
        Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(350, 10, 384, 200));
        Add(new CZV_DragLegend(QStringLiteral("Legend"), QString()), QRectF(350, 220, 240, 200));
        Add(new CZV_DragCTLegend(QStringLiteral("CTLegend"), QString()), QRectF(600, 220, 134, 200));
        auto* table = Add(new CZV_DragInformationTable(nullptr, QStringLiteral("Information Table")),
                          QRectF(350, 430, 384, 110));
        Fill(table);
        Add(new CZV_DragModelDesign(nullptr, QStringLiteral("Cell Type Design")), QRectF(744, 10, 446, 740));
        QCoreApplication::processEvents();
    }
    ~CCellTypePageScene() override { m_tree.root->RemoveChildren(false); }

    CCanvasWidget* canvas = nullptr;

private:
    template <class T>
    T* Add(T* object, const QRectF& rect)
    {
        object->SetObjectPoints(CGraphUtils::RectToPoints(rect));
        canvas->AddDragWidget(object, false);
        return object;
    }

    static void Fill(CZV_DragInformationTable* table)
    {
        const char* cells[2][2] = {{"Cell type", "Events"}, {"Myeloid blasts", "4873"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                if (CInformationTableColumn* cell = table->GetCell(r, c))
                    cell->SetStringProperty(CInformationTableColumn::kInfoTextKey, QString::fromLatin1(cells[r][c]),
                                            CPropertyManager::kNotifyAlways);
    }

    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
    CZV_CellType* m_cellType = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("celltype-page-objects", "celltype-page-objects", 1200, 760)
{
    return std::make_unique<CCellTypePageScene>(scene.size);
}
