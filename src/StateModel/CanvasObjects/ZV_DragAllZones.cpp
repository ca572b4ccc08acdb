#include "StateModel/CanvasObjects/ZV_DragAllZones.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/CanvasTableView.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_DragAllZones, CDragContainer);

ZV_REGISTER_PROPERTY_KEY(CZV_DragAllZones::kAttachedCellTypeNameKey, "AttachedCellTypeName", PropertyType::Text,
                         QString());

namespace {

const QString& EditorName()
{
    static const QString name = QStringLiteral("Edit Zones");
    return name;
}

// A small stage table: a header band over three coloured stage rows.
const char* const kEditStagesIcon[] = {
    "16 16 5 1",
    "  c None",
    ". c #404040",
    "h c #A0A0A4",
    "r c #D04040",
    "g c #40A040",
    "                ",
    " .............. ",
    " .hhhhhhhhhhhh. ",
    " .hhhhhhhhhhhh. ",
    " .............. ",
    " .rr.         . ",
    " .rr.         . ",
    " .............. ",
    " .gg.         . ",
    " .gg.         . ",
    " .............. ",
    " .hh.         . ",
    " .hh.         . ",
    " .............. ",
    "                ",
    "                ",
};

}  // namespace

CZV_DragAllZones::CZV_DragAllZones()
{
    SetUp();
}

CZV_DragAllZones::CZV_DragAllZones(QWidget* parent, const QString& name) : CDragContainer(name, QString())
{
    if (parent)
        setParent(parent);
    SetUp();
}

CZV_DragAllZones::~CZV_DragAllZones() = default;

void CZV_DragAllZones::SetUp()
{
    if (CEditPropertyItem* item = AddProperty(kAttachedCellTypeNameKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow))
        item->name = QCoreApplication::translate("QObject", "Cell Type");
    SetDoubleProperty(kXDefaultSizeInInchesKey, 4.0, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 2.75, kNotifyWhenKeyNotifies);
}

QString CZV_DragAllZones::GetDescription()
{
    const QString gap(12, QLatin1Char(' '));
    return tr("Each Cell Type in a Zorvane model contains a Zone Statistics Table%1"
              "in the workspace. The table contains a row of information for each zone%1"
              "that has been defined in the Cell Type. For details on how to define%1"
              "and edit zones, see Edit Zones.<br><br>%1"
              "At the top of the object, the name of the cell type is displayed.<br><br>%1"
              "A checkbox in the upper-left corner of the object is used to flag the%1"
              "object to be saved as a graphic image file. For additional information%1"
              "on saving graphics, see Batch Options panel.")
        .arg(gap);
}

CEditSmartWidget* CZV_DragAllZones::GetEditor() const
{
    return m_editor;
}

QAction* CZV_DragAllZones::GetStageAction(int index) const
{
    return index >= 0 && index < 5 ? m_stageActions[index].data() : nullptr;
}

CZV_CellType* CZV_DragAllZones::ResolveAttachedCellType()
{
    return m_binding.Resolve();
}

CZV_AllCellTypeZones* CZV_DragAllZones::Stages() const
{
    const CZV_CellType* cellType = m_binding.Get();
    return cellType ? cellType->GetAllCellTypeZones() : nullptr;
}

bool CZV_DragAllZones::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    bool answered = false;
    if (id == zv::modelcanvas::kCellTypeRequest && packet && m_binding.Get()) {
        packet->SetArg(QStringLiteral("CellType Address"),
                       ObjectAddress(static_cast<CCommonInterface*>(m_binding.Get())));
        answered = true;
    } else {
        const QString name = GetStringProperty(kAttachedCellTypeNameKey);
        if (id == zv::modelcanvas::kCellTypeRequest && packet && !name.isEmpty())
            packet->SetArg(QStringLiteral("CellType Name"), name);
        answered = CDragContainer::ProcessRequest(sender, id, packet);
    }
    if (answered && packet && id == zv::modelcanvas::kCellTypeRequest) {
        if (const QVariant* address = packet->GetArg(QStringLiteral("CellType Address")))
            m_binding.RecordName(::FindLiveObject<CZV_CellType>(*address));
    }
    return answered;
}

void CZV_DragAllZones::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (!zv::modelcanvas::IsLive(*this) || m_editor)
        return;
    m_editor = zv::modelcanvas::FindOrCreateTableView(*this, EditorName());
    m_binding.Set(ResolveAttachedCellType());
}

void CZV_DragAllZones::OnAddedToParent()
{
    if (!HasFlaggedAncestor() && zv::modelcanvas::LiesOnCanvas(*this) && zv::modelcanvas::HasLiveOwners(*this)) {
        if (!m_editor)
            m_editor = dynamic_cast<CEditSmartWidget*>(GetChild(EditorName()));
        CZV_AllCellTypeZones* stages = Stages();
        if (!m_editor || !stages)
            return;
        zv::modelcanvas::ShowInFrame(*this, *m_editor, stages, 10);
        m_binding.FillEmptyTitle(*this);
    }
    CDragContainer::OnAddedToParent();
}

void CZV_DragAllZones::OnCopied(CDumbObject* source)
{
    CDragContainer::OnCopied(source);
    m_binding.AfterCopy(*this, source, true);
}

void CZV_DragAllZones::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading()) {
        if (GetStringProperty(kAttachedCellTypeNameKey).isEmpty()) {
            if (m_binding.Get())
                m_binding.RecordName(m_binding.Get());
            else
                m_binding.Set(ResolveAttachedCellType());
        }
        SetStringProperty(kUserNameKey, tr("Stage Table"), kNotifyWhenKeyNotifies);
    }
    CDragContainer::OnChildrenSerialized(archive);
}

void CZV_DragAllZones::CreateContextMenuActions()
{
    CDragContainer::CreateContextMenuActions();
    if (m_stageActions[4] && GetContextMenuActions().contains(m_stageActions[4].data()))
        return;
    auto entry = [this](const QString& text, const QString& tip, void (CZV_DragAllZones::*slot)()) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
        AddContextMenuAction(action);
        return action;
    };
    m_stageActions[0] = entry(tr("Edit Stages..."), tr("Edit the stages."), &CZV_DragAllZones::EditZones);
    m_stageActions[0]->setIcon(QIcon(QPixmap(kEditStagesIcon)));
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    AddContextMenuAction(separator);
    m_stageActions[1] = separator;
    m_stageActions[2] = entry(tr("Clear All Stages"), tr("Clear all the stages except the first."),
                              &CZV_DragAllZones::ClearAllZones);
    m_stageActions[3] = entry(tr("Auto Calculate Stages"), tr("Automatically calculate stages."),
                              &CZV_DragAllZones::AutoCalculateZones);
    m_stageActions[4] = entry(tr("Save Stage Data..."), tr("Save the stage data as a tab-delimited text file."),
                              &CZV_DragAllZones::SaveAllZoneData);
}

void CZV_DragAllZones::UpdateContextMenuActions()
{
    CDragContainer::UpdateContextMenuActions();
    const bool develop = zv::modelcanvas::IsDevelopMode(*this);
    for (int i = 0; i < 4; ++i) {
        if (QAction* action = m_stageActions[i]) {
            action->setVisible(develop);
            action->setEnabled(develop);
        }
    }
}

void CZV_DragAllZones::EditZones()
{
    LogMessage(QStringLiteral("Edit Zones"), kLogBasic);
    if (!m_editor)
        return;
    // The editor keeps a plain pointer to what it shows: only a live stage list is opened.
    CDumbObject* shown = m_editor->GetCurrentObject();
    if (auto* stages = IsLiveObject(shown) ? dynamic_cast<CZV_AllCellTypeZones*>(shown) : nullptr)
        stages->Edit(true, nullptr);
}

void CZV_DragAllZones::ClearAllZones()
{
    if (CZV_AllCellTypeZones* stages = Stages()) {
        LogMessage(QStringLiteral("Clear All Zones"), kLogBasic);
        stages->DeleteAllStages(true);
    }
}

void CZV_DragAllZones::AutoCalculateZones()
{
    if (CZV_AllCellTypeZones* stages = Stages()) {
        LogMessage(QStringLiteral("Auto Calculate Zones"), kLogBasic);
        stages->AutoCalculateStages();
    }
}

void CZV_DragAllZones::AutoCalculateParameterZones()
{
    if (CZV_AllCellTypeZones* stages = Stages()) {
        LogMessage(QStringLiteral("Auto Calculate Parameter Zones"), kLogBasic);
        stages->AutoCalculateParameterStages();
    }
}

void CZV_DragAllZones::SaveAllZoneData()
{
    if (CZV_AllCellTypeZones* stages = Stages()) {
        LogMessage(QStringLiteral("Save All Zone Data"), kLogBasic);
        stages->SaveAllStageData();
    }
}

QPixmap CZV_DragAllZones::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragAllZones>();
}
