#include "SmartSystem/CEditPropertyItem.h"

#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QValidator>

CEditPropertyItem::CEditPropertyItem(qint32 propertyId, qint32 lockState, qint32 kind, CPropertyManager* owner)
    : kind(kind), propertyId(propertyId), lockState(lockState), owner(owner)
{
}

CEditPropertyItem::CEditPropertyItem(const QString& headerText, const QColor& lineColor, const QColor& fillColor)
    : kind(HeadingRow), propertyId(0), lockState(Locked), owner(nullptr), headerText(headerText), lineColor(lineColor),
      fillColor(fillColor)
{
}

CEditPropertyItem::~CEditPropertyItem()
{
    delete m_textConversion;
    delete m_editor;
    delete m_validator;
}

QString CEditPropertyItem::GetPromptWithRange(bool withRange) const
{
    if (prompt.isEmpty() || !withRange)
        return prompt;
    const QValidator* validator = m_validator;
    if (!validator) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId))
            validator = descriptor->GetValidator();
    }
    return prompt + CPropertyRegisterItem::ValidatorRangeText(validator);
}

void CEditPropertyItem::SetValidator(QValidator* validator)
{
    CPropertyRegisterItem::ReplaceValidator(m_validator, validator, m_textConversion);
}

void CEditPropertyItem::SetTextConversion(CPropertyTextConversion* conversion)
{
    if (conversion != m_textConversion)
        delete m_textConversion;
    m_textConversion = conversion;
}

void CEditPropertyItem::SetEditor(CPropertyCreateEditor* editor)
{
    if (editor != m_editor)
        delete m_editor;
    m_editor = editor;
}
