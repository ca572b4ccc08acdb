// The cell-type page: building it (or adopting what a document brought), the profile sheet, the
// header and title, the progression markers, editing rights, what the page does when its cell
// type is stored or read, and the page widget: which cell type it stands for, hiding it and the
// popup menu over it; the focus on a graph of the page and the main window's step review.

#include "StateModel/CanvasObjects/ZV_CellTypePage.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CSplitter.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr quint32 kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

// The page layer of this program, entered before main runs.
CZV_CellTypePage s_page;
const bool s_entered = (CZV_CellTypePageLayer::Set(&s_page), true);

QString tr(const char* text)
{
    return QCoreApplication::translate("CZV_CellTypePage", text);
}

void Place(CDragWidget* object, const QRect& rect)
{
    if (!object)
        return;
    object->MoveTo(rect.topLeft());
    object->SetSize(rect.width(), rect.height());
}

QString VersionText(CZV_CellType& cellType)
{
    CZV_CellTypeMap* model = cellType.GetModelDocument();
    return model ? model->GetApplicationVersionText() : QString();
}

}  // namespace

CZV_CellTypePageParts::CZV_CellTypePageParts(QObject* cellType) : QObject(cellType)
{
    setObjectName(QStringLiteral("Cell Type Page Parts"));
}

CZV_CellTypePageParts::~CZV_CellTypePageParts()
{
    delete page.data();
}

CZV_CellTypePageParts* CZV_CellTypePage::PartsOf(const CZV_CellType& cellType)
{
    return cellType.findChild<CZV_CellTypePageParts*>(QString(), Qt::FindDirectChildrenOnly);
}

CZV_CellTypePageWidget* CZV_CellTypePage::PageWidgetOf(const CZV_CellType& cellType)
{
    const CZV_CellTypePageParts* parts = PartsOf(cellType);
    return parts ? parts->page.data() : nullptr;
}

CCanvasWidget* CZV_CellTypePage::CanvasOf(const CZV_CellType& cellType)
{
    const CZV_CellTypePageParts* parts = PartsOf(cellType);
    return parts ? parts->canvas.data() : nullptr;
}

CDragWidget* CZV_CellTypePage::AdoptOrMake(CCanvasWidget* canvas, const char* className, const QString& name)
{
    if (CDragWidget* stored = canvas->FindDragWidgetByName(name))
        return stored;
    CDumbObject* made = zv::CreateRegisteredObject(className);
    auto* object = dynamic_cast<CDragWidget*>(made);
    if (!object) {
        delete made;
        return nullptr;
    }
    object->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
    canvas->AddDragWidget(object, true);
    return object;
}

bool CZV_CellTypePage::HasPage(const CZV_CellType& cellType) const
{
    return PartsOf(cellType) != nullptr;
}

CSmartObject* CZV_CellTypePage::GetCanvas(const CZV_CellType& cellType) const
{
    return CanvasOf(cellType);
}

void CZV_CellTypePage::BuildPage(CZV_CellType& cellType)
{
    if (PartsOf(cellType))
        return;
    auto* parts = new CZV_CellTypePageParts(&cellType);
    const QString name = cellType.GetName();
    auto* page = new CZV_CellTypePageWidget(cellType);
    parts->page = page;

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* main = new CSplitter(Qt::Horizontal, page, name + QStringLiteral("_Main Splitter"));
    main->SetIntProperty(CDumbObject::kUserDeletableKey, 0, kNotify);
    if (!main->PartitionsLoaded()) {
        main->SetPartition(0, 0.2);
        main->SetPartition(1, 0.8);
    }
    layout->addWidget(main);
    parts->mainSplitter = main;

    auto* panel = new CShrinkWidgetTool(main, QStringLiteral("Editors"), tr("Editors"), false);
    panel->SetBoolProperty(CShrinkWidgetTool::kLockPinVisibleKey, false, kNotify);
    panel->SetBoolProperty(CShrinkWidgetTool::kSendNotificationsKey, false, kNotify);
    main->addWidget(panel);
    parts->editorPanel = panel;

    auto* properties = new CSplitter(Qt::Vertical, nullptr, name + QStringLiteral("_PropEditors"));
    properties->SetIntProperty(CDumbObject::kUserDeletableKey, 0, kNotify);
    panel->AttachContent(properties, nullptr);
    panel->ShowTool(cellType.GetBoolProperty(CZV_CellType::kShowEditorsKey) ? CShrinkWidgetTool::kOpen
                                                                                : CShrinkWidgetTool::kShrink);
    parts->propertySplitter = properties;

    auto* upper = new QWidget(properties);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new CSmartPropertyListTable(&cellType, upper);
    sheet->SetColumnTitle(tr("Cell Type Properties"), 0);
    sheet->SetColumnTitle(QString(), 1);
    sheet->SetColumnTitle(QString(), 2);
    upperLayout->addWidget(sheet);
    properties->addWidget(upper);
    parts->cellTypeSheet = sheet;

    auto* lower = new QWidget(properties);
    parts->sheetArea = new QHBoxLayout(lower);
    parts->sheetArea->setContentsMargins(0, 0, 0, 0);
    parts->sheetArea->addWidget(new QLabel(tr("Click on a parameter plot"), lower));
    properties->addWidget(lower);
    parts->sheetPane = lower;
    if (!properties->PartitionsLoaded()) {
        properties->SetPartition(0, 0.5);
        properties->SetPartition(1, 0.5);
    }

    // The frame is part of the cell type's tree: a cell type read from a document brings it with
    // its canvas and the objects on it.
    auto* frame = dynamic_cast<CScrollableFrame*>(cellType.GetChild(QStringLiteral("Cell Type Editor")));
    if (!frame) {
        frame = new CScrollableFrame(main, QStringLiteral("Cell Type Editor"), false, QString());
        if (!cellType.AddChild(frame)) {
            delete frame;
            frame = nullptr;
        }
    }
    if (frame) {
        main->addWidget(frame);
        frame->show();
        parts->frame = frame;
        parts->canvas = frame->GetCanvasWidget();
    }

    if (CCanvasWidget* canvas = parts->canvas) {
        BuildCreationPalette(cellType, canvas);
        canvas->SetStringProperty(CDumbObject::kUserNameKey, tr("Cell Type"), kNotify);
        canvas->SetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey, false, kNotify);
        double bottom = 0.0;
        if (CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
            background->SetStringProperty(CDumbObject::kUserNameKey, tr("Cell Type Page"), kNotify);
            background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey,
                                          cellType.GetDoubleProperty(CZV_CellType::kDefaultPageWidthKey),
                                          CPropertyManager::kSilent);
            background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey,
                                          cellType.GetDoubleProperty(CZV_CellType::kDefaultPageHeightKey), kNotify);
            const QRect page = background->GetPageRect();
            bottom = page.y() + page.height();
        }
        const zv::ctpage::PageLayout places = zv::ctpage::LayoutForPageBottom(bottom);
        // Objects a document brought keep their places; only new ones are put in place.
        const auto fixed = [&](const char* className, const QString& objectName, const QRect& rect) {
            const bool stored = canvas->FindDragWidgetByName(objectName) != nullptr;
            CDragWidget* object = AdoptOrMake(canvas, className, objectName);
            if (object) {
                object->SetIntProperty(CDumbObject::kUserDeletableKey, 0, kNotify);
                if (!stored)
                    Place(object, rect);
            }
            return object;
        };
        parts->designBox = fixed("CZV_DragCellType", QStringLiteral("Drag Cell Type"), places.designBox);
        const bool stageStored = canvas->FindDragWidgetByName(QStringLiteral("Drag All Zones")) != nullptr;
        parts->stageTable = fixed("CZV_DragAllZones", QStringLiteral("Drag All Zones"), places.stageTable);
        if (parts->stageTable && !stageStored)
            parts->stageTable->SetStringProperty(CDumbObject::kUserNameKey, tr("Stage Table"), kNotify);
        for (const bool version : {true, false}) {
            const QString labelName = version ? QStringLiteral("Version Label") : QStringLiteral("Protocol Label");
            const bool stored = canvas->FindDragWidgetByName(labelName) != nullptr;
            CDragWidget* label =
                fixed("CDragLabel", labelName, version ? places.versionLabel : places.titleLabel);
            if (label && !stored) {
                label->SetUIntProperty(CDragRectangle::kFillColorKey, 0xffffffffu, kNotify);
                label->SetStringProperty(CDragLabel::kLabelTextKey, version ? VersionText(cellType) : QString(),
                                         kNotify);
            }
            (version ? parts->versionLabel : parts->titleLabel) = label;
        }
    }
    RefreshPageTitle(cellType);

    if (page->isVisible()) {
        main->ApplyPartitions();
        properties->ApplyPartitions();
    }
    page->setAutoFillBackground(true);
}

void CZV_CellTypePage::ShowParameterSheet(CZV_CellType& cellType, CZV_CellTypeParameter* profile)
{
    // The cell type keeps the ParameterSelected marks; the page keeps the one sheet.
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts || !parts->sheetArea || !profile || parts->sheetArea->count() == 0)
        return;
    if (parts->profileSheet && parts->profileSheet->GetObject() == profile)
        return;
    QLayoutItem* item = parts->sheetArea->takeAt(0);
    if (item) {
        delete item->widget();
        delete item;
    }
    auto* sheet = new CSmartPropertyListTable(profile, parts->sheetPane);
    sheet->SetColumnTitle(profile->GetName(), 0);
    sheet->SetColumnTitle(QString(), 1);
    sheet->SetColumnTitle(QString(), 2);
    parts->sheetArea->insertWidget(0, sheet);
    parts->profileSheet = sheet;
}

void CZV_CellTypePage::RefreshPageHeader(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts)
        return;
    // A page whose layout is current shows what a layout would give it.
    if (auto* design = dynamic_cast<CZV_DragCellType*>(parts->designBox.data()))
        design->LayoutGraphsIfChanged();
    if (parts->versionLabel && cellType.GetModelDocument())
        parts->versionLabel->SetStringProperty(CDragLabel::kLabelTextKey, VersionText(cellType), kNotify);
}

void CZV_CellTypePage::RefreshPageTitle(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts || !parts->titleLabel)
        return;
    CZV_CellTypeMap* model = cellType.GetModelDocument();
    const QString protocol = model ? model->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey) : QString();
    const QString user = cellType.GetStringProperty(CDumbObject::kUserNameKey);
    parts->titleLabel->SetStringProperty(CDragLabel::kLabelTextKey,
                                         protocol.isEmpty() ? user : protocol + QStringLiteral(" - ") + user, kNotify);
}

void CZV_CellTypePage::UpdateStateFrequencyLabel(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    auto* design = parts ? dynamic_cast<CZV_DragCellType*>(parts->designBox.data()) : nullptr;
    QObject* graph = design ? dynamic_cast<QObject*>(design->GetChild(QStringLiteral("CTStateFrequency"))) : nullptr;
    // The frequency graph sits in a collapsible panel of the design box.
    CShrinkWidgetTool* panel = nullptr;
    for (QObject* up = graph ? graph->parent() : nullptr; up && !panel; up = up->parent())
        panel = dynamic_cast<CShrinkWidgetTool*>(up);
    if (panel)
        panel->SetLabel(tr("Frequency") + QStringLiteral(" (RCS=") +
                            QString::number(cellType.GetDoubleProperty(CZV_CellType::kStateIndexRCSKey), 'f', 2) +
                            QStringLiteral(")"),
                        kNotify);
}

void CZV_CellTypePage::ShowCellTypePercent(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (auto* design = parts ? dynamic_cast<CZV_DragCellType*>(parts->designBox.data()) : nullptr)
        design->UpdatePercentTitle();
}

void CZV_CellTypePage::LayoutDesignGraphs(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (auto* design = parts ? dynamic_cast<CZV_DragCellType*>(parts->designBox.data()) : nullptr)
        design->LayoutGraphs();
}

void CZV_CellTypePage::SetProgressionMarkers(CZV_CellType& cellType, qint32 low, qint32 high)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts || !parts->designBox)
        return;
    // The two markers of the state-frequency graph.
    for (CMarkerWidget* marker : parts->designBox->findChildren<CMarkerWidget*>()) {
        if (marker->GetName() == QLatin1String("Low SI"))
            marker->SetMarkerPosition(low, true);
        else if (marker->GetName() == QLatin1String("High SI"))
            marker->SetMarkerPosition(high, true);
    }
}

void CZV_CellTypePage::SetEditingEnabled(CZV_CellType& cellType, bool enabled)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts)
        return;
    if (CCanvasWidget* canvas = parts->canvas) {
        canvas->setEnabled(enabled);
        for (QAction* action : canvas->actions())
            action->setEnabled(enabled);
        for (CCanvasActionMode* mode : canvas->GetActionModes())
            mode->setEnabled(enabled);
    }
    if (parts->editorPanel)
        parts->editorPanel->setEnabled(enabled);
}

void CZV_CellTypePage::ApplyPageSize(CZV_CellType& cellType)
{
    CCanvasWidget* canvas = CanvasOf(cellType);
    if (CDrawPageBackground* background = canvas ? canvas->GetBackgroundDrawing() : nullptr) {
        background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey,
                                      cellType.GetDoubleProperty(CZV_CellType::kDefaultPageWidthKey), kNotify);
        background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey,
                                      cellType.GetDoubleProperty(CZV_CellType::kDefaultPageHeightKey), kNotify);
    }
}

void CZV_CellTypePage::OnChildrenLoaded(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (parts && parts->mainSplitter)
        parts->mainSplitter->ApplyPartitions();
}

void CZV_CellTypePage::PrepareStore(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts)
        return;
    if (parts->editorPanel)
        cellType.SetBoolProperty(CZV_CellType::kShowEditorsKey, !parts->editorPanel->IsShrunk(), kNotify);
    // The page is stored as it is laid out: reading lays it out again and finds what was stored.
    // A page laid out since anything it shows last changed is stored as it is.
    if (auto* design = dynamic_cast<CZV_DragCellType*>(parts->designBox.data()))
        design->PrepareStore();
}

void CZV_CellTypePage::FinishStore(CZV_CellType& cellType)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (auto* design = parts ? dynamic_cast<CZV_DragCellType*>(parts->designBox.data()) : nullptr)
        design->FinishStore();
}

void CZV_CellTypePage::RestoreAfterReading(CZV_CellType& cellType, bool olderVersion)
{
    CZV_CellTypePageParts* parts = PartsOf(cellType);
    if (!parts)
        return;
    // The graphs are laid out once the whole document is read (FinishReading): laid out now, in
    // the middle of the read, they would take ranges from objects not read yet.
    if (parts->versionLabel && cellType.GetModelDocument())
        parts->versionLabel->SetStringProperty(CDragLabel::kLabelTextKey, VersionText(cellType), kNotify);
    if (parts->editorPanel)
        parts->editorPanel->ShowTool(cellType.GetBoolProperty(CZV_CellType::kShowEditorsKey)
                                         ? CShrinkWidgetTool::kOpen
                                         : CShrinkWidgetTool::kShrink);
    // Splitters an old document stored as children of the cell type are dropped; the page's own
    // are no children of it.
    QList<CDumbObject*> stale;
    for (CDumbObject* child : cellType.GetChildren()) {
        if (dynamic_cast<CSplitter*>(child))
            stale.append(child);
    }
    for (CDumbObject* child : std::as_const(stale))
        cellType.DeleteChild(child, false, false);
    // A page of this version keeps its version label where the user sees it, at (20, 20) when
    // built; only older pages kept the label's place elsewhere.
    if (olderVersion && parts->versionLabel &&
        zv::ctpage::IsOldVersionLabelPlace(parts->versionLabel->GetDisplayedRect().topLeft()))
        parts->versionLabel->MoveTo(QPointF(820, 20));
    if (CCanvasWidget* canvas = parts->canvas) {
        canvas->SetStringProperty(CDumbObject::kUserNameKey, tr("Cell Type"), kNotify);
        if (CDrawPageBackground* background = canvas->GetBackgroundDrawing())
            background->SetStringProperty(CDumbObject::kUserNameKey, tr("Cell Type Page"), kNotify);
    }
}

void CZV_CellTypePage::FinishReading(CZV_CellType& cellType)
{
    auto* frame = dynamic_cast<QObject*>(cellType.GetChild(QStringLiteral("Cell Type Editor")));
    if (!frame)
        return;
    // The profile graphs belong to the graphs part of the program, reached by their class name.
    for (QObject* graph : frame->findChildren<QObject*>()) {
        if (graph->inherits("CZV_CTParameterGraph"))
            QMetaObject::invokeMethod(graph, "LinkProfileAfterReading");
    }
    for (CZV_DragCellType* design : frame->findChildren<CZV_DragCellType*>())
        design->LayoutGraphs();
}

QWidget* CZV_CellTypePage::PageOf(const CZV_CellType& cellType) const
{
    return PageWidgetOf(cellType);
}

CZV_CellType* CZV_CellTypePage::CellTypeOf(const QWidget* page) const
{
    const auto* widget = qobject_cast<const CZV_CellTypePageWidget*>(page);
    return widget ? widget->GetCellType() : nullptr;
}

void CZV_CellTypePage::HidePage(CZV_CellType& cellType)
{
    if (QWidget* page = PageOf(cellType))
        page->hide();
}

QString CZV_CellTypePage::ChooseFromPageMenu(CZV_CellType& cellType, const QStringList& entries,
                                             const QPoint& globalPos)
{
    QMenu menu(PageOf(cellType));
    for (const QString& text : entries)
        menu.addAction(text);
    const QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, globalPos);
    return chosen ? chosen->text() : QString();
}

void CZV_CellTypePage::FocusGraph(QObject* graph)
{
    if (auto* widget = qobject_cast<QWidget*>(graph))
        widget->setFocus(Qt::OtherFocusReason);
}

bool CZV_CellTypePage::IsStepReview(QWidget* mainWindow) const
{
    return mainWindow && mainWindow->property("reviewMode").toBool();
}
