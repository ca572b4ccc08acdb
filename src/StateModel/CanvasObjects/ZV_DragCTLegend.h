#pragma once
// The cell-type legend: a framed canvas object listing the model's cell types, each with its
// colour, name and enable state, in a plain white table (Arial 8).  It binds to the whole model
// (its "AllCellTypes" list) rather than to one cell type, so it works on any cell type's page and
// on report pages.  The frame owns the view "View Legend" and the row list "All Legend Items" (a
// CZV_AllCTLegendItems); a frame read from a document reuses them.  A legend inside a passive page
// copy builds no table.  "Edit Cell Type Legend..." opens the row list's column choice.

#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>

class CEditSmartWidget;
class QAction;

class CZV_DragCTLegend : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragCTLegend)

public:
    CZV_DragCTLegend();
    CZV_DragCTLegend(const QString& name, const QString& description);
    ~CZV_DragCTLegend() override;

    // The model's cell-type list the legend follows; null until found.
    CSmartObject* GetCellTypeList() const;
    CEditSmartWidget* GetView() const;
    CSmartObject* GetLegendItems() const;

    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    QString GetDescription() override;
    void CreateChildren() override;
    void CreateContextMenuActions() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragCTLegend"); }

public slots:
    void EditLegend();

private:
    void SetUp();

    CPointer m_cellTypes;
    QPointer<CEditSmartWidget> m_view;
    QPointer<QAction> m_editAction;
};
