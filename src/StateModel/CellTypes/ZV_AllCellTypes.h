#pragma once
// The model's cell types: the document's child "AllCellTypes".
//
// Its members are the cell types in the order the user sees them, always with the pseudo cell
// type "Other Events" (NonCompetitive, enabled, hidden from child lists), made with the list.  It
// hands the analysis the enabled cell types in classification order (Selective, Competitive,
// then all others, each group in list order) and numbers their stages across the model in list
// order; it adds, deletes and copies cell types for the script commands, and answers whether the
// loaded file has the measurements the model requires.
//
// New members are named "CellType%1" (the number of members plus one, "Other Events" not
// counted) and take the palette colour of their position, "Other Events" not counted.
// Deleting a cell type always goes through the model document.  A command that finds no target
// does nothing and reports no error; refusals show in the status bar.  The commands of the list
// that belong to measurement adding, statistics tracking, compensation refinement and printing
// are entered in the list's command-name table here and built with their own parts.
//
// Expression profiles are read through their keys (Required, EnableParameter, UserName,
// LookupParamName, ProfileType, MatchStatus ...); linking a copy's selection markers walks the
// profiles' definition points and ties their values with relations.
// GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QStringList>

class CZV_CellType;
class CZV_CellTypeMap;

class CZV_AllCellTypes : public CSmartObject
{
    ZV_CLASS(CZV_AllCellTypes)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllCellTypes)

public:
    static constexpr qint32 kCompAbsoluteSlopeThresholdKey = zv::KeyIdOf("CompAbsoluteSlopeThreshold");
    static constexpr qint32 kCompPValueThresholdKey = zv::KeyIdOf("CompPValueThreshold");
    static constexpr qint32 kCompR2ThresholdKey = zv::KeyIdOf("CompR2Threshold");

    // Keys of the expression profiles that the list reads.
    static constexpr qint32 kRequiredKey = zv::KeyIdOf("Required");
    static constexpr qint32 kEnableParameterKey = zv::KeyIdOf("EnableParameter");
    static constexpr qint32 kLookupParamNameKey = zv::KeyIdOf("LookupParamName");
    static constexpr qint32 kProfileTypeKey = zv::KeyIdOf("ProfileType");
    static constexpr qint32 kMatchStatusKey = zv::KeyIdOf("MatchStatus");
    static constexpr qint32 kDisableParameterOverrideKey = zv::KeyIdOf("DisableParameterOverride");
    static constexpr qint32 kUseForClassifyingKey = zv::KeyIdOf("UseForClassifying");

    static const QString& OtherEventsName();
    // The 15 command names of the list, in the order of its command-name table.
    static const QStringList& CommandNames();
    // The children editor's buttons and title.
    static constexpr quint32 kReorderButtons = 144;

    CZV_AllCellTypes();
    CZV_AllCellTypes(const QString& name, const QString& description);
    ~CZV_AllCellTypes() override;

    CZV_CellTypeMap* GetOwner() const;
    CZV_CellType* GetOtherEvents() const;
    CZV_CellType* GetCellTypeAt(qint32 index) const;

    // The enabled cell types in classification order; each enabled member's ZoneBaseIndex is
    // the running stage base (from 1, in list order).  A member without "All_CT_Params" ends the
    // walk and nothing is appended.
    void CollectEnabledCellTypesInOrder(QList<CZV_CellType*>& list);
    // Every member not marked for removal, in list order.
    void CollectCellTypes(QList<CZV_CellType*>& list) const;
    // Each member's ID = its index + 1.
    void RenumberCellTypes();
    // Over the enabled Competitive and NonCompetitive members, the most classifying profiles.
    qint32 GetMaxClassifyingEPCount() const;

    // The palette colour of a member's position ("Other Events" not counted); the first stage
    // takes it.  Nothing for "Other Events" itself.
    void ApplyPositionColour(CZV_CellType* cellType);

    // The commands' bodies.  Each answers the cell type made, or null.
    CZV_CellType* AddCellTypeFromCommand(const QString& userName, bool showEditor);
    void DeleteCellTypeFromCommand(const QString* name);
    CZV_CellType* CopyCellType(CZV_CellType* source, bool link, bool showEditor);
    // Ties the copy's selection markers to the source's: for profile lists of equal counts, each
    // pair of selection markers whose point lists have the same non-zero count gets, on the
    // "Param" and then the "SD" value of every even-indexed point, EstimateFromClosestPeak 0,
    // FitStatus false and an "Equal to" relation (multiplier 1, offset 0) with the source's value
    // of the same point, both ways.  Answers the number of values tied.
    static qint32 LinkSelectionMarkers(CZV_CellType* copy, CZV_CellType* source);

    // True when no required measurement is missing; records the two information values of
    // "General Analysis" and, with showMessage, tells the user which are missing.
    bool CheckRequiredMeasurements(bool showMessage);
    // True when a profile's measurement is live in the parameter database.
    bool AnyMeasurementLive();

    // Script commands.
    void DoAddCellType(CDataTransfer* packet);
    void DoDeleteCellType(CDataTransfer* packet);
    void DoDuplicateCellType(CDataTransfer* packet);
    void DoEnableEPs(CDataTransfer* packet);

    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCellTypes"); }

    bool IsStatisticsBusy() const { return m_statisticsBusy; }

    // --- Restoring initial values ---
    // Every member, in list order, takes back the ExclusionProbability it kept and lets its
    // profiles restore their point values (CZV_CellTypeParameter::RestorePointValues); true only
    // when every member is a cell type with a profile list whose profiles all succeeded.  The
    // model's mark that a point value changed is cleared.
    bool RestoreInitialValues(bool keepCurrent);
    // ShowRarePopulations: every enabled cell type whose ExclusionProbability is not 0 gets 0,
    // then the model analyses once.
    void DoShowRarePopulations(CDataTransfer* packet);

private:
    void SetUpList();
    void ShowStatus(const QString& text);
    // Runs the cell type's properties editor; true when it was accepted.
    bool RunCellTypeEditor(CZV_CellType* cellType);
    qint32 PositionWithoutOtherEvents(const CDumbObject* child) const;

    CPointer m_owner;
    bool m_statisticsBusy = false;
    // The last accepted compensation refinement.
    QList<QList<double>> m_refinementTable;
    QList<qint32> m_refinementIndices;
    QStringList m_refinementNames;
};
