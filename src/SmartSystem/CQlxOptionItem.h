#pragma once
// One entry of a check-box choice list (CQlxCBChoiceDlg): its key (Name) and shown name
// (UserName), its tick (QlxCheckBox), up to six texts (QlxStrField1 .. QlxStrField6) and a packet
// of named values the asking code keeps with the entry and reads back after the dialog.  Entries
// are made undeletable, so the user cannot remove one from the list.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CQlxOptionItem : public CDumbObject
{
    ZV_CLASS(CQlxOptionItem)
    Q_DECLARE_TR_FUNCTIONS(CQlxOptionItem)

public:
    static constexpr qint32 kQlxCheckBoxKey = zv::KeyIdOf("QlxCheckBox");
    static constexpr qint32 kQlxStrField1Key = zv::KeyIdOf("QlxStrField1");
    static constexpr qint32 kQlxStrField2Key = zv::KeyIdOf("QlxStrField2");
    static constexpr qint32 kQlxStrField3Key = zv::KeyIdOf("QlxStrField3");
    static constexpr qint32 kQlxStrField4Key = zv::KeyIdOf("QlxStrField4");
    static constexpr qint32 kQlxStrField5Key = zv::KeyIdOf("QlxStrField5");
    static constexpr qint32 kQlxStrField6Key = zv::KeyIdOf("QlxStrField6");
    static constexpr int kTextFields = 6;

    CQlxOptionItem();
    CQlxOptionItem(const QString& name, const QString& description);

    // The key of text field 1 .. 6; 0 outside that range.
    static qint32 TextFieldKey(int field);

    bool IsChecked() const { return GetBoolProperty(kQlxCheckBoxKey); }
    void SetChecked(bool checked) { SetBoolProperty(kQlxCheckBoxKey, checked, kNotifyWhenKeyNotifies); }
    // Text field 1 .. 6; nothing outside that range.
    QString GetText(int field) const;
    void SetText(int field, const QString& text);

    // The asking code's values of this entry.
    CDataTransfer& UserData() { return m_userData; }
    const CDataTransfer& UserData() const { return m_userData; }

    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("QLXCBChoiceDlg"); }
    // Entries stored before version 1 had no shown name: they show their key.
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;

private:
    CDataTransfer m_userData;
};
