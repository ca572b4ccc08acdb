#include "StateModel/CanvasObjects/ZV_DragCTLegend.h"

#include "Platform/LogCalls.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/CanvasTableView.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/CellTypes/ZV_AllCTLegendItems.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtGui/QAction>

ZV_REGISTER_CLASS(CZV_DragCTLegend, CDragContainer);

namespace {

const QString& ViewName()
{
    static const QString name = QStringLiteral("View Legend");
    return name;
}

const QString& ItemsName()
{
    static const QString name = QStringLiteral("All Legend Items");
    return name;
}

}  // namespace

CZV_DragCTLegend::CZV_DragCTLegend()
{
    SetUp();
}

CZV_DragCTLegend::CZV_DragCTLegend(const QString& name, const QString& description)
    : CDragContainer(name, description)
{
    SetUp();
}

CZV_DragCTLegend::~CZV_DragCTLegend() = default;

void CZV_DragCTLegend::SetUp()
{
    SetDoubleProperty(kXDefaultSizeInInchesKey, 2.5, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 4.0, kNotifyWhenKeyNotifies);
}

CSmartObject* CZV_DragCTLegend::GetCellTypeList() const
{
    return dynamic_cast<CSmartObject*>(m_cellTypes.Get());
}

CEditSmartWidget* CZV_DragCTLegend::GetView() const
{
    return m_view;
}

CSmartObject* CZV_DragCTLegend::GetLegendItems() const
{
    return dynamic_cast<CZV_AllCTLegendItems*>(GetChild(ItemsName()));
}

void CZV_DragCTLegend::CreateAllCommunications()
{
    if (CZV_CellTypeMap* model = zv::modelcanvas::RequestModel(*this))
        m_cellTypes.Set(model->GetChild(QStringLiteral("AllCellTypes")));
    CDragContainer::CreateAllCommunications();
}

void CZV_DragCTLegend::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (!zv::modelcanvas::LiesOnCanvas(*this))
        return;
    if (!m_view)
        m_view = zv::modelcanvas::FindOrCreateTableView(*this, ViewName());
    zv::modelcanvas::FindOrAddRowList(*this, ItemsName(),
                                      [] { return new CZV_AllCTLegendItems(ItemsName(), QString()); });
}

void CZV_DragCTLegend::OnAddedToParent()
{
    const CDumbObject* parent = GetParentObject();
    if (zv::modelcanvas::LiesOnCanvas(*this) && parent->GetAttached() == kAttached) {
        CSmartObject* cellTypes = GetCellTypeList();
        if (!cellTypes)
            return;
        CSmartObject* items = GetLegendItems();
        if (items)
            items->MirrorChildrenOf(cellTypes);
        if (!m_view)
            m_view = dynamic_cast<CEditSmartWidget*>(GetChild(ViewName()));
        if (!m_view)
            return;
        zv::modelcanvas::ShowInFrame(*this, *m_view, items, 8);
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
    }
    CDragContainer::OnAddedToParent();
}

void CZV_DragCTLegend::CreateContextMenuActions()
{
    CDragContainer::CreateContextMenuActions();
    if (QAction* edit = zv::modelcanvas::AppendMenuEntry(*this, m_editAction, tr("Edit Cell Type Legend..."),
                                                         tr("Edit the cell type legend.")))
        connect(edit, &QAction::triggered, this, &CZV_DragCTLegend::EditLegend);
}

void CZV_DragCTLegend::EditLegend()
{
    if (CDumbObject* items = GetChild(ItemsName())) {
        LogMessage(QStringLiteral("Edit Cell Type Legend"), kLogBasic);
        items->EditProperties(true, nullptr);
    }
}

QString CZV_DragCTLegend::GetDescription()
{
    const QString gap(12, QLatin1Char(' '));
    return tr("This Legend object displays a list of the cell types in a model.%1"
              "The color associated with each cell type is displayed next to the cell type's name. <br><br>%1"
              "The object can be added to a Cell Type workspace by clicking the cell type Legend tool on the%1"
              "Workspace toolbar, and then clicking and dragging to define an area where the legend%1"
              "should be displayed. <br><br>%1"
              "A checkbox in the upper-left corner of the object is used to flag the object to be%1"
              "saved as a graphic image file. For additional information on saving graphics,%1"
              "see Batch Options panel.")
        .arg(gap);
}

QPixmap CZV_DragCTLegend::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragCTLegend>();
}
