#include "SmartSystem/CPropertyRegisterItem.h"

#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

namespace {

qint32 editKindOf(qint32 typeCode)
{
    switch (typeCode) {
    case PropertyType::NoValue:
    case PropertyType::ByteArray:
        return CPropertyRegisterItem::NotEditable;
    case PropertyType::Colour:
    case PropertyType::FilePath:
    case PropertyType::Font:
    case PropertyType::WebAddress:
        return CPropertyRegisterItem::EditByBrowsing;
    default:
        return CPropertyRegisterItem::EditInPlace;
    }
}

qint32 drawnOf(qint32 typeCode)
{
    return typeCode == PropertyType::Colour || typeCode == PropertyType::Font ? 1 : 0;
}

}  // namespace

CPropertyRegisterItem::CPropertyRegisterItem(const QString& keyName, qint32 typeCode, const QVariant& defaultValue)
    : keyName(keyName), keyId(static_cast<qint32>(Crc32OfString(keyName))), typeCode(typeCode),
      defaultValue(defaultValue), editKind(editKindOf(typeCode)), drawn(drawnOf(typeCode)),
      prompt(QStringLiteral("Enter the appropriate value for this property."))
{
    if (typeCode == PropertyType::FilePath)
        options.SetArg(CPropertyManager::FilePathTypeOptionName(), 0);
}

CPropertyRegisterItem::~CPropertyRegisterItem()
{
    delete m_textConversion;
    delete m_editor;
    delete m_validator;
}

CPropertyCreateEditor* CPropertyRegisterItem::GetEditor()
{
    if (!m_editor && typeCode != PropertyType::NoValue && typeCode >= 0 && typeCode <= PropertyType::kLast)
        m_editor = CPropertyEditorFactory::Create(typeCode);
    return m_editor;
}

void CPropertyRegisterItem::SetEditor(CPropertyCreateEditor* editor)
{
    if (editor != m_editor)
        delete m_editor;
    m_editor = editor;
}

QValidator* CPropertyRegisterItem::GetValidator()
{
    if (m_validator)
        return m_validator;
    if (typeCode == PropertyType::Integer || typeCode == PropertyType::UnsignedInteger)
        m_validator = new CIntValidator(CIntValidator::kNoBottom, CIntValidator::kNoTop);
    else if (typeCode == PropertyType::Real)
        SetValidator(new CDoubleValidator(-CDoubleValidator::kNoBound, CDoubleValidator::kNoBound, 2));
    return m_validator;
}

void CPropertyRegisterItem::SetValidator(QValidator* validator)
{
    ReplaceValidator(m_validator, validator, m_textConversion);
}

void CPropertyRegisterItem::ReplaceValidator(QValidator*& slot, QValidator* validator, CPropertyTextConversion* conversion)
{
    if (validator != slot)
        delete slot;
    slot = validator;
    if (const auto* real = qobject_cast<const CDoubleValidator*>(validator); real && conversion)
        conversion->decimals = real->decimals();
}

CPropertyTextConversion* CPropertyRegisterItem::GetTextConversion()
{
    if (!m_textConversion && (typeCode == PropertyType::Real || typeCode == PropertyType::AnyValue))
        SetTextConversion(new CPropertyTextConversion(CPropertyManager::KeyNameToId(keyName),
                                                      CPropertyTextConversion::TypeCode{typeCode}));
    return m_textConversion;
}

void CPropertyRegisterItem::SetTextConversion(CPropertyTextConversion* conversion)
{
    if (conversion != m_textConversion)
        delete m_textConversion;
    m_textConversion = conversion;
    if (auto* real = qobject_cast<CDoubleValidator*>(m_validator); real && conversion)
        real->setDecimals(conversion->EffectiveDecimals());
}

QString CPropertyRegisterItem::GetPromptWithRange(bool withRange)
{
    if (!withRange || prompt.isEmpty())
        return prompt;
    return prompt + ValidatorRangeText(GetValidator());
}

const QVariant* CPropertyRegisterItem::GetOption(const QString& name) const
{
    return options.GetArg(name);
}

QString CPropertyRegisterItem::ValidatorRangeText(const QValidator* validator)
{
    if (const auto* integer = qobject_cast<const CIntValidator*>(validator))
        return integer->GetRangeText();
    if (const auto* real = qobject_cast<const CDoubleValidator*>(validator))
        return real->GetRangeText();
    return QString();
}
