#include "InformationSystem/CAllTemplateEquations.h"

#include "InformationSystem/CInfoEquationItem.h"
#include "InformationSystem/CTemplateEquation.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllTemplateEquations, CSmartObject);

namespace {

struct Example
{
    const char* name;
    const char* format;
};

// The examples in the order offered; the texts are not translated.
constexpr Example kExamples[] = {
    {"Sum", "%1+%2+%3"},
    {"Simple Ratio", "%1/%2"},
    {"%Ratio", "%1*100/%2"},
    {"Complex %Ratio", "(%1-%2)*100/(%3-%4)"},
    {"Logical Comparison", "(%1<%2)"},
    {"Logical or Comparison", "(%1<1.7)|(%1>10.0)"},
    {"Simple Comparison", "(%1=%2)"},
    {"Loaded Model String Comparison", "(\"%1\"=\"<Type Loaded Model>\")"},
    {"Number of events", "GSUM()"},
    {"Number of G1 events", "GSUM(G1)"},
    {"Number of R1 events", "GSUM(R1)"},
    {"Number of CellType1 events", "GSUM(C1)"},
    {"Number of Unclassified events", "GSUM(C0)"},
    {"Number of Unclassified events in R2", "GSUM(C0,R2)"},
    {"Sum of lin param 1 values", "GSUM(;L1)"},
    {"Sum of G1 compensated param 1 values", "GSUM(G1;C1)"},
    {"Ratio of G1 to R1", "GSUM(G1)/GSUM(R1)"},
    {"Mean of G1 transf param 1 (P1)", "MEAN(G1;P1)"},
    {"Mode of G1 P1", "GMOD(G1;P1)"},
    {"Median of G1 P1", "GMED(G1;P1)"},
    {"Variance of P1 in gate G1", "VAR(G1;P1;P1)"},
    {"Covariance of P1 and P2 in gate G1", "VAR(G1;P1;P2)"},
    {"SD of G1 P1", "SD(G1;P1)"},
    {"CV of G1 P1", "CV(G1;P1)"},
    {"First quartile of G1+ P1", "GQ1(G1;P1)"},
    {"Third quartile of G1+ P1", "GQ3(G1;P1)"},
    {"Quartile difference (Q3-Q2) of G1 P1", "QSD(G1;P1)"},
    {"Correlation Coefficient of G1+ P1 vs P2", "CC(G1;P1;P2)"},
    {"Convert 100 to linear units for P1", "FTToL(P1,100)"},
    {"Geometric mean for G1 P1", "FTToL(P1,GSUM(G1;P1)/GSUM(G1))"},
    {"Easy Geometric mean for G1 P1", "GeoMean(G1;P1)"},
    {"Functions", "FLOG(10)+FL10(1)+FEXP(3)+FE10(3)+FSQR(4)"},
    {"More Functions", "FCUB(3)+FBND(5,20,100)+FPWR(10,3)+FSQRT(5)"},
};

}  // namespace

CAllTemplateEquations::CAllTemplateEquations()
{
    SetUp();
}

CAllTemplateEquations::CAllTemplateEquations(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CAllTemplateEquations::SetUp()
{
    ClearProperties();
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CTemplateEquation::kEquationFormatKey, 0, 1, QString());
}

void CAllTemplateEquations::CreateChildren()
{
    CSmartObject::CreateChildren();
    for (const Example& example : kExamples) {
        auto* child = new CTemplateEquation(QString::fromLatin1(example.name), QString::fromLatin1(example.format),
                                            QString());
        AddChild(child);
        // The string comparison compares the loaded document's name with the text typed in.
        if (QLatin1String(example.name) == QLatin1String("Loaded Model String Comparison")) {
            auto* placeholder = new CInfoEquationItem(QStringLiteral("%1"), QString());
            placeholder->SetStringProperty(CInfoEquationItem::kInfoTextItemKey,
                                           QStringLiteral("[APPLICATION_OPENED DOCUMENT NAME]"), kSilent);
            child->AddChild(placeholder);
        }
    }
}

void CAllTemplateEquations::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    RemoveChildren(false);
    CreateChildren();
}

QPixmap CAllTemplateEquations::GetClassIcon()
{
    return zv::ClassIcon<CAllTemplateEquations>();
}

QString CAllTemplateEquations::GetSourceFileName()
{
    return QStringLiteral("AllTemplateEquations");
}
