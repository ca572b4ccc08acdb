#pragma once
// The stage list of a cell type, its child "All_CT_Zones".  Member 0 is always the whole-range
// stage "Total" (made by CreateChildren, never removed by the list's own operations); the stages
// proper follow in creation order.  The list answers which stage holds a state index from the
// stages' cached spans, counts the stages shown in graphs, and re-bases the stages' links to
// definition points onto the cell type's current object path (after a rename, copy or load).

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_CellType;
class CZV_CellTypeZone;

class CZV_AllCellTypeZones : public CSmartObject
{
    ZV_CLASS(CZV_AllCellTypeZones)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllCellTypeZones)

public:
    static constexpr qint32 kStageSeparationThresholdKey = zv::KeyIdOf("StageSeparationThreshold");

    CZV_AllCellTypeZones();
    CZV_AllCellTypeZones(const QString& name, const QString& description);

    CZV_CellTypeZone* GetZoneAt(qint32 index) const;
    // The index of the first active stage whose cached span holds the position (start included,
    // end excluded); the search starts after "Total" unless it is alone.  -1 when none.
    qint32 FindZoneAtState(double position) const;
    // Members with ZoneActive and ZoneShow both true.
    qint32 CountVisibleZones() const;
    // Stages from the separations between the intensity levels of the usable progression profiles
    // (enabled, matched, IncludeForAutoStaging): Stg1, Stg2, ... contiguous from state 0 to 100,
    // each ending at the best-separated point of a group of candidates closer together than
    // StageSeparationThreshold.  Without a candidate only "Total" stays and nothing is submitted;
    // otherwise the list announces its children and asks for a new analysis.
    void AutoCalculateStages();
    // One stage per pair of neighbouring points of every enabled, matched profile with a type,
    // named <profile>_1, <profile>_2, ...; the first starts at 0 and the last ends at 100.  Ends
    // by announcing the children and asking for a new analysis.
    void AutoCalculateParameterStages();
    // Deletes every stage but "Total", with the user checks of the tree.
    void DeleteAllStages(bool analyze);
    // Replaces the leading part of every non-empty start and end path by the owning cell type's
    // object path, keeping the last four names (profile list, profile, point list, point).
    void UpdateDefinitionPointPaths();

    // The stage-data text: a title line with the protocol and the cell type's name, an empty
    // line, the column heads, one line per member ("Total" first) and two empty lines; fields
    // separated by tabs, every line ended by CR LF.
    QString StageDataText(const QString& protocolName, const QString& cellTypeName) const;
    // Writes the text to the file through a save file, so that a failed write leaves an existing
    // file as it was.  False when the file could not be written.
    static bool WriteStageDataFile(const QString& path, const QString& text, QString* failure = nullptr);
    // Asks for a file (proposed: the model's export folder, ProtocolName_UserName.txt), writes the
    // stage-data text there and says so in a box; true when the file was written.  False at once
    // outside a model, and without a message when the dialog is cancelled.
    bool SaveAllStageData();

    CZV_CellType* GetCellType() const { return m_cellType; }

    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    void OnChildrenLoaded() override;
    // The children editor shows the button set 9912; accepting it asks for a new analysis.
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCellTypeZones"); }

private:
    void SetUpList();
    // A new stage of that name added at the end, its label placed at its start; null when the
    // list refused it.
    CZV_CellTypeZone* AppendStage(const QString& name);

    CZV_CellType* m_cellType = nullptr;
};
