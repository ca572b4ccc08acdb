#pragma once
// A list of descriptive fields, each standing for one information unit of the information
// collection (the columns of the batch's file table, the information a file view shows).  The
// user picks, renames, enables and shows or hides fields in the children editor; the collection
// links each enabled field to its unit and copies the unit's value into it.

#include "Information/CDescriptiveInformation.h"
#include "SmartSystem/CPointer.h"
#include "Configuration/CRemember.h"

#include <QtCore/QCoreApplication>

class CAllInformation;

class CAllDescriptiveInformation : public CRemember
{
    ZV_CLASS(CAllDescriptiveInformation)
    Q_DECLARE_TR_FUNCTIONS(CAllDescriptiveInformation)

public:
    // The complete path of a data file; a key shared by the whole system.
    static constexpr qint32 kCompleteFileNameKey = zv::KeyIdOf("CompleteFileName");
    // Sent (code 4096, no packet) whenever the list changed or the editor was accepted.
    static constexpr qint64 DESCRIPTIVE_FIELDS_CHANGED = s_commandBase + 0;
    static constexpr qint32 kFieldsChangedCode = 4096;
    // The message that hands the children editor the information tree to pick units from.
    static constexpr qint64 kEditSmartTreeMessage = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 2;

    CAllDescriptiveInformation();
    CAllDescriptiveInformation(const QString& name, CAllInformation* source, const QString& description);

    CAllInformation* GetInformationSource() const;
    const QString& GetCompleteFileNameField() const { return m_completeFileNameField; }
    const QString& GetFileNameField() const { return m_fileNameField; }

    // The field of the unit in the section, appended (deletable and displayed) when there is
    // none; created, when given, tells which.
    CDescriptiveInformation* GetOrCreateInformation(CInformationUnit* unit, const QString& sectionName,
                                                    bool* created = nullptr);
    // The unique field name of a unit or field: its Name, ":" and its SectionName.
    static QString FieldNameOf(const CDumbObject* unitOrField);

    void CreateChildren() override;
    CDumbObject* CreateChild() override;
    bool CanAddChild(CDumbObject* candidate) override;
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void OnChildAdded(CDumbObject* child) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void NotifyChildrenChanged() override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    quint16 GetClassVersion() const override;
    QString GetSourceFileName() override;

private:
    void SetUpCollection();
    // A field made from a temporary unit of the section "File Attribs"; answers its unique name.
    QString AddBuiltInField(const QString& unitName, const QString& description, bool displayed);
    void ShowStatus(const QString& text);

    CPointer m_source;  // the information collection; cleared when it goes
    QString m_completeFileNameField;
    QString m_fileNameField;
};
