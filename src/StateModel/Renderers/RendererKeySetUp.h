#pragma once
// The descriptor set-up the model renderers share in their first-construction blocks: editor
// limits, fixed-decimal text conversions, choice lists and heading rows of their option pages.

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class CPropertyManager;

namespace zv::renderers {

// An integer validator bottom .. top on the key's descriptor.
void SetIntLimits(qint32 key, int bottom, int top);
// A decimal validator bottom .. top with the decimals; with shownWithDecimals the property table
// also shows the value in fixed notation with that many decimals.
void SetRealLimits(qint32 key, double bottom, double top, int decimals, bool shownWithDecimals);
// A fixed-decimal text conversion without a validator.
void SetDecimals(qint32 key, int decimals);
// The choice editor with the texts, values 0 .. n - 1.
void SetChoices(qint32 key, const QStringList& texts);
// A heading row: the text with one blank before and after it, in Qt's gray.
void AddHeading(CPropertyManager* object, const QString& text);

}  // namespace zv::renderers
