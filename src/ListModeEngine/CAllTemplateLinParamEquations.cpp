#include "ListModeEngine/CAllTemplateLinParamEquations.h"

#include "ListModeEngine/CCalculatedLinParam.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllTemplateLinParamEquations, CSmartObject);

CAllTemplateLinParamEquations::CAllTemplateLinParamEquations()
{
    SetUp();
}

CAllTemplateLinParamEquations::CAllTemplateLinParamEquations(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CAllTemplateLinParamEquations::~CAllTemplateLinParamEquations() = default;

void CAllTemplateLinParamEquations::SetUp()
{
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, tr("ID"));
    AddShownProperty(kDescriptionKey, 1, 1, tr("Name"));
    AddShownProperty(CCalculatedLinParam::kParameterEquationKey, 1, 1, QString());
}

void CAllTemplateLinParamEquations::MakeExamples()
{
    struct Example
    {
        const char* name;
        const char* description;
        const char* identifier;
        const char* equation;
    };
    static const Example examples[] = {
        {"Example1", QT_TR_NOOP("Simple Ratio"), "L1/L2 Ratio", "L1/L2"},
        {"Example2", QT_TR_NOOP("Ratio with scaling"), "L4/L3 Scaled Ratio", "(L4/L3)*100"},
        {"Example3", QT_TR_NOOP("Order of events in file"), "Chronology", "FTIM(1024)"},
    };
    for (const Example& e : examples)
        AddChild(new CCalculatedLinParam(QString::fromLatin1(e.name), QString::fromLatin1(e.identifier),
                                         QString::fromLatin1(e.equation), tr(e.description)));
}

void CAllTemplateLinParamEquations::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (GetChildCount() == 0)
        MakeExamples();
}

void CAllTemplateLinParamEquations::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    RemoveChildren(false);
    MakeExamples();
}

QPixmap CAllTemplateLinParamEquations::GetClassIcon()
{
    return zv::ClassIcon<CAllTemplateLinParamEquations>();
}

QString CAllTemplateLinParamEquations::GetSourceFileName()
{
    return QStringLiteral("AllTemplateLinParamEquations");
}
