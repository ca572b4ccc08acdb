// A cell-type page with its objects: the cell-type frame of a four-profile cell type, the stage
// table, both legends, an information table and the design box (one branched profile, two
// relations); and the same page printed to PDF.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CPrinterAccess.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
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
    static const quint32 colours[] = {0xff1f77b4u, 0xffd62728u, 0xff2ca02cu, 0xff9467bdu, 0xffff7f0eu};
    auto* profile = new CZV_CellTypeParameter(name, name);
    cellType->GetAllCellTypeParameters()->AddChild(profile);
    profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey,
                             colours[cellType->GetAllCellTypeParameters()->GetChildCount() % 5], CPropertyManager::kSilent);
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

void Relate(CZV_Value* from, CZV_Value* to, bool outside = false)
{
    auto* relation = new CZV_Relation(QStringLiteral("Relation%1").arg(from->GetRelations()->GetChildCount() + 1),
                                      QString());
    relation->SetStringProperty(CZV_Relation::kRelationLinkPathKey, CLinkageSystem::BuildObjectPath(to),
                                CPropertyManager::kSilent);
    relation->SetBoolProperty(CZV_Relation::kLinkOutsideCellTypeKey, outside, CPropertyManager::kSilent);
    from->GetRelations()->AddChild(relation);
}

class CCellTypePageScene : public QWidget
{
public:
    // On a page, the objects stand on a 12.5 by 8 inch page of the canvas (for printing).
    CCellTypePageScene(const QSize& size, bool onPage)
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
                                                  ->GetParam(),
               true);
        m_cellType->GetAllCellTypeZones()->AutoCalculateStages();
        // What an analysis would have published: the names the titles show and the phenotype.
        for (CZV_CellType* each : {lymphocytes, m_cellType}) {
            const QString section = each->GetName();
            if (CInfoSection* info = m_tree.information->FindOrCreateSection(section)) {
                info->SetInformation(section + QStringLiteral("_Cell Type Name"), each->GetStringProperty(CDumbObject::kUserNameKey),
                                     section, QString());
                info->SetInformation(section + QStringLiteral("_Phenotype"), QStringLiteral("CD34+ CD117+ CD13+ CD45dim"),
                                     section, QString());
            }
        }

        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        m_cellType->AddChild(canvas);
        canvas->move(0, 0);
        canvas->resize(size);
        canvas->show();
        if (onPage) {
            auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
            background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey, 12.5, CPropertyManager::kSilent);
            background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey, 8.0, CPropertyManager::kSilent);
            canvas->SetBackgroundDrawing(background);
            canvas->SetMultiPage(false);
            QCoreApplication::processEvents();
            m_offset = background->GetPageRect().topLeft();
        }

        auto* frame = Add(new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame")), QRectF(10, 10, 330, 740));
        m_cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, 12.3456, CPropertyManager::kSilent);
        frame->UpdatePercentTitle();
        Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(350, 10, 384, 200));
        Add(new CZV_DragLegend(QStringLiteral("Legend"), QString()), QRectF(350, 220, 384, 150));
        Add(new CZV_DragCTLegend(QStringLiteral("CTLegend"), QString()), QRectF(350, 380, 384, 130));
        auto* table = Add(new CZV_DragInformationTable(nullptr, QStringLiteral("Information Table")),
                          QRectF(350, 520, 384, 110));
        Fill(table);
        Add(new CZV_DragModelDesign(nullptr, QStringLiteral("Cell Type Design")), QRectF(744, 10, 446, 740));
        QCoreApplication::processEvents();
    }
    ~CCellTypePageScene() override { m_tree.root->RemoveChildren(false); }

    // A printer object the canvas's print request finds, so that the page can go to PDF.
    void AddPrinter()
    {
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        auto* printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        m_tree.root->AddChild(printer);
        m_tree.root->answers.insert(modeltest::kApplicationBase + 2,
                                    qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
    }

    CCanvasWidget* canvas = nullptr;

private:
    template <class T>
    T* Add(T* object, const QRectF& rect)
    {
        object->SetObjectPoints(CGraphUtils::RectToPoints(rect.translated(m_offset)));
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
    QPointF m_offset;
};

}  // namespace

ZV_WIDGET_SCENE("celltype-page-objects", "celltype-page-objects", 1200, 760)
{
    return std::make_unique<CCellTypePageScene>(scene.size, false);
}

ZV_PDF_SCENE("celltype-page-objects", "celltype-page-objects-pdf", 680, 880)
{
    CCellTypePageScene page(scene.size, true);
    page.AddPrinter();
    page.show();
    zvscenes::SettleWindows();
    const CAllCanvasPages* pages = page.canvas->GetAllCanvasPages();
    if (!pages || pages->GetChildCount() == 0)
        return QStringLiteral("the canvas has no page to print");
    if (!page.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, scene.PdfPath()))
        return QStringLiteral("printing the page into the PDF failed");
    return {};
}
