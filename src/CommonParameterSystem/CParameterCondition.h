#pragma once
// One name condition of a measurement: the FCS short name ($PnN) and long name ($PnS) of a
// parameter that belongs to the measurement, and an extra condition that only the parameter
// database's lookup reads.  Names are stored escaped ("/" as "|") by the code that adds them.
//
// A condition read from a file is checked once (IsBadCondition): placeholder names ("Child ..."),
// or a long name that only repeats the isotope of a mass-cytometry channel, make it unusable; it
// is traced to the debugger output and marked for removal, so that the lookup skips it and a
// database deletes it after reading.  A condition in a database entry's list tells the database
// when it is removed (the conditions-changed message climbs the tree), unless the application is
// closing.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

class CParameterCondition : public CSmartObject
{
    ZV_CLASS(CParameterCondition)
    Q_DECLARE_TR_FUNCTIONS(CParameterCondition)

public:
    static constexpr qint32 kShortNameConditionKey = zv::KeyIdOf("ShortNameCondition");
    static constexpr qint32 kLongNameConditionKey = zv::KeyIdOf("LongNameCondition");
    static constexpr qint32 kExtraConditionKey = zv::KeyIdOf("ExtraCondition");
    static constexpr qint32 kNewConditionToAddKey = zv::KeyIdOf("NewConditionToAdd");

    // The conditions-changed message, sent with parameter -1 and no packet to the sender itself,
    // which passes it up to the database.
    static constexpr qint64 CONDITIONS_CHANGED = s_commandBase + 0;

    CParameterCondition();
    CParameterCondition(const QString& name, const QString& description);

    QString GetShortName() const { return GetStringProperty(kShortNameConditionKey); }
    QString GetLongName() const { return GetStringProperty(kLongNameConditionKey); }
    QString GetExtraCondition() const { return GetStringProperty(kExtraConditionKey); }
    // Whether the condition belongs to an entry of a parameter database (set when the tree's
    // communications are created).
    bool IsInDatabase() const { return m_inDatabase; }

    // A placeholder name, or a long name that only names the isotope of the short name's channel
    // (Nd142Di with 142Nd), or the joined form of the two in the short name alone.
    virtual bool IsBadCondition() const;

    // Whether the condition was found bad when it was last read; the call clears the flag.  Its
    // list marks such conditions for removal once the list has been read.
    bool TakeBadOnRead();

    // Sends the conditions-changed message from an object to itself.
    static void SendConditionsChanged(CCommonInterface* sender);

    void CreateAllCommunications() override;
    void OnRemoveFromParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpCondition();

    bool m_inDatabase = false;
    bool m_badOnRead = false;
};
