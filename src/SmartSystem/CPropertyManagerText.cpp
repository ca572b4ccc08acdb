// Text forms of property values: the exact, locale-independent forms that archives store, and the
// friendlier texts of converters and choice editors for property lists.
#include "SmartSystem/CPropertyManager.h"

#include "SmartSystem/Base64Text.h"
#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Integers of the geometry forms: a number that does not fit into 32 bits counts as 0.
int intOrZero(const QString& digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

double realOrZero(const QString& digits)
{
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

// The shortest text that reads back to the same double, in exponent form where that is shorter.
QString shortestRealText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The shortest fixed-point text that reads back to the same double, always with a decimal point,
// as the readers of the real geometry forms require.
QString fixedRealText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

// Qt's standard conversion of the text to the given type; a text that does not convert leaves a
// null value of that type.  Qt's own conversion to the 32-bit types wraps numbers that do not fit
// around; those count as not converting here.
QVariant convertedText(const QString& text, int variantType)
{
    if (variantType == QMetaType::Int || variantType == QMetaType::UInt) {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        const bool fits = variantType == QMetaType::Int ? number >= std::numeric_limits<qint32>::min()
                                                              && number <= std::numeric_limits<qint32>::max()
                                                        : number >= 0 && number <= std::numeric_limits<quint32>::max();
        if (!ok || !fits)
            return QVariant(QMetaType(variantType));
        return variantType == QMetaType::Int ? QVariant(qint32(number)) : QVariant(quint32(number));
    }
    QVariant value(text);
    value.convert(QMetaType(variantType));
    return value;
}

const QString kPasswordMask = QStringLiteral("********");

}  // namespace

QString CPropertyManager::FormatValueText(qint32 typeCode, const QVariant& value)
{
    switch (typeCode) {
    case PropertyType::Text:
    case PropertyType::FilePath:
    case PropertyType::Password:
    case PropertyType::WebAddress:
    case PropertyType::AnyValue:
        return value.toString();
    case PropertyType::Integer:
    case PropertyType::LineStyle:
    case PropertyType::FillStyle:
    case PropertyType::Choice:
        return QString::number(value.toInt());
    case PropertyType::Switch:
        return value.toBool() ? QStringLiteral("On") : QStringLiteral("Off");
    case PropertyType::UnsignedInteger:
        return QString::number(value.toUInt());
    case PropertyType::Real:
        return shortestRealText(value.toDouble());
    case PropertyType::Rectangle: {
        const QRect r = value.toRect();
        return QStringLiteral("Left: %1 Right: %2 Top: %3 Bottom: %4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
    }
    case PropertyType::Point: {
        const QPoint p = value.toPoint();
        return QStringLiteral("x: %1 y: %2").arg(p.x()).arg(p.y());
    }
    case PropertyType::RealRectangle: {
        const QRectF r = value.toRectF();
        return QStringLiteral("Left: %1 Right: %2 Top: %3 Bottom: %4")
            .arg(fixedRealText(r.x()), fixedRealText(r.x() + r.width()), fixedRealText(r.y()),
                 fixedRealText(r.y() + r.height()));
    }
    case PropertyType::RealPoint: {
        const QPointF p = value.toPointF();
        return QStringLiteral("x: %1 y: %2").arg(fixedRealText(p.x()), fixedRealText(p.y()));
    }
    case PropertyType::Colour: {
        // Alpha comes last, so readers that know only red, green and blue still find them.
        const quint32 argb = value.toUInt();
        return QStringLiteral("r: %1 g: %2 b: %3 a: %4")
            .arg((argb >> 16) & 0xFFu)
            .arg((argb >> 8) & 0xFFu)
            .arg(argb & 0xFFu)
            .arg(argb >> 24);
    }
    case PropertyType::Font:
        return qvariant_cast<QFont>(value).toString();
    case PropertyType::RealSize: {
        const QSizeF s = value.toSizeF();
        return QStringLiteral("sx: %1 sy: %2").arg(fixedRealText(s.width()), fixedRealText(s.height()));
    }
    case PropertyType::ByteArray:
        return EncodeBase64Text(value.toByteArray());
    case PropertyType::Integer64:
        return QString::number(value.toLongLong());
    case PropertyType::UnsignedInteger64:
        return QString::number(value.toULongLong());
    default:
        return QString();
    }
}

void CPropertyManager::ParseValueText(qint32 typeCode, const QString& text, qint32 variantType, QVariant& target)
{
    static const QRegularExpression rectangle(
        QStringLiteral(R"(Left:\s+(-?\d+)\s+Right:\s+(-?\d+)\s+Top:\s+(-?\d+)\s+Bottom:\s+(-?\d+))"));
    static const QRegularExpression point(QStringLiteral(R"([X|x]:\s+(-?\d+)\s+[Y|y]:\s+(-?\d+))"));
    static const QRegularExpression realRectangle(QStringLiteral(
        R"(Left:\s+(-?\d+\.\d*)\s+Right:\s+(-?\d+\.\d*)\s+Top:\s+(-?\d+\.\d*)\s+Bottom:\s+(-?\d+\.\d*))"));
    static const QRegularExpression realPoint(QStringLiteral(R"([X|x]:\s+(-?\d+\.\d*)\s+[Y|y]:\s+(-?\d+\.\d*))"));
    static const QRegularExpression colour(QStringLiteral(R"(r:\s+(\d+)\s+g:\s+(\d+)\s+b:\s+(\d+)(?:\s+a:\s+(\d+))?)"));
    static const QRegularExpression realSize(
        QStringLiteral(R"([sS][xX]:\s*(-?\d+\.\d*)\s+[sS][yY]:\s*(-?\d+\.\d*)$)"));

    switch (typeCode) {
    case PropertyType::Text:
    case PropertyType::FilePath:
    case PropertyType::Password:
    case PropertyType::WebAddress:
        target = text;
        return;
    case PropertyType::Integer:
    case PropertyType::LineStyle:
    case PropertyType::FillStyle:
    case PropertyType::Choice:
        target = convertedText(text, QMetaType::Int);
        return;
    case PropertyType::Switch:
        target = text != QLatin1String("Off");
        return;
    case PropertyType::UnsignedInteger:
        target = convertedText(text, QMetaType::UInt);
        return;
    case PropertyType::Real:
        target = convertedText(text, QMetaType::Double);
        return;
    case PropertyType::Rectangle: {
        const QRegularExpressionMatch m = rectangle.match(text);
        target = QRect(QPoint(intOrZero(m.captured(1)), intOrZero(m.captured(3))),
                       QPoint(intOrZero(m.captured(2)), intOrZero(m.captured(4))));
        return;
    }
    case PropertyType::Point: {
        const QRegularExpressionMatch m = point.match(text);
        target = QPoint(intOrZero(m.captured(1)), intOrZero(m.captured(2)));
        return;
    }
    case PropertyType::RealRectangle: {
        const QRegularExpressionMatch m = realRectangle.match(text);
        const double left = realOrZero(m.captured(1));
        const double top = realOrZero(m.captured(3));
        target = QRectF(left, top, realOrZero(m.captured(2)) - left, realOrZero(m.captured(4)) - top);
        return;
    }
    case PropertyType::RealPoint: {
        const QRegularExpressionMatch m = realPoint.match(text);
        target = QPointF(realOrZero(m.captured(1)), realOrZero(m.captured(2)));
        return;
    }
    case PropertyType::Colour: {
        const QRegularExpressionMatch m = colour.match(text);
        const int red = intOrZero(m.captured(1));
        const int green = intOrZero(m.captured(2));
        const int blue = intOrZero(m.captured(3));
        const int alpha = m.hasCaptured(4) ? intOrZero(m.captured(4)) : 255;
        const auto inRange = [](int c) { return c >= 0 && c <= 255; };
        if (!inRange(red) || !inRange(green) || !inRange(blue) || !inRange(alpha)) {
            target = quint32(0xFF000000u);  // an invalid colour is stored as opaque black
            return;
        }
        target = quint32(alpha) << 24 | quint32(red) << 16 | quint32(green) << 8 | quint32(blue);
        return;
    }
    case PropertyType::Font: {
        QFont font;
        font.fromString(text);
        target = font;
        return;
    }
    case PropertyType::AnyValue:
        target = variantType == QMetaType::UnknownType ? QVariant() : convertedText(text, variantType);
        return;
    case PropertyType::RealSize: {
        const QRegularExpressionMatch m = realSize.match(text);
        target = QSizeF(realOrZero(m.captured(1)), realOrZero(m.captured(2)));
        return;
    }
    case PropertyType::ByteArray:
        target = DecodeBase64Text(text);
        return;
    case PropertyType::Integer64:
        target = convertedText(text, QMetaType::LongLong);
        return;
    case PropertyType::UnsignedInteger64:
        target = convertedText(text, QMetaType::ULongLong);
        return;
    default:
        return;  // no value, or an unknown code: the target stays as it is
    }
}

QString CPropertyManager::FormatPropertyValue(qint32 id, const QVariant& value, bool useConverter) const
{
    if (useConverter) {
        if (const CPropertyTextConversion* conversion = GetTextConversion(id))
            return conversion->ValueToText(value);
    }
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (!descriptor)
        return QString();
    if (useConverter && descriptor->typeCode == PropertyType::Choice) {
        if (const auto* choices = dynamic_cast<const CPropertyChoiceList*>(GetPropertyEditor(id))) {
            const qsizetype index = choices->GetItemValues().indexOf(value.toInt());
            const QStringList texts = choices->GetItems(this);
            if (index >= 0 && index < texts.size())
                return texts.at(index);
        }
    }
    return FormatValueText(descriptor->typeCode, value);
}

void CPropertyManager::ParsePropertyValue(qint32 id, const QString& text, qint32 variantType, QVariant& target,
                                          bool useConverter) const
{
    if (useConverter) {
        if (const CPropertyTextConversion* conversion = GetTextConversion(id)) {
            conversion->TextToValue(text, variantType, target);
            return;
        }
    }
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (!descriptor)
        return;
    ParseValueText(descriptor->typeCode, text, variantType, target);
    if (useConverter && descriptor->typeCode == PropertyType::Choice) {
        if (const auto* choices = dynamic_cast<const CPropertyChoiceList*>(GetPropertyEditor(id))) {
            const qsizetype index = choices->GetItems(this).indexOf(text);
            const QList<qint32> values = choices->GetItemValues();
            if (index >= 0 && index < values.size())
                target = values.at(index);
        }
    }
}

QString CPropertyManager::FormatPropertyValueForLog(qint32 id, const QVariant& value, bool useConverter) const
{
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (descriptor && descriptor->typeCode == PropertyType::Password)
        return kPasswordMask;
    return FormatPropertyValue(id, value, useConverter);
}

QVariant CPropertyManager::ColorToVariant(const QColor& color)
{
    return QVariant(quint32(0xFF000000u | quint32(color.red()) << 16 | quint32(color.green()) << 8 | quint32(color.blue())));
}

QColor CPropertyManager::VariantToColor(const QVariant& value)
{
    const quint32 rgb = value.toUInt();
    return QColor(int((rgb >> 16) & 0xFFu), int((rgb >> 8) & 0xFFu), int(rgb & 0xFFu));
}
