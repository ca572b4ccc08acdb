#pragma once
// The rows of a measurement legend: one CZV_LegendItem per expression profile of a cell type,
// mirroring the cell type's "All_CT_Params" (the legend canvas object sets the mirror up).  A row
// takes its profile's colour, name, abbreviation and lookup name and its database entry's short
// and long names.  Three keys choose whether the name, abbreviation and lookup-name columns show;
// the short and long names always do.  The model's notices of changed names (4097), colours
// (4098) and abbreviations (4099) update the named row; the engine's end of a run (4100) takes
// the short and long names afresh.  Rows are not written to documents; those of a version-0
// list are read.  The row class belongs to the canvas objects and is made by name.

#include "StateModel/CellTypes/ZV_LegendList.h"

#include <QtCore/QCoreApplication>

class CZV_CellTypeParameter;

class CZV_AllLegendItems : public CZV_LegendList
{
    ZV_CLASS(CZV_AllLegendItems)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllLegendItems)

public:
    static constexpr qint32 kShowLegendNamesKey = zv::KeyIdOf("ShowLegendNames");
    static constexpr qint32 kShowLegendAbbreviationsKey = zv::KeyIdOf("ShowLegendAbbreviations");
    static constexpr qint32 kShowLegendLookupNamesKey = zv::KeyIdOf("ShowLegendLookupNames");
    // The row's keys (the row class registers them).
    static constexpr qint32 kLegendNameKey = zv::KeyIdOf("LegendName");
    static constexpr qint32 kLegendAbbreviationKey = zv::KeyIdOf("LegendAbbreviation");
    static constexpr qint32 kLegendLookupNameKey = zv::KeyIdOf("LegendLookupName");
    static constexpr qint32 kLegendShortNameKey = zv::KeyIdOf("LegendShortName");
    static constexpr qint32 kLegendLongNameKey = zv::KeyIdOf("LegendLongName");
    static constexpr const char* kRowClassName = "CZV_LegendItem";

    CZV_AllLegendItems();
    CZV_AllLegendItems(const QString& name, const QString& description);

    void RebuildColumns() override;
    QString ColumnsDialogTitle() const override { return tr("Measurement Legend Columns"); }
    // Fills a row from the profile it mirrors; nothing for a row beyond the mirrored list.
    static void UpdateRow(CDumbObject* row);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllLegendItems"); }

private:
    void SetUp();
    CDumbObject* FindRow(const QVariant* name) const;
};
