#pragma once
// One keyword that every FCS file exported from the model receives: a member of the model's
// "AllExportKeywords".  It names an information unit (UserName within the section SectionName)
// and the keyword name KeywordName; the export writes "IU_" + KeywordName with the unit's value
// at that moment.  The entry keeps a copy of the value (Value) only for the list's editor,
// refreshed by UpdateValue.

#include "Information/CInformationUnit.h"

class CZV_ExportKeyword : public CInformationUnit
{
    ZV_CLASS(CZV_ExportKeyword)
    Q_DECLARE_TR_FUNCTIONS(CZV_ExportKeyword)

public:
    static constexpr qint32 kKeywordNameKey = zv::KeyIdOf("KeywordName");

    CZV_ExportKeyword();
    // Name (also UserName), an empty value and section, and the description.
    CZV_ExportKeyword(const QString& name, const QString& description);

    // Value = the value of the unit UserName in the section SectionName of "All Information",
    // or an empty text when there is no such unit.
    void UpdateValue();

    // An edited KeywordName is made unique, ignoring case, within the list ("1" appended until it
    // is), and a name the FCS writer manages itself or one starting with "$" is warned about.
    void OnPropertyChanged(CDataTransfer* packet) override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ExportKeyword"); }

private:
    void SetUp();
};
