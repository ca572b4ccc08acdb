#pragma once
// The measurement legend: a framed canvas object listing the measurements of one cell type, each
// with its colour, in a plain white table.  The frame owns the table view "View Legend" and the
// row list "All Legend Items" (a CZV_AllLegendItems mirroring the cell type's "All_CT_Params"),
// binds itself to its cell type by name (AttachedCellTypeName) and shows the cell type's name
// keyword as its left title.  "Edit Legend..." opens the row list's column choice.  A frame read
// from a document reuses its stored view and list, so saving and reading never adds a table.

#include "Graphics/DragObjects/CDragContainer.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"

#include <QtCore/QPointer>

class CEditSmartWidget;
class QAction;
class CZV_CellType;

class CZV_DragLegend : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragLegend)

public:
    static constexpr qint32 kAttachedCellTypeNameKey = zv::modelcanvas::kAttachedCellTypeNameKey;

    CZV_DragLegend();
    CZV_DragLegend(const QString& name, const QString& description);
    ~CZV_DragLegend() override;

    CZV_CellType* GetCellType() const { return m_binding.Get(); }
    CEditSmartWidget* GetView() const;
    CSmartObject* GetLegendItems() const;

    void CreateAllCommunications() override;
    void OnCopied(CDumbObject* source) override;
    void OnAddedToParent() override;
    QString GetDescription() override;
    void CreateChildren() override;
    void CreateContextMenuActions() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragLegend"); }

public slots:
    void EditLegend();

private:
    void SetUp();

    zv::modelcanvas::CCellTypeBinding m_binding{*this};
    QPointer<CEditSmartWidget> m_view;
    QPointer<QAction> m_editAction;
};
