#pragma once
// One example of an information equation: a named format with the numbered placeholders of
// information equations, offered to the user when equations are added.  Examples are built in,
// cannot be deleted and have no editable properties; the text shown is the Name.

#include "SmartSystem/CSmartObject.h"

class CTemplateEquation : public CSmartObject
{
    ZV_CLASS(CTemplateEquation)
    Q_DECLARE_TR_FUNCTIONS(CTemplateEquation)

public:
    static constexpr qint32 kEquationFormatKey = zv::KeyIdOf("EquationFormat");

    CTemplateEquation();
    CTemplateEquation(const QString& name, const QString& format, const QString& description);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
