#include "CommonParameterSystem/SplitMassChannelName.h"

MassChannelParts SplitMassChannelName(const QString& name)
{
    MassChannelParts parts;
    const qsizetype size = name.size();
    qsizetype i = 0;
    for (; i < size; ++i) {
        const QChar c = name.at(i);
        if (c.isDigit())
            break;
        if (c.isLetter())
            parts.element.append(c);
    }
    if (parts.element.compare(QLatin1String("BCKG"), Qt::CaseInsensitive) == 0) {
        parts.element.clear();
        return parts;
    }
    // No digit at all, or the first digit ends the name: no mass.
    if (i >= size - 1)
        return parts;
    for (; i < size; ++i) {
        const QChar c = name.at(i);
        if (c.isLetter())
            break;
        if (c.isDigit())
            parts.mass.append(c);
    }
    parts.massElement = parts.mass + parts.element;
    return parts;
}

void SplitMassChannelName(const QString& name, QString& element, QString& mass, QString& massElement)
{
    element.clear();
    mass.clear();
    massElement.clear();
    MassChannelParts parts = SplitMassChannelName(name);
    element = std::move(parts.element);
    mass = std::move(parts.mass);
    massElement = std::move(parts.massElement);
}
