#pragma once
// The rows of a cell-type legend: one CZV_CTLegendItem per cell type of the model, mirroring the
// model's "AllCellTypes" list (the legend canvas object sets the mirror up).  Three keys choose
// the table's columns after Color and the name: the enable state, the unique name and the
// description.  The rows follow the model: 4096 rebuilds the columns, 4103 refreshes every row
// from its cell type.  Rows are not written to documents; those of a version-0 list are read.

#include "StateModel/CellTypes/ZV_LegendList.h"

#include <QtCore/QCoreApplication>

class CZV_AllCTLegendItems : public CZV_LegendList
{
    ZV_CLASS(CZV_AllCTLegendItems)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllCTLegendItems)

public:
    static constexpr qint32 kShowCTLegendsEnableKey = zv::KeyIdOf("ShowCTLegendsEnable");
    static constexpr qint32 kShowCTLegendsUniqueNameKey = zv::KeyIdOf("ShowCTLegendsUniqueName");
    static constexpr qint32 kShowCTLegendsDescriptionKey = zv::KeyIdOf("ShowCTLegendsDescription");

    CZV_AllCTLegendItems();
    CZV_AllCTLegendItems(const QString& name, const QString& description);

    void RebuildColumns() override;
    QString ColumnsDialogTitle() const override { return tr("Cell Type Legend Columns"); }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnChildrenSerialized(CArchive& archive) override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCTLegendItems"); }

private:
    void SetUp();
};
