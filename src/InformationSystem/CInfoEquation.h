#pragma once
// One information equation: a format with numbered placeholders ("%1*100/%2"), whose children
// (CInfoEquationItem, the n-th standing for %n) give each placeholder its text.  The format with
// the texts filled in is the equation string, a result equation that the engine's results
// collection computes as the result named like this equation; each new value of that result
// becomes EquationValue and is published in the information section "Equations".  With AlertOn
// the equation's value also drives an alert (on while the value is not 0), which the collection
// evaluates and publishes in the section "Alerts".
//
// The number of placeholders follows the highest number in the format.  Placeholders are
// substituted in the order their numbers first occur, each wherever it occurs as a whole
// placeholder ("%1" never inside "%12"); the first number that is 0 or beyond the placeholders
// ends the substitution.  Without an engine (an equation outside a model) nothing is computed.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CListModeEngine;

class CInfoEquation : public CSmartObject
{
    ZV_CLASS(CInfoEquation)
    Q_DECLARE_TR_FUNCTIONS(CInfoEquation)

public:
    static constexpr qint32 kEquationNameKey = zv::KeyIdOf("EquationName");
    static constexpr qint32 kEquationFormatKey = zv::KeyIdOf("EquationFormat");
    static constexpr qint32 kEquationStringKey = zv::KeyIdOf("EquationString");
    static constexpr qint32 kEquationValueKey = zv::KeyIdOf("EquationValue");
    static constexpr qint32 kAlertOnKey = zv::KeyIdOf("AlertOn");
    static constexpr qint32 kAlertOnTextKey = zv::KeyIdOf("AlertOnText");
    static constexpr qint32 kAlertOffTextKey = zv::KeyIdOf("AlertOffText");
    static constexpr qint32 kAlertOnColorKey = zv::KeyIdOf("AlertOnColor");
    static constexpr qint32 kAlertOffColorKey = zv::KeyIdOf("AlertOffColor");
    static constexpr qint32 kAlertOnDialogKey = zv::KeyIdOf("AlertOnDialog");

    CInfoEquation();
    CInfoEquation(const QString& name, const QString& description);

    CListModeEngine* GetEngine() const;
    // Asks the owners for the current engine ("ListModeEnginePtr").
    void FetchEngine();
    bool IsAlertActive() const { return m_alertActive; }
    void SetAlertActive(bool active) { m_alertActive = active; }

    // Placeholders, equation string, the result's equation and a re-run over the stored events;
    // false without an engine or without the result.
    bool UpdateEquation();
    // Takes the result's value into EquationValue and publishes it; false without an engine.
    bool UpdateValue();
    // Makes the number of placeholders follow the highest number in the format.
    void SyncPlaceholders();
    // EquationString from the format and the placeholders' texts.
    void BuildEquationString();

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CopyFrom(CDumbObject* source) override;
    void OnRemoveFromParent() override;
    void OnAddedToParent() override;
    CDumbObject* CreateChild() override;
    bool OnRefresh(CCommonInterface* sender, qint64 message, qint32 parameter) override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    CSmartObject* GetResults() const;

    CPointer m_engine;
    bool m_alertActive = false;
};
