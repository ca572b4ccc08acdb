#pragma once
// A parameter database: the list of named measurements (CCommonParameter) that the FCS
// parameters of every file are mapped to, with a lookup from the joined names of all conditions
// to their entries, so that a parameter of any file finds its measurement in one hash look-up.
//
// Two databases of this class exist: the local one (kind 0, "Local Parameter Database", a child
// of the model document, stored with it) and the global one (kind 1, "Parameter Database" with
// the user name "Global Parameter Database", a child of the application, kept in its own
// settings file "Parameter Database_CAllCommonParameters.cps").  They find each other through
// requests that the application answers: class base + 0 gives the local database in the entry
// "Parameter Database" (despite the name), + 1 the global one in "Global Parameter Database".
//
// The lookup is rebuilt in full whenever a condition changes anywhere in the database (the
// conditions-changed message climbs to it); marked entries and marked conditions stay out of it.
// An entry that the find-or-create operations append joins the lookup on its own, as the rebuild
// would take it (last), so that matching the n parameters of a file costs n look-ups and not n
// rebuilds.
// FindParameter never creates an entry; the find-or-create operations do.  Everything the
// database and its entries announce goes out as the notification DATABASE_CHANGED with the types
// 4096 (local editor accepted) to 4099.  GUI thread only.

#include "Configuration/CRemember.h"
#include "ListModeEngine/CParameterSource.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>

class CCommonParameter;
class CListModeEngine;
class CTransformedParam;

class CAllCommonParameters : public QObject, public CRemember, public CParameterSource
{
    Q_OBJECT
    ZV_CLASS(CAllCommonParameters)

public:
    static constexpr qint32 kParamNamePreferenceKey = zv::KeyIdOf("ParamNamePreference");

    // Requests answered by the application, and the database's notification.
    static constexpr qint64 LOCAL_DATABASE_REQUEST = s_commandBase + 0;
    static constexpr qint64 GLOBAL_DATABASE_REQUEST = s_commandBase + 1;
    static constexpr qint64 DATABASE_CHANGED = s_commandBase + 2;
    // Notification type: the local database's editor was accepted.
    static constexpr qint32 kEditorAccepted = 4096;

    // Kinds of database.
    enum Kind : qint32 { kLocal = 0, kGlobal = 1, kUnset = 2 };
    // Values of ParamNamePreference: how a new entry made from FCS names is named.
    enum NamePreference : qint32 { kLongName = 0, kShortName = 1, kShortAndLongName = 2 };

    static constexpr quint32 kEditorButtons = 0x25C8;

    CAllCommonParameters();
    CAllCommonParameters(const QString& name, const QString& description);
    ~CAllCommonParameters() override;

    // --- Finding and creating ------------------------------------------------------------------

    // The entry of the key in the lookup, or null; the key is used as it is.
    CCommonParameter* FindParameter(const QString& key) const;
    // The entry of the lookup name, or a new one named name with the lookup name as its only
    // condition and its palette colour; never null.
    CCommonParameter* FindOrCreateParameter(const QString& name, const QString& lookupName);
    // The entry of the joined FCS names, or a new one named after them by ParamNamePreference;
    // never null.  A new entry's LookupParamName, colour and transform are left to the caller.
    CCommonParameter* FindOrCreateFromFCSNames(const QString& shortName, const QString& longName);
    CCommonParameter* FindParameterObject(const QString& name) const;
    CCommonParameter* FindOtherByUserName(const QString& userName, const CCommonParameter* entry) const;
    CCommonParameter* GetEntry(qint32 index) const;

    // Gives the target the source's conditions that it lacks; with move the source loses them, is
    // marked for removal and renamed "<To be deleted> ...".
    void MergeParameter(CCommonParameter* target, CCommonParameter* source, bool move);
    // Rebuilds the lookup from the conditions; with markDuplicates a repeated key's later
    // condition is marked for removal.  Empty keys and entries without conditions are marked.
    void RebuildLookup(bool markDuplicates);
    // After reading: entries repeating an earlier LookupParamName go, unusable conditions go.
    void CleanUpAfterLoad();

    // --- Lists ---------------------------------------------------------------------------------

    // The entries whose Live (Used) is set, in child order, in one result list shared by both.
    const QList<CCommonParameter*>& GetLiveParameters();
    const QList<CCommonParameter*>& GetUsedParameters();
    QStringList GetLiveParameterNames() const;
    void ClearUsedFlags();
    // The packet's "Lookup Name", "Name" and "UserName" where present.
    static void FillNamesFromTransfer(const CDataTransfer* packet, QString& lookupName, QString& name,
                                      QString& userName);
    void SetDefaultShownProperties();

    // --- Fields --------------------------------------------------------------------------------

    qint32 GetKind() const { return m_kind; }
    void SetKind(qint32 kind) { m_kind = kind; }
    bool IsMergeEnabled() const { return m_mergeEnabled; }
    void SetMergeEnabled(bool enabled) { m_mergeEnabled = enabled; }
    qint32 GetNormalizationMode() const { return m_normalizationMode; }
    qint32 GetLookupSize() const { return qint32(m_lookup.size()); }

    // The other databases, through the application; null when nobody answers.
    CAllCommonParameters* RequestLocalDatabase();
    CAllCommonParameters* RequestGlobalDatabase();

    // --- The list-mode engine's columns -------------------------------------------------------

    // The engine asked for when the communications were created; null while it is not alive.
    CListModeEngine* GetEngine() const;
    static constexpr qint64 kEngineRequest = zv::CommandBaseOf(zv::ClassIdOf("CListModeEngine")) + 1;
    // The column's entry (found, or made from the FCS names of the column's source) gives the
    // column its display transform and becomes live at the column's index; false when the column
    // has no entry and none can be made, and the caller chooses a default transform.
    bool UpdateFromEngine(CTransformedParam* column) override;
    // The column's entry takes the column's adjusted transform; false without entry or transform.
    bool UpdateTransformFromColumn(CTransformedParam* column) override;
    // Marks the entries of the transformed columns live with their index (all others not); true
    // when a live entry's transform differed from its column's, after re-linking.
    bool UpdateLiveParameters(CListModeEngine* engine);
    // The transformed columns take their live entries' transforms again, the engine re-runs over
    // the stored rows, and the entries take the results back.
    void LinkEngineParameters(CListModeEngine* engine);
    // The header line and one line per entry of the measurement table export.
    static QByteArray MeasurementTableHeader();
    QByteArray MeasurementLine(const CCommonParameter* entry) const;

    // --- The engine's parameter source (CAllCommonParametersEngine.cpp) ------------------------

    // The entries are the measurements; the lookup, the conditions and the names as above.
    CSmartObject* FindMeasurement(const QString& key) const override;
    CSmartObject* FindMeasurementObject(const QString& name) const override;
    CSmartObject* FindOrCreateMeasurement(const QString& name, const QString& lookupName) override;
    CSmartObject* FindOrCreateMeasurementFromFCSNames(const QString& shortName, const QString& longName) override;
    void RebuildMeasurementLookup() override;
    CSmartTransform* MeasurementTransform(const CSmartObject* measurement) const override;
    void RemoveMeasurementCondition(CSmartObject* measurement, const QString& shortName,
                                    const QString& longName) override;
    void RestoreMeasurementName(CSmartObject* measurement) override;

    // --- Script command ------------------------------------------------------------------------

    void DoSetNormalizationMode(CDataTransfer* packet);

    // --- Overrides -----------------------------------------------------------------------------

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnChildrenSerialized(CArchive& archive) override;
    CDumbObject* CreateChild() override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void UpdateAllLocalDBEntries();
    void UpdateAllGlobalDBEntries();
    // Asks whether to export only the live entries and where, then writes the measurement table.
    void ExportMeasurementInfo();

private:
    void SetUpDatabase();
    CAllCommonParameters* RequestDatabase(qint64 request, const QString& entry);
    // The keys of the entry's usable conditions that the lookup lacks go into it, as
    // RebuildLookup takes them; an entry without conditions and empty keys are marked.
    void AddToLookup(CCommonParameter* entry, bool markDuplicates);
    // The entry just appended by a find-or-create joins the lookup (all of it is rebuilt when
    // another entry's conditions changed meanwhile, or the entry is not the last); the append is
    // over.
    void FinishAppendedEntry(CCommonParameter* entry);
    // Copies the source entry's values, missing conditions and display transform into target.
    void TakeOverEntry(CCommonParameter* target, CCommonParameter* source);

    QHash<QString, CCommonParameter*> m_lookup;
    bool m_appendingEntry = false;  // a find-or-create is appending an entry
    bool m_lookupStale = false;  // another entry's conditions changed while one was appended
    QList<CCommonParameter*> m_resultList;
    qint32 m_normalizationMode = 0;
    qint32 m_kind = kUnset;
    bool m_mergeEnabled = true;
    qulonglong m_engineAddress = 0;
};
