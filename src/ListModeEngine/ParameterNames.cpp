#include "ListModeEngine/ParameterNames.h"

#include "ListModeEngine/CParameterSource.h"
#include "SmartSystem/CPropertyManager.h"

QString EscapeParameterName(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('/'), QLatin1Char('|'));
    return escaped;
}

QString MakeShortLongParameterName(const QString& a, const QString& b, const QString& c)
{
    QString joined;
    for (const QString* part : {&a, &b, &c}) {
        if (part->isEmpty())
            continue;
        if (!joined.isEmpty())
            joined.append(QLatin1Char('_'));
        joined.append(EscapeParameterName(*part));
    }
    return joined;
}

void SetLookupParamName(CPropertyManager* object, const QString& text, quint32 notificationType)
{
    if (object)
        object->SetStringProperty(CParameterSource::kLookupParamNameKey, text, notificationType);
}
