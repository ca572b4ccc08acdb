#pragma once
// The stage table: a framed canvas object showing one row per stage of a cell type (the children
// of its "All_CT_Zones") in the embedded editor "Edit Zones", reduced to a plain white table.  It
// binds itself to its cell type by name (AttachedCellTypeName) and shows the cell type's name
// keyword as its left title.  Its menu adds the stage commands: "Save Stage Data..." always, and
// in develop mode "Edit Stages...", "Clear All Stages" and "Auto Calculate Stages".  Each command
// logs its caption and calls the stage list, whose operations re-analyse as they say; without a
// cell type only "Edit Zones" still logs.

#include "Graphics/DragObjects/CDragContainer.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"

#include <QtCore/QPointer>

class CEditSmartWidget;
class CZV_AllCellTypeZones;
class CZV_CellType;
class QAction;

class CZV_DragAllZones : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragAllZones)

public:
    static constexpr qint32 kAttachedCellTypeNameKey = zv::modelcanvas::kAttachedCellTypeNameKey;

    CZV_DragAllZones();
    CZV_DragAllZones(QWidget* parent, const QString& name);
    ~CZV_DragAllZones() override;

    CZV_CellType* GetCellType() const { return m_binding.Get(); }
    CEditSmartWidget* GetEditor() const;
    CZV_CellType* ResolveAttachedCellType();
    // The four develop-mode entries: "Edit Stages...", its separator, "Clear All Stages", "Auto
    // Calculate Stages"; then "Save Stage Data...".  Null before the menu was built.
    QAction* GetStageAction(int index) const;

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnCopied(CDumbObject* source) override;
    void OnAddedToParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    void CreateContextMenuActions() override;
    void UpdateContextMenuActions() override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragAllZones"); }

public slots:
    void EditZones();
    void ClearAllZones();
    void AutoCalculateZones();
    void AutoCalculateParameterZones();
    void SaveAllZoneData();

private:
    void SetUp();
    CZV_AllCellTypeZones* Stages() const;

    zv::modelcanvas::CCellTypeBinding m_binding{*this};
    QPointer<CEditSmartWidget> m_editor;
    QPointer<QAction> m_stageActions[5];
};
