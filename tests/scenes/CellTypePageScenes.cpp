// The cell-type pages as the main window shows them: a fitted cell type's page (editor panel with
// both sheets, labels, design box, stage table and the palette), the tabs of three cell types with
// their colour icons, and the page after the expert analysis added its graphics.

#include "SceneRegistry.h"

#include "CellTypePageHost.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "StateModel/CanvasObjects/ZV_CellTypePage.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

struct PointSpec
{
    double param, state, spread;
};

CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& name, qint32 type,
                                  std::initializer_list<PointSpec> points)
{
    auto* profile = new CZV_CellTypeParameter(name, name);
    cellType->GetAllCellTypeParameters()->AddChild(profile);
    profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, type, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
    int i = 0;
    for (const PointSpec& p : points)
        profile->GetAllDefinitionPoints()->AddChild(
            new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), p.param, p.state, p.spread));
    return profile;
}

// The main window's stand-in with the model document of the pages.
class CMainWindowScene : public scenes::CCellTypePageHost
{
public:
    explicit CMainWindowScene(const QSize& size) : scenes::CCellTypePageHost(size)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        tree.root->AddChild(document);
        document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Acute leukaemia tube 1"),
                                    CPropertyManager::kSilent);
    }

    CZV_CellType* AddCellType(const QString& name, const QString& userName)
    {
        CZV_CellType* cellType = document->AddNewCellType(name);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kNotifyAlways);
        // What an analysis would have published: the name the titles show.
        if (CInfoSection* info = tree.information->FindOrCreateSection(name))
            info->SetInformation(name + QStringLiteral("_Cell Type Name"), userName, name, QString());
        return cellType;
    }

    CZV_CellType* AddBlasts()
    {
        CZV_CellType* blasts = AddCellType(QStringLiteral("Blasts"), QStringLiteral("Myeloid blasts"));
        blasts->SetBoolProperty(CZV_CellType::kShowEditorsKey, true, CPropertyManager::kSilent);
        CZV_CellTypeParameter* cd34 =
            AddProfile(blasts, QStringLiteral("CD34"), 5, {{75, 0, 5}, {70, 30, 5}, {25, 70, 6}, {20, 100, 6}});
        AddProfile(blasts, QStringLiteral("CD117"), 4, {{20, 0, 4}, {65, 45, 5}, {70, 100, 5}});
        AddProfile(blasts, QStringLiteral("CD13"), 6, {{30, 0, 5}, {55, 50, 6}, {40, 100, 5}});
        AddProfile(blasts, QStringLiteral("CD45"), 1, {{35, 0, 4}, {35, 100, 4}});
        blasts->GetAllCellTypeZones()->AutoCalculateStages();
        document->UpdateCellTypeTabs(false);
        tabs->SetCurrentTabWidget(blasts->GetPageWidget());
        blasts->ShowParameterProperties(cd34);
        if (CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*blasts))
            if (parts->editorPanel)
                parts->editorPanel->ShowTool(CShrinkWidgetTool::kOpen);
        blasts->RefreshPageHeader();
        return blasts;
    }

    CZV_CellTypeMap* document = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("celltype-page", "celltype-page", 1400, 900)
{
    auto window = std::make_unique<CMainWindowScene>(scene.size);
    window->AddCellType(QStringLiteral("Lymphocytes"), QStringLiteral("Lymphocytes"));
    window->AddBlasts();
    return window;
}

ZV_WIDGET_SCENE("celltype-page", "celltype-tabs", 1000, 540)
{
    auto window = std::make_unique<CMainWindowScene>(scene.size);
    window->AddCellType(QStringLiteral("Lymphocytes"), QStringLiteral("Lymphocytes"));
    window->AddCellType(QStringLiteral("Monocytes"), QStringLiteral("Monocytes"));
    window->AddCellType(QStringLiteral("Blasts"), QStringLiteral("Myeloid blasts"));
    return window;
}

ZV_WIDGET_SCENE("celltype-page", "celltype-expert-graphics", 1400, 900)
{
    auto window = std::make_unique<CMainWindowScene>(scene.size);
    CZV_CellType* blasts = window->AddBlasts();
    blasts->CreateProgressionPlot();
    blasts->CreateHeatMap();
    // The scores a fit would have left: the three progressions separate well.
    CZV_CellTypePage::PlaceBivariates(dynamic_cast<CCanvasWidget*>(blasts->GetPageCanvas()),
                                      {{QStringLiteral("CD34"), 5, 20}, {QStringLiteral("CD117"), 4, 12},
                                       {QStringLiteral("CD13"), 6, 30}},
                                      {0, 1, 2});
    return window;
}

// The teaching animation drawn on the page with the palette's tool, beside the design box, its
// controls in its frame.
ZV_WIDGET_SCENE("celltype-page", "teaching-animation-on-page", 1400, 900)
{
    auto window = std::make_unique<CMainWindowScene>(scene.size);
    CZV_CellType* blasts = window->AddBlasts();
    auto* canvas = dynamic_cast<CCanvasWidget*>(blasts->GetPageCanvas());
    auto* tool = canvas ? dynamic_cast<CCanvasCreationMode*>(canvas->FindActionMode(QStringLiteral("TeachingAnimation")))
                        : nullptr;
    CDragWidget* prototype = tool ? tool->GetPrototype() : nullptr;
    auto* animation = prototype ? dynamic_cast<CDragWidget*>(prototype->Clone(CDumbObject::kAttached)) : nullptr;
    if (!animation)
        return window;
    // Where the tool's drag would leave it: 2.5 x 4 inches right of the cell-type frame.
    const double dpi = canvas->logicalDpiX() > 0 ? canvas->logicalDpiX() : 96;
    animation->SetCanvasWidget(canvas);
    animation->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(760, 110, 2.5 * dpi, 4 * dpi)));
    canvas->AddDragWidget(animation, false);
    animation->show();
    return window;
}

ZV_FILE_SCENE("celltype-page", "celltype-page-undocked", 1000, 700)
{
    CMainWindowScene window(QSize(1000, 500));
    window.AddCellType(QStringLiteral("Lymphocytes"), QStringLiteral("Lymphocytes"));
    CZV_CellType* blasts = window.AddBlasts();
    window.show();
    // The page floats out of the tabs in a window of its own.
    blasts->DockPage(true);
    QWidget* floating = blasts->GetPageWidget()->window();
    if (floating == &window)
        return QStringLiteral("the page did not float out of the tabs");
    floating->resize(scene.size);
    QCoreApplication::processEvents();
    const QString error = zvscenes::ShootWindow(floating, scene.PngPath());
    blasts->DockPage(false);
    return error;
}
