#pragma once
// Value-to-text and text-to-value conversion of one property as the property tables, the edit log
// and text exports show it: words of its own for a switch, choice texts for an index, locale
// numbers with a fixed number of decimals for a real.  A descriptor or a per-object property item
// owns it.

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

class CPropertyTextConversion
{
    Q_DECLARE_TR_FUNCTIONS(CPropertyTextConversion)

public:
    // Distinguishes the constructor that is given a type code from the one given decimals.
    struct TypeCode
    {
        qint32 code;
    };

    // The type code is taken from the key's descriptor (-1 for a key that is not registered).
    CPropertyTextConversion(qint32 propertyId, const QStringList& choiceTexts);
    CPropertyTextConversion(qint32 propertyId, const QString& falseWord, const QString& trueWord);
    CPropertyTextConversion(qint32 propertyId, qint32 decimals);
    // The type code as given (the descriptor makes its own default conversion this way).
    CPropertyTextConversion(qint32 propertyId, TypeCode typeCode);
    virtual ~CPropertyTextConversion() = default;

    virtual QString ValueToText(const QVariant& value) const;
    // Reads the text as a value of the target type into value.  A switch text that is neither
    // word leaves value unchanged.
    virtual void TextToValue(const QString& text, qint32 targetType, QVariant& value) const;

    // The decimals that apply (2 when decimals is negative).
    qint32 EffectiveDecimals() const { return decimals < 0 ? 2 : decimals; }

    qint32 propertyId;
    qint32 typeCode;
    qint32 decimals = -1;  // -1: the default of 2
    QString falseWord;
    QString trueWord;
    QStringList choiceTexts;

private:
    CPropertyTextConversion(qint32 propertyId, qint32 typeCode, int);
};
