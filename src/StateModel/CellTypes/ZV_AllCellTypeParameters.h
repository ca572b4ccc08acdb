#pragma once
// The expression-profile list of a cell type, its child "All_CT_Params": one profile per
// measurement, in list order.  Profiles are looked up here by their unique name; the list's
// ParameterOrganizingMode says how many profile graphs stay expanded.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

class CCommonParameter;
class CSmartListMode;
class CZV_CellType;
class CZV_CellTypeParameter;

class CZV_AllCellTypeParameters : public CSmartObject
{
    ZV_CLASS(CZV_AllCellTypeParameters)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllCellTypeParameters)

public:
    static constexpr qint32 kParameterOrganizingModeKey = zv::KeyIdOf("ParameterOrganizingMode");

    CZV_AllCellTypeParameters();
    CZV_AllCellTypeParameters(const QString& name, const QString& description);

    // The member at that position; null outside the list.
    CDumbObject* GetParameterAt(qint32 index) const;
    // The member whose Name equals the name; null for an empty name or none.
    CDumbObject* FindParameter(const QString& name) const;
    // Its position; -1 for an empty name or none.
    qint32 IndexOfParameter(const QString& name) const;

    CZV_CellType* GetCellType() const { return m_cellType; }

    // --- Members by measurement ---
    // The first profile at or after *start (0 without start) whose LookupParamName equals the name
    // exactly; on a hit *start becomes the position after it.  Null when none.
    CZV_CellTypeParameter* FindParameterByLookupName(const QString& name, qint32* start = nullptr) const;
    // Shows or hides the profile graphs: only the given profile's, or, without one, the last
    // ParameterOrganizingMode graphs (mode 0 changes nothing).  Profiles without a graph are
    // passed over.
    void OrganizeParameterGraphs(CZV_CellTypeParameter* profile);
    // In column order, the columns of the cell type's packet's "Transformed" group whose name is a
    // lookup name of the parameter database that no profile of the list measures; empty without
    // a packet or a database.
    QStringList GetUnassignedMeasurementNames() const;
    QStringList GetAvailableMeasurementNames() const { return GetUnassignedMeasurementNames(); }
    // As FindParameterByLookupName, matching the profile whose parameter-database entry is the
    // entry (null entry: null).
    CZV_CellTypeParameter* FindParameterForDatabaseParameter(const CCommonParameter* entry,
                                                             qint32* start = nullptr) const;
    // The Name of every profile in list order; with a marker kind other than 0 only those of that
    // kind (1 selection marker, 2 progression marker, 3 any other).
    QStringList GetParameterNames(qint32 markerKind = 0) const;
    // The names of the live entries of the cell type's parameter database, one occurrence of a
    // name taken away for every profile of that Name (case-sensitive); empty without a database.
    QStringList GetUnusedLiveParameterNames() const;
    // Whether the profile classifies: in use (MatchStatus and EnableParameter, not overridden),
    // with a ProfileType and UseForClassifying.
    static bool IsClassifyingParameter(const CDumbObject* profile);
    // The profiles that classify.
    qint32 CountClassifyingParameters() const;
    // From the cell type's shown profile to the next (previous) enabled one in list order: its
    // graph alone expanded, its properties shown, its graph focused.  The shown profile stays
    // when there is no such profile or it is not in the list; nothing without one.
    void ShowNextParameter();
    void ShowPreviousParameter();
    // A new expression profile named "Param", not yet added.
    CDumbObject* CreateChild() override;
    // --- End of members by measurement ---

    // --- Binding to the packet of an analysis ---
    // Binds each profile to its column of the packet's "Transformed" group (and sets Branched
    // when one of its points is a branch point): a profile whose
    // measurement is a live entry of the cell type's parameter database with a column in the
    // packet is enabled with AssociatedParameter = that column (the entry's CurrentParamIndex
    // too); any other profile is disabled with AssociatedParameter -1.  Every entry a profile
    // refers to is marked Used.  Nothing without a cell type.
    void PrepareForAnalysis(CSmartListMode* packet);
    // Over the profiles in use (MatchStatus and EnableParameter, not overridden): one has
    // ProfileType above 0; above 1; UseForClassifying and FitProjection both set.
    bool HasMatchedProfile() const;
    bool HasMatchedProgression() const;
    bool HasProjectionFit() const;

    // --- Phenotype profiles ---
    // The first profile other than the given one whose ProfileType is PhenotypeProfile (30).
    CZV_CellTypeParameter* FindOtherPhenotypeProfile(const CZV_CellTypeParameter* profile) const;
    // Gives the profile the phenotype layout of the first other phenotype profile, its
    // boundaries tied to that profile's; nothing without one.
    void SyncPhenotypeProfiles(CZV_CellTypeParameter* profile);
    // A level inserted after the position into every phenotype profile of the list together (each
    // at the position the one before it returned); the new boundary of the first one leads the
    // others' and the state after it is no longer fitted in them.  Only for a phenotype profile;
    // answers the position of the last insertion, -1 when refused.
    qint32 AddPhenotypeLevel(CZV_CellTypeParameter* profile, qint32 position);
    // --- End of phenotype profiles ---

    // A profile whose Name is taken gets a unique name made from it, and the user is warned
    // for 5 seconds that the measurement was chosen twice; the profile is added in any case.
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void CreateAllCommunications() override;
    // The children editor picks from the model's parameter database (the global one when the
    // model's is empty), by name with the live entries first, with the option set 0x2DD5.
    void SetupEditor(CEditSmart* editor) override;
    // Accepting it marks every profile for refitting, organises the graphs and asks for a new
    // analysis.
    void OnEditSmartAccepted(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCellTypeParameters"); }

    // The children editor's buttons: pick list and tree with Insert and Add, Replace, Up, Down,
    // Delete, the selected item's properties and Cancel.
    static constexpr quint32 kEditorOptions = 0x2DD5;

private:
    void SetUpList();
    void ShowNeighbourParameter(qint32 step);

    CZV_CellType* m_cellType = nullptr;
};
