#pragma once
// The preferences tree: properties of many objects that the user sets program-wide.
//
// An object registers one of its properties as a preference under a section name.  The section
// keeps a copy of the property (the same key id) whose value is the preference value, with one
// CConfigurationItem per key that records which classes registered it.  A changed section value
// becomes the key's registered default and is pushed to every object of those classes in the
// tree.  The root is the remembered object "Configuration"; its file lies in the shared settings
// folder.  GUI thread only.

#include "Configuration/CRemember.h"

class CConfigurationSection;

// Layout version of everything this code writes; older sections and items do not survive loading.
inline constexpr qint32 kConfigLayoutVersion = 13;

class CConfigurationItem : public CDumbObject
{
    ZV_CLASS(CConfigurationItem)

public:
    static constexpr qint32 kPropertyIDKey = zv::KeyIdOf("PropertyID");
    static constexpr qint32 kClassNamesKey = zv::KeyIdOf("ClassNames");
    static constexpr qint32 kPropertyConfigModeKey = zv::KeyIdOf("PropertyConfigMode");
    static constexpr qint32 kPropertyAliasKey = zv::KeyIdOf("PropertyAlias");
    static constexpr qint32 kPropertyPromptKey = zv::KeyIdOf("PropertyPrompt");
    static constexpr qint32 kConfigVersionKey = zv::KeyIdOf("ConfigVersion");
    static constexpr qint32 kAddSeparatorKey = zv::KeyIdOf("AddSeparator");
    static constexpr qint32 kSeparatorLabelKey = zv::KeyIdOf("SeparatorLabel");

    CConfigurationItem();
    CConfigurationItem(const QString& name, const QString& description);

    // "P" and the key id in signed decimal.
    static QString ItemName(qint32 propertyId);
    // Appends the class name to ClassNames unless it is there already (case-sensitive).
    void AddClassName(const QString& className);
    QStringList GetClassNames() const;

    void SerializeExtraData(CArchive& archive) override;

private:
    void SetUpItem();
};

class CConfigurationSection : public CSmartObject
{
    ZV_CLASS(CConfigurationSection)

public:
    static constexpr qint32 kConfigVersionKey = CConfigurationItem::kConfigVersionKey;

    CConfigurationSection();
    // A section of the name (Name and UserName), not deletable by the user.
    explicit CConfigurationSection(const QString& sectionName);

    // Registers the object's property in this section; see the source file for the steps.
    void AddItem(qint32 propertyId, CPropertyManager* object, qint32 configMode, const QString& alias,
                 const QString& prompt, bool addSeparator, const QString& separatorLabel);
    CConfigurationSection* AddSubsectionPreference(qint32 propertyId, CPropertyManager* object,
                                                   const QString& subsectionName, qint32 configMode,
                                                   const QString& alias, const QString& prompt,
                                                   bool addSeparator, const QString& separatorLabel);
    CConfigurationSection* AddSubsectionSimplePreference(qint32 propertyId, CPropertyManager* object,
                                                         const QString& subsectionName, qint32 configMode,
                                                         bool addSeparator, const QString& separatorLabel);
    // Makes the section's value of the key the preference: item Value, registered default, and
    // the objects of the registering classes.
    void ApplyPreference(qint32 propertyId);
    CConfigurationItem* FindItem(qint32 propertyId) const;
    // The child section of the name, created (and linked in) when missing.
    CConfigurationSection* GetSubsection(const QString& name);

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnChildrenSerialized(CArchive& archive) override;
    QString GetHelpFileName() override;
    QString GetDescription() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpSection();
    // The shown entry of the key, with separator row first when asked for.
    void AddEntry(qint32 propertyId, bool addSeparator, const QString& separatorLabel);
};

class CConfiguration : public CRemember
{
    ZV_CLASS(CConfiguration)
    Q_DECLARE_TR_FUNCTIONS(CConfiguration)

public:
    CConfiguration();
    CConfiguration(const QString& name, const QString& description);

    CConfigurationSection* AddPreference(qint32 propertyId, CPropertyManager* object, const QString& sectionName,
                                         qint32 configMode, const QString& alias, const QString& prompt,
                                         bool addSeparator, const QString& separatorLabel);
    CConfigurationSection* AddSimplePreference(qint32 propertyId, CPropertyManager* object,
                                               const QString& sectionName, qint32 configMode,
                                               bool addSeparator, const QString& separatorLabel);
    // The section of the name, created when missing, with the current layout version.
    CConfigurationSection* GetSection(const QString& sectionName);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    // The preferences dialog: the tree properties editor over the sections, sorted by name;
    // accepting a modal run writes the preferences file.
    int Edit(bool modal, QWidget* parent) override;
    void OnChildrenSerialized(CArchive& archive) override;
    CDumbObject* CreateChild() override;
    QString GetDescription() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpConfiguration();
};
