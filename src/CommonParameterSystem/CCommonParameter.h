#pragma once
// One measurement of a parameter database: the name under which an FCS parameter is known to
// models, graphs and exports, whatever its short ($PnN) and long ($PnS) names are in a file.
//
// An entry owns its name conditions (child "All Parameter Conditions"), its display transform
// (child "New Linear Transform"; "Linear Transform" keeps the settings of first-version
// documents for their conversion), its colour, abbreviation and fluorochrome (a wavelength at the
// start of the fluorochrome text sets the colour), the FCS names and lookup name it was last
// matched with, and its status in the current list-mode file (Live, Used, the column index).
//
// The entry's database is its parent, linked when the tree's communications are created; without
// it everything that needs the database does nothing.  Changes that matter to others (a new user
// name, colour, abbreviation, background value or display transform) go out as the database's
// notification (CAllCommonParameters::DATABASE_CHANGED, types 4097 to 4099).  Renaming an entry to
// another entry's user name asks whether to merge the two, or, with the database's merge switch
// off, tells the user and restores the object Name.  GUI thread only.

#include "ListModeEngine/CParameterSource.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QStringList>

class CAllCommonParameters;
class CAllParameterConditions;
class CParameterCondition;
class CSmartTransform;

class CCommonParameter : public CSmartObject
{
    ZV_CLASS(CCommonParameter)
    Q_DECLARE_TR_FUNCTIONS(CCommonParameter)

public:
    static constexpr qint32 kAbbreviationKey = CParameterSource::kAbbreviationKey;
    static constexpr qint32 kAutoLoadParameterKey = zv::KeyIdOf("AutoLoadParameter");
    static constexpr qint32 kAutoMergeParameterKey = zv::KeyIdOf("AutoMergeParameter");
    static constexpr qint32 kAutoSelectParameterKey = zv::KeyIdOf("AutoSelectParameter");
    static constexpr qint32 kAutoZoomParameterKey = zv::KeyIdOf("AutoZoomParameter");
    static constexpr qint32 kBackgroundAdjustValueKey = zv::KeyIdOf("BackgroundAdjustValue");
    static constexpr qint32 kCPColorKey = CParameterSource::kCPColorKey;
    static constexpr qint32 kCVForLinearKey = zv::KeyIdOf("CVForLinear");
    static constexpr qint32 kCurrentParamIndexKey = zv::KeyIdOf("CurrentParamIndex");
    static constexpr qint32 kEditAllConditionsKey = zv::KeyIdOf("EditAllConditions");
    static constexpr qint32 kEditTransformationKey = zv::KeyIdOf("EditTransformation");
    static constexpr qint32 kFindBCoefModeKey = zv::KeyIdOf("FindBCoefMode");
    static constexpr qint32 kFindMinLinearRangeModeKey = zv::KeyIdOf("FindMinLinearRangeMode");
    static constexpr qint32 kFluorochromeKey = zv::KeyIdOf("Fluorochrome");
    static constexpr qint32 kLiveKey = zv::KeyIdOf("Live");
    static constexpr qint32 kLongParamNameKey = CParameterSource::kLongParamNameKey;
    static constexpr qint32 kLookupParamNameKey = CParameterSource::kLookupParamNameKey;
    static constexpr qint32 kMaxParamResolutionKey = zv::KeyIdOf("MaxParamResolution");
    static constexpr qint32 kNegativeNumberOffsetKey = zv::KeyIdOf("NegativeNumberOffset");
    static constexpr qint32 kSDForLogKey = zv::KeyIdOf("SDForLog");
    static constexpr qint32 kSelectedForEditKey = zv::KeyIdOf("SelectedForEdit");
    static constexpr qint32 kShortParamNameKey = CParameterSource::kShortParamNameKey;
    static constexpr qint32 kUpdateOtherDBKey = zv::KeyIdOf("UpdateOtherDB");
    static constexpr qint32 kUsedKey = zv::KeyIdOf("Used");

    // Types of the database notification sent on behalf of an entry.
    static constexpr qint32 kRenamed = 4097;
    static constexpr qint32 kUpdateGraphics = 4098;
    static constexpr qint32 kPropertyValue = 4099;

    CCommonParameter();
    CCommonParameter(const QString& name, const QString& description);
    ~CCommonParameter() override;

    // --- Children ------------------------------------------------------------------------------

    CSmartTransform* GetNewLinearTransform() const;
    CAllParameterConditions* GetConditions() const;
    // The database the entry lives in: the linked database while it is still the parent.
    CAllCommonParameters* GetDatabase() const;

    // --- Conditions ----------------------------------------------------------------------------

    // Adds one condition with the escaped names, unless both are empty or both are placeholders
    // (contain "Child"); no test for an equal condition.  Sends the conditions-changed message.
    void AddCondition(const QString& shortName, const QString& longName);
    // The first condition whose joined names equal those given (joined and escaped alike).
    CParameterCondition* FindCondition(const QString& shortName, const QString& longName) const;
    // Deletes that condition; an entry left without conditions is marked for removal.
    void RemoveCondition(const QString& shortName, const QString& longName);
    // Takes over the usable conditions of a model measurement's condition list, taking them away
    // from any other entry of the database; the list's NewConditionToAdd tells which were new.
    void AdoptConditions(CAllParameterConditions* list);

    // --- Names ---------------------------------------------------------------------------------

    // Fills an empty Abbreviation with the user name up to its first "/".
    void MakeAbbreviation();
    void SetAbbreviation(const QString& text, quint32 notificationType);
    // Run when UserName changes: the merge question or the rejection of a name another entry has.
    void CheckDuplicateUserName();

    // --- Announcements -------------------------------------------------------------------------

    void SendPropertyValue(qint32 keyId, const QVariant& value);
    void NotifyRenamed(const QString& lookupName, const QString& name, const QString& userName);
    void NotifyUpdateGraphics(bool updateGraphics);

    // --- The other database --------------------------------------------------------------------

    // An entry of the local database copies itself into the global one (creating its entry there).
    void UpdateGlobalDatabase();
    // An entry of the global database copies itself into the local entry of its lookup name.
    void UpdateLocalDatabase();

    // --- Editors -------------------------------------------------------------------------------

    void AddEditors();
    static const QStringList& GetFluorochromeNames();

    // --- Overrides -----------------------------------------------------------------------------

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    int Edit(bool modal, QWidget* parent) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 3; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
    // Sends the database's notification of the type with the packet; nothing without a parent.
    void NotifyDatabase(qint32 type, CDataTransfer* packet);
    // Copies this entry's values, conditions and display transform into the other database's
    // entry.
    void CopyIntoEntry(CAllCommonParameters* database, CCommonParameter* target);

    CAllCommonParameters* m_database = nullptr;
    // The user name that the duplicate check itself wrote back; its announcement is not checked
    // again.
    bool m_restoringName = false;
};
