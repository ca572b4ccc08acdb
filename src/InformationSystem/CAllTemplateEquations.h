#pragma once
// The built-in examples of information equations (CTemplateEquation), the pick list of the
// information-equation editor.  The list is made when the manager's children are created and
// made again whenever a document holding it is read, so the built-in examples always replace
// whatever the document stored.

#include "SmartSystem/CSmartObject.h"

class CAllTemplateEquations : public CSmartObject
{
    ZV_CLASS(CAllTemplateEquations)
    Q_DECLARE_TR_FUNCTIONS(CAllTemplateEquations)

public:
    CAllTemplateEquations();
    CAllTemplateEquations(const QString& name, const QString& description);

    void CreateChildren() override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
