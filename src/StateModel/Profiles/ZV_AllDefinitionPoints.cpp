#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllDefinitionPoints, CSmartObject);

namespace {

const char* const kValueNames[] = {"Param",   "State",   "SD",
                                   "Asymmetry", "Flatten", "Splice1",
                                   "Splice2", "Responder Fraction", "Extra"};

}  // namespace

CZV_AllDefinitionPoints::CZV_AllDefinitionPoints()
{
    SetUpList();
}

CZV_AllDefinitionPoints::CZV_AllDefinitionPoints(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

void CZV_AllDefinitionPoints::SetUpList()
{
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

QPixmap CZV_AllDefinitionPoints::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllDefinitionPoints>();
}

CZV_ParameterDefinitionPoint* CZV_AllDefinitionPoints::GetPointAt(qint32 index) const
{
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(GetChildAt(index));
}

CZV_ParameterDefinitionPoint* CZV_AllDefinitionPoints::GetNextPoint(const CZV_ParameterDefinitionPoint* point) const
{
    const qint32 index = IndexOfChild(point);
    return index < 0 ? nullptr : GetPointAt(index + 1);
}

CZV_ParameterDefinitionPoint* CZV_AllDefinitionPoints::GetPreviousPoint(const CZV_ParameterDefinitionPoint* point) const
{
    const qint32 index = IndexOfChild(point);
    return index <= 0 ? nullptr : GetPointAt(index - 1);
}

qint32 CZV_AllDefinitionPoints::CountFittedValues(qint32 kind) const
{
    if (kind < 0 || kind > kAllOptionalValues)
        return 0;
    qint32 count = 0;
    for (CDumbObject* child : GetChildren()) {
        const auto* point = dynamic_cast<const CZV_ParameterDefinitionPoint*>(child);
        if (!point)
            continue;
        const qint32 first = kind == kAllOptionalValues ? 3 : kind;
        const qint32 last = kind == kAllOptionalValues ? 8 : kind;
        for (qint32 k = first; k <= last; ++k) {
            const CDumbObject* value = point->GetChild(QString::fromLatin1(kValueNames[k]));
            if (value && value->GetBoolProperty(CZV_Value::kFitStatusKey))
                ++count;
        }
    }
    return count;
}

void CZV_AllDefinitionPoints::CopyFrom(CDumbObject* source)
{
    if (!source || source == this)
        return;
    RemoveChildren(true);
    CSmartObject::CopyFrom(source);
}

void CZV_AllDefinitionPoints::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsLoading())
        RemoveChildren(true);
}

CDumbObject* CZV_AllDefinitionPoints::CreateChild()
{
    QString base = GetStringProperty(kChildBaseNameKey);
    return new CZV_ParameterDefinitionPoint(QStringLiteral("%1.%2").arg(base).arg(GetChildCount()), QString());
}
