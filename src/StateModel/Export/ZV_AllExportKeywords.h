#pragma once
// The keywords written into every FCS file exported from the model: the document's child
// "AllExportKeywords", a list of CZV_ExportKeyword.  Each member names an information unit; the
// export writes the unit's value under "IU_" + the member's KeywordName.
//
// Members come from the information tree shown beside the list's editor: a unit U of section S
// dropped in becomes the member "U:S" (UserName U), so units of equal names in different sections
// stay apart; a member without a keyword name takes its UserName.  New members made with Add
// belong to no section yet, keep their names "ExportKeyword1", "ExportKeyword2" ... and are not
// renamed.  Values are refreshed from their units whenever the editor opens.  The command
// EditExportKeywords opens the editor.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_AllExportKeywords : public CSmartObject
{
    ZV_CLASS(CZV_AllExportKeywords)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllExportKeywords)

public:
    // Add, Insert, Delete, Delete All, Up and Down, Open and Save, Help, Cancel.
    static constexpr quint32 kEditorButtons = 0x1 | 0x800 | 0x400 | 0x40 | 0x10 | 0x8 | 0x80 | 0x100;
    // The message by which the editor asks the application for the information filter widget.
    static constexpr qint64 kEditorInformationMessage = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 2;

    CZV_AllExportKeywords();
    CZV_AllExportKeywords(const QString& name, const QString& description);

    void DoEditExportKeywords(CDataTransfer* packet);

    void CreateAllCommunications() override;
    void PrepareForEdit() override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllExportKeywords"); }

private:
    void SetUp();
};
