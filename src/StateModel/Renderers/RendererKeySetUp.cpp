// The descriptor set-up the model renderers share.

#include "StateModel/Renderers/RendererKeySetUp.h"

#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QColor>

namespace zv::renderers {

void SetIntLimits(qint32 key, int bottom, int top)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetValidator(new CIntValidator(bottom, top));
}

void SetRealLimits(qint32 key, double bottom, double top, int decimals, bool shownWithDecimals)
{
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
    if (!d)
        return;
    if (shownWithDecimals)
        d->SetTextConversion(new CPropertyTextConversion(key, decimals));
    d->SetValidator(new CDoubleValidator(bottom, top, decimals));
}

void SetDecimals(qint32 key, int decimals)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetTextConversion(new CPropertyTextConversion(key, decimals));
}

void SetChoices(qint32 key, const QStringList& texts)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetEditor(new CPropertyStringComboBoxEditor(texts, false, true));
}

void AddHeading(CPropertyManager* object, const QString& text)
{
    if (object)
        object->AddNamedProperty(text, QColor(Qt::gray), QColor());
}

}  // namespace zv::renderers
