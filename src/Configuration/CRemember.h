#pragma once
// The tree object that keeps its settings in a settings file of its own.
//
// The file holds the object archive of the object and is named after the object and its class
// ("<Name>_<Class>" with the XML or binary extension) in the user's settings folder, or in the
// shared settings folder when SharedSettings is set.  The object answers the save (+9), load (+10)
// and reset (+11) notifications of the CDumbObject command base; a broadcast of type -2 goes on
// to the children.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

class CRemember : public CSmartObject
{
    ZV_CLASS(CRemember)
    Q_DECLARE_TR_FUNCTIONS(CRemember)

public:
    static constexpr qint32 kRememberPromptUserKey = zv::KeyIdOf("RememberPromptUser");
    static constexpr qint32 kPromptOnLoadOnlyKey = zv::KeyIdOf("PromptOnLoadOnly");
    static constexpr qint32 kPromptOnSaveOnlyKey = zv::KeyIdOf("PromptOnSaveOnly");
    static constexpr qint32 kSharedSettingsKey = zv::KeyIdOf("SharedSettings");

    // The settings notifications, on the command base of CDumbObject.
    static constexpr qint64 SAVE_SETTINGS = CDumbObject::s_commandBase + 9;
    static constexpr qint64 LOAD_SETTINGS = CDumbObject::s_commandBase + 10;
    static constexpr qint64 RESET_SETTINGS = CDumbObject::s_commandBase + 11;
    // The broadcast type of the tree-wide settings notifications.
    static constexpr qint32 kTreeBroadcast = -2;

    CRemember();
    CRemember(const QString& name, const QString& description, bool searchable = true);

    // Process-wide: while false, the settings notifications are handled as by any tree object
    // (an instance that is about to be replaced no longer writes over the new files).
    static bool AreSettingsNotificationsEnabled();
    static void SetSettingsNotificationsEnabled(bool enabled);

    // When false, SaveSettings writes nothing and reports success, and the save and load
    // notifications are not acted on.
    bool IsRememberActive() const { return m_rememberActive; }
    void SetRememberActive(bool active) { m_rememberActive = active; }
    // When set, saving and deleting the settings file do nothing (saving reports success).
    bool IsReadOnlySettings() const { return m_readOnlySettings; }
    void SetReadOnlySettings(bool readOnly) { m_readOnlySettings = readOnly; }

    virtual void OnBeforeLoadSettings();
    virtual void OnSettingsLoaded();
    virtual void OnBeforeSaveSettings();
    virtual void OnSettingsSaved();
    // The settings folder followed by GetSettingsFileName, without extension.
    virtual QString GetSettingsFilePath();
    // Name, "_", class name.
    virtual QString GetSettingsFileName();

    // Reads the settings file (from the folder when one is given); resets to the defaults when
    // nothing could be read.  Reading from another folder writes the result into the own file.
    bool LoadSettings(const QString& folder);
    // Writes the settings file (into the folder when one is given).
    bool SaveSettings(const QString& folder);
    // Removes the settings file.
    void DeleteSettingsFile();

    // The extension of the settings file with its dot: XMLExtension unless FileFormat is 0.
    QString GetSettingsExtension() const;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // The settings folder of the object, ending in '/'.
    QString GetSettingsFolder();
    // The settings file without extension, in the folder given or else the settings folder;
    // empty when no folder is known.
    QString SettingsPathFor(const QString& folder);

private:
    void SetUpRemember();

    bool m_rememberActive = true;
    bool m_readOnlySettings = false;
};
