#pragma once
// One row of the cell-type legend: the colour, name, enable state, unique name and description of
// the cell type at the row's position in the model's cell-type list (the list the legend list
// mirrors).  A row offers no property items of its own; its values show only as table columns.

#include "SmartSystem/CDumbObject.h"

class CZV_CellType;

class CZV_CTLegendItem : public CDumbObject
{
    ZV_CLASS(CZV_CTLegendItem)
    Q_DECLARE_TR_FUNCTIONS(CZV_CTLegendItem)

public:
    static constexpr qint32 kCTLegendNameKey = zv::KeyIdOf("CTLegendName");
    static constexpr qint32 kCTLegendEnableKey = zv::KeyIdOf("CTLegendEnable");
    static constexpr qint32 kCTLegendUniqueNameKey = zv::KeyIdOf("CTLegendUniqueName");
    static constexpr qint32 kCTLegendDescriptionKey = zv::KeyIdOf("CTLegendDescription");

    CZV_CTLegendItem();
    CZV_CTLegendItem(const QString& name, const QString& description);

    // The cell type the row stands for; null when the row lies beyond the mirrored list.
    CZV_CellType* GetCellType() const;
    // Takes the five values from the cell type; nothing without one.
    void UpdateFromCellType();

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTLegendItem"); }

private:
    void SetUp();
};
