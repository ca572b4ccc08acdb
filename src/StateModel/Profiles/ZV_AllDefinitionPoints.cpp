#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllDefinitionPoints, CSmartObject);

namespace {

const QString& ValueName(qint32 kind)
{
    static const QString names[] = {QStringLiteral("Param"),     QStringLiteral("State"),
                                    QStringLiteral("SD"),        QStringLiteral("Asymmetry"),
                                    QStringLiteral("Flatten"),   QStringLiteral("Splice1"),
                                    QStringLiteral("Splice2"),   QStringLiteral("Responder Fraction"),
                                    QStringLiteral("Extra")};
    return names[kind];
}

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
    const qint32 first = kind == kAllOptionalValues ? 3 : kind;
    const qint32 last = kind == kAllOptionalValues ? 8 : kind;
    const QList<CDumbObject*>& children = GetChildren();
    if (m_keptValues.size() != size_t(children.size()))
        m_keptValues.resize(size_t(children.size()));
    for (qsizetype i = 0; i < children.size(); ++i) {
        const auto* point = dynamic_cast<const CZV_ParameterDefinitionPoint*>(children[i]);
        if (!point)
            continue;
        for (qint32 k = first; k <= last; ++k) {
            const CDumbObject* value = m_keptValues[size_t(i)][size_t(k)].Find(point, ValueName(k));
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
