#pragma once
// The examples of calculated measurements that the editor "Edit Calculated Measurements" offers
// (the engine's child "AllTemplateLinParamEquations"): a simple ratio, a scaled ratio and the
// order of events in the file.  The built-in examples always win over stored ones: after its
// children have been read from a file the list makes the three again.

#include "SmartSystem/CSmartObject.h"

class CAllTemplateLinParamEquations : public CSmartObject
{
    ZV_CLASS(CAllTemplateLinParamEquations)
    Q_DECLARE_TR_FUNCTIONS(CAllTemplateLinParamEquations)

public:
    CAllTemplateLinParamEquations();
    CAllTemplateLinParamEquations(const QString& name, const QString& description);
    ~CAllTemplateLinParamEquations() override;

    void CreateChildren() override;
    void OnChildrenSerialized(CArchive& archive) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void MakeExamples();
};
