#pragma once
// The descriptor of one registered property key: everything about a key that does not differ from
// object to object (name, type code, default, caption, prompt, flags, editor, validator, text
// converter and editor options).  The key registry owns one per key.

#include "SmartSystem/CDataTransfer.h"
#include "mathematics/Crc32.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

#include <string_view>

class CPropertyCreateEditor;
class CPropertyTextConversion;
class QValidator;

namespace zv {
// Identifier of a property key: the CRC-32 of its name.  Usable in constant expressions, so the
// identifier of a literal key name is fixed at compile time.
constexpr qint32 KeyIdOf(std::string_view name) { return static_cast<qint32>(Crc32OfLatin1(name)); }
}  // namespace zv

// Type codes of property keys; each decides the value type, the text form, the default editor and
// validator and two editing fields of the descriptor.
namespace PropertyType {
enum Code : qint32 {
    Text = 0,
    Integer = 1,
    Switch = 2,
    NoValue = 3,
    UnsignedInteger = 4,
    Real = 5,
    Rectangle = 6,
    Point = 7,
    RealRectangle = 8,
    RealPoint = 9,
    Colour = 10,  // uint 0xAARRGGBB
    FilePath = 11,
    Font = 12,
    LineStyle = 13,
    FillStyle = 14,
    Password = 15,
    AnyValue = 16,
    Choice = 17,
    RealSize = 18,
    ByteArray = 19,
    WebAddress = 20,
    Integer64 = 21,
    UnsignedInteger64 = 22,
};
constexpr qint32 kLast = UnsignedInteger64;
}  // namespace PropertyType

class CPropertyRegisterItem
{
public:
    // Edit kinds: how a property list edits the value.
    enum EditKind : qint32 { NotEditable = 0, EditInPlace = 1, EditByBrowsing = 2 };

    CPropertyRegisterItem(const QString& keyName, qint32 typeCode, const QVariant& defaultValue);
    virtual ~CPropertyRegisterItem();

    CPropertyRegisterItem(const CPropertyRegisterItem&) = delete;
    CPropertyRegisterItem& operator=(const CPropertyRegisterItem&) = delete;

    // The default editor of the type code, created on first use through the editor factory and
    // kept; null when the type code has none (code 3 and codes without a registered creator).
    CPropertyCreateEditor* GetEditor();
    void SetEditor(CPropertyCreateEditor* editor);  // owning; deletes the previous one

    // Codes 1 and 4 get an integer validator over the whole int range, code 5 a real validator
    // with 2 decimals over the whole double range; other codes have none unless one is set.
    QValidator* GetValidator();
    // Owning (null allowed).  A real validator passes its decimals to the converter.
    void SetValidator(QValidator* validator);

    // Codes 5 and 16 get a converter on first use; other codes have none unless one is set.
    CPropertyTextConversion* GetTextConversion();
    // Owning (null allowed).  The converter passes its decimals (2 when negative) to a real
    // validator.
    void SetTextConversion(CPropertyTextConversion* conversion);

    // The prompt, followed by the validator's range when asked for and the prompt is not empty.
    QString GetPromptWithRange(bool withRange);
    // Pointer to the value of an editor option, or null.
    const QVariant* GetOption(const QString& name) const;
    // The variant type of the registered default (0 when it has none).
    qint32 DefaultVariantType() const { return defaultValue.typeId(); }

    // The range text of an integer or real validator; empty for any other validator or null.
    static QString ValidatorRangeText(const QValidator* validator);
    // Replaces an owned validator; a real validator passes its decimals to the converter.
    static void ReplaceValidator(QValidator*& slot, QValidator* validator, CPropertyTextConversion* conversion);

    const QString keyName;
    const qint32 keyId;  // the identifier of the name, zv::KeyIdOf of it
    const qint32 typeCode;
    QVariant defaultValue;  // the preferences replace it with the preference value
    qint32 editKind;
    bool notifyChanges = false;  // set operations with types 2, 4 and 5 announce changes
    qint32 drawn;  // 1: the renderer draws the value, lists show no text for it
    QString alias;  // caption in property lists; empty shows the key name
    QString prompt;
    bool systemMark = false;  // the value belongs to the object's code: not copied, not read from archives
    // The value is derived by the object's own code: it is not written when the object is stored and
    // not copied with its properties (an object keeps its own value).
    bool notStored = false;
    // A cancelled properties dialog leaves the value as it is instead of restoring it.
    bool keepOnCancel = false;
    CDataTransfer options;

private:
    CPropertyTextConversion* m_textConversion = nullptr;
    CPropertyCreateEditor* m_editor = nullptr;
    QValidator* m_validator = nullptr;
};
