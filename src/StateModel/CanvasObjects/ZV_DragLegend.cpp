#include "StateModel/CanvasObjects/ZV_DragLegend.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/CanvasTableView.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllLegendItems.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtGui/QAction>

ZV_REGISTER_CLASS(CZV_DragLegend, CDragContainer);

ZV_REGISTER_PROPERTY_KEY(CZV_DragLegend::kAttachedCellTypeNameKey, "AttachedCellTypeName", PropertyType::Text,
                         QString());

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

CZV_DragLegend::CZV_DragLegend()
{
    SetUp();
}

CZV_DragLegend::CZV_DragLegend(const QString& name, const QString& description) : CDragContainer(name, description)
{
    SetUp();
}

CZV_DragLegend::~CZV_DragLegend() = default;

void CZV_DragLegend::SetUp()
{
    if (CEditPropertyItem* item = AddProperty(kAttachedCellTypeNameKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow))
        item->name = QCoreApplication::translate("QObject", "Cell Type");
    SetDoubleProperty(kXDefaultSizeInInchesKey, 2.5, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 4.0, kNotifyWhenKeyNotifies);
}

CEditSmartWidget* CZV_DragLegend::GetView() const
{
    return m_view;
}

CSmartObject* CZV_DragLegend::GetLegendItems() const
{
    return dynamic_cast<CZV_AllLegendItems*>(GetChild(ItemsName()));
}

QString CZV_DragLegend::GetDescription()
{
    const QString gap(12, QLatin1Char(' '));
    return tr("The Legend object displays a list of the parameters in a model for one Cell Type.%1"
              "The color associated with each parameter is displayed next to the parameter's name. <br><br>%1"
              "The object can be added to a Cell Type workspace by clicking the Legend tool on the%1"
              "Workspace toolbar, and then clicking and dragging to define an area where the legend%1"
              "should be displayed. <br><br>%1"
              "A checkbox in the upper-left corner of the object is used to flag the object to be%1"
              "saved as a graphic image file. For additional information on saving graphics,%1"
              "see Batch Options panel.")
        .arg(gap);
}

void CZV_DragLegend::CreateAllCommunications()
{
    if (zv::modelcanvas::IsLive(*this)) {
        bool answered = false;
        CZV_CellType* cellType = zv::modelcanvas::RequestCellType(
            *this, GetStringProperty(kAttachedCellTypeNameKey), &answered);
        if (answered) {
            m_binding.Set(cellType);
            m_binding.RecordName(cellType);
        }
    }
    CDragContainer::CreateAllCommunications();
}

void CZV_DragLegend::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (!zv::modelcanvas::LiesOnCanvas(*this))
        return;
    if (!m_view)
        m_view = zv::modelcanvas::FindOrCreateTableView(*this, ViewName());
    zv::modelcanvas::FindOrAddRowList(*this, ItemsName(),
                                      [] { return new CZV_AllLegendItems(ItemsName(), QString()); });
}

void CZV_DragLegend::OnAddedToParent()
{
    CZV_CellType* cellType = m_binding.Get();
    if (zv::modelcanvas::LiesOnCanvas(*this) && cellType) {
        m_binding.FillEmptyTitle(*this);
        CSmartObject* items = GetLegendItems();
        if (items)
            items->MirrorChildrenOf(cellType->GetAllCellTypeParameters());
        if (!m_view)
            m_view = dynamic_cast<CEditSmartWidget*>(GetChild(ViewName()));
        if (!m_view)
            return;
        zv::modelcanvas::ShowInFrame(*this, *m_view, items, 10);
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
        if (CZV_CellTypeMap* model = cellType->GetModelDocument())
            CIRegisterNotify(static_cast<CSmartObject*>(model), zv::modelcanvas::kModelNotification, kAliasSameAsId, kDefaultPriority);
    }
    CDragContainer::OnAddedToParent();
}

void CZV_DragLegend::OnCopied(CDumbObject* source)
{
    CDragContainer::OnCopied(source);
    m_binding.AfterCopy(*this, source, true);
}

void CZV_DragLegend::CreateContextMenuActions()
{
    CDragContainer::CreateContextMenuActions();
    if (QAction* edit = zv::modelcanvas::AppendMenuEntry(*this, m_editAction, tr("Edit Legend..."), tr("Edit the legend.")))
        connect(edit, &QAction::triggered, this, &CZV_DragLegend::EditLegend);
}

void CZV_DragLegend::EditLegend()
{
    if (CDumbObject* items = GetChild(ItemsName()))
        items->EditProperties(true, nullptr);
}

QPixmap CZV_DragLegend::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragLegend>();
}
