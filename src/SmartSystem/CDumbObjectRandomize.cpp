// The random exercise of an object's properties: the drag widgets' test mode picks one shown
// property at random and sets it to a random value inside its validator's range or its choices.
#include "SmartSystem/CDumbObject.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "mathematics/CNRPlus.h"

#include <cmath>

namespace {

// An ordinary row the user may edit.
bool IsEditableRow(const CEditPropertyItem* item)
{
    return item->kind == CEditPropertyItem::PropertyRow && item->lockState != CEditPropertyItem::Locked;
}

// The object's own validator of the row wins over the key's: it is the range this object allows.
QValidator* RowValidator(const CEditPropertyItem* item, CPropertyRegisterItem* descriptor)
{
    if (QValidator* own = item->GetValidator())
        return own;
    return descriptor->GetValidator();
}

CPropertyChoiceList* RowChoices(const CEditPropertyItem* item, CPropertyRegisterItem* descriptor)
{
    CPropertyCreateEditor* editor = item->GetEditor() ? item->GetEditor() : descriptor->GetEditor();
    return dynamic_cast<CPropertyChoiceList*>(editor);
}

}  // namespace

bool CDumbObject::CanRandomize()
{
    EnsureEditRows();
    const QList<CEditPropertyItem*> items = GetPropertyItems();
    for (const CEditPropertyItem* item : items) {
        if (!IsEditableRow(item))
            continue;
        CPropertyRegisterItem* descriptor = FindPropertyDescriptor(item->propertyId);
        if (descriptor && descriptor->GetValidator())
            return true;
    }
    return false;
}

void CDumbObject::RandomizeProperty()
{
    EnsureEditRows();
    const QList<CEditPropertyItem*> items = GetPropertyItems();
    if (items.isEmpty())
        return;
    const float pick = CNRPlus::UniformRandom();
    const qsizetype index = qMin(qsizetype(pick * float(items.size())), items.size() - 1);
    const CEditPropertyItem* item = items.at(index);
    if (!IsEditableRow(item))
        return;
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(item->propertyId);
    if (!descriptor)
        return;

    QString label = item->name;
    if (label.isEmpty())
        label = descriptor->alias;
    if (label.isEmpty())
        label = descriptor->keyName;
    label += QStringLiteral(" in class ") + GetClassName();

    ShowStatusText(tr("Examining property: ") + label);

    CPropertyManager* target = item->owner ? item->owner : this;
    const qint32 key = item->propertyId;
    const auto logSet = [&label](const QString& text) {
        LogMessage(QStringLiteral("SetProperty to ") + text + QStringLiteral(" for ") + label, kLogComprehensive);
    };

    switch (descriptor->typeCode) {
    case PropertyType::Integer: {
        const auto* range = qobject_cast<const CIntValidator*>(RowValidator(item, descriptor));
        if (!range)
            return;
        const int bottom = range->bottom();
        const int top = range->top();
        const float r = CNRPlus::UniformRandom();
        // Drawn in single precision; over a wide range the float may round up to top or past the
        // int range, so the value is kept inside [bottom, top).
        const double drawn = std::trunc(double(float(bottom) + (float(top) - float(bottom)) * r));
        const int value = top > bottom ? int(qBound(double(bottom), drawn, double(top) - 1.0)) : bottom;
        logSet(QString::number(value));
        target->SetIntProperty(key, value, kNotifyWhenKeyNotifies);
        return;
    }
    case PropertyType::Real: {
        const auto* range = qobject_cast<const CDoubleValidator*>(RowValidator(item, descriptor));
        if (!range)
            return;
        const double r = CNRPlus::UniformRandom();
        const double value = range->bottom() + (range->top() - range->bottom()) * r;
        // A range wider than double's (the open bounds) would give infinity: not a value to set.
        if (!std::isfinite(value))
            return;
        logSet(QString::number(value, 'g', 6));
        target->SetDoubleProperty(key, value, kNotifyWhenKeyNotifies);
        return;
    }
    case PropertyType::Choice: {
        const CPropertyChoiceList* choices = RowChoices(item, descriptor);
        const qsizetype count = choices ? choices->GetItems(target).size() : 0;
        if (count <= 0)
            return;
        const float r = CNRPlus::UniformRandom();
        const int value = int(qMin(qsizetype(r * float(count)), count - 1));
        logSet(QString::number(value));
        target->SetIntProperty(key, value, kNotifyWhenKeyNotifies);
        return;
    }
    default:
        return;
    }
}
