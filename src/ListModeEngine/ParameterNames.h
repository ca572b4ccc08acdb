#pragma once
// The lookup names of measurements.  A measurement is known everywhere by one joined text of the
// FCS short and long names (and an optional third part), each escaped so that "/" never appears:
// the parameter database's lookup, the engine's columns, models and graphs all store this form.

#include <QtCore/QString>

class CPropertyManager;

// The text with every "/" replaced by "|".
QString EscapeParameterName(const QString& text);

// The escaped non-empty parts joined by "_": ("FL1-A", "CD4/FITC", "") gives "FL1-A_CD4|FITC",
// ("", "CD4", "") gives "CD4", three empty texts give "".
QString MakeShortLongParameterName(const QString& a, const QString& b, const QString& c);

// Sets the object's LookupParamName (of a database entry or of a model's measurement).
void SetLookupParamName(CPropertyManager* object, const QString& text, quint32 notificationType);
