#pragma once
// One placeholder of an information equation, named "%1", "%2" ...: the text that takes the
// placeholder's place in the equation (a piece of the result language or information keywords),
// with the number that the text reads as once its keywords are replaced, and the text itself as
// last interpreted.  The text is edited with the information-text editor, whose context menu
// inserts keywords.

#include "SmartSystem/CSmartObject.h"

class CInfoEquationItem : public CSmartObject
{
    ZV_CLASS(CInfoEquationItem)
    Q_DECLARE_TR_FUNCTIONS(CInfoEquationItem)

public:
    static constexpr qint32 kInfoTextItemKey = zv::KeyIdOf("InfoTextItem");
    static constexpr qint32 kInfoValueKey = zv::KeyIdOf("InfoValue");
    static constexpr qint32 kUnprocessedInfoTextKey = zv::KeyIdOf("UnprocessedInfoText");

    CInfoEquationItem();
    CInfoEquationItem(const QString& name, const QString& description);

    // Replaces the text's keywords by their values and takes the number the result begins with
    // into InfoValue; nothing without an information object.
    void InterpretText();
    // The longest leading part of text that reads as a decimal number ("." as the point); 0 when
    // there is none.
    static double LeadingNumber(const QString& text);

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
