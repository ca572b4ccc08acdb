#include "SmartSystem/CPropertyChoices.h"

#include "SmartSystem/CPropertyManager.h"

#include <numeric>

namespace {

QList<qint32> countingValues(qsizetype count)
{
    QList<qint32> values(count);
    std::iota(values.begin(), values.end(), 0);
    return values;
}

}  // namespace

CPropertyChoices::CPropertyChoices(const QStringList& texts, bool editable, bool valueMode)
    : valueMode(valueMode), editable(editable)
{
    CPropertyChoices::SetItems(texts, countingValues(texts.size()));
}

void CPropertyChoices::SetItems(const QStringList& texts)
{
    SetItems(texts, countingValues(texts.size()));
}

void CPropertyChoices::SetItems(const QStringList& texts, const QList<qint32>& values)
{
    m_texts = texts;
    m_values = values;
}

QStringList CPropertyChoices::GetItems(const CPropertyManager*) const
{
    return m_texts;
}

QList<qint32> CPropertyChoices::GetItemValues() const
{
    return m_values;
}

int CPropertyChoices::IndexOfValue(const QVariant& value) const
{
    if (!valueMode)
        return int(m_texts.indexOf(value.toString()));
    bool isNumber = false;
    const qint32 number = value.toInt(&isNumber);
    const qsizetype index = isNumber ? m_values.indexOf(number) : -1;
    return index < 0 ? 0 : int(index);
}

QString CPropertyChoices::TextOfValue(const QVariant& value) const
{
    if (!valueMode)
        return value.toString();
    return m_texts.value(IndexOfValue(value));
}

bool CPropertyChoices::IconOfValue(const QVariant& value, QIcon& icon) const
{
    const int index = IndexOfValue(value);
    if (index < 0 || index >= icons.size())
        return false;
    icon = icons.at(index);
    return true;
}

QString CPropertyChoices::GetToolTip(CPropertyManager* object, qint32 propertyId)
{
    switch (infoMode) {
    case kInfoAllChoices:
        return m_texts.join(QStringLiteral("<br>"));
    case kInfoCurrentChoice:
        return object ? TextOfValue(object->GetPropertyValue(propertyId)) : QString();
    default:
        return {};
    }
}
