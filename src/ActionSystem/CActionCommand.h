#pragma once
// One script command line kept as an object: the element of the delayed-command queue (and of
// user commands and action lists).  The line's parts are properties, in the order they stand in a
// line: return variable, "=", object, ".", command, "(", parameters, ")", ";".  A queued line keeps
// its whole text in ActionCommand.  IsInSubmit is set while the line is being submitted.

#include "SmartSystem/CDumbObject.h"

class CActionCommand : public CDumbObject
{
    ZV_CLASS(CActionCommand)
    Q_DECLARE_TR_FUNCTIONS(CActionCommand)

public:
    static constexpr qint32 kActionRetVarKey = zv::KeyIdOf("ActionRetVar");
    static constexpr qint32 kActionEqualSignKey = zv::KeyIdOf("ActionEqualSign");
    static constexpr qint32 kActionObjectKey = zv::KeyIdOf("ActionObject");
    static constexpr qint32 kActionPeriodKey = zv::KeyIdOf("ActionPeriod");
    static constexpr qint32 kActionCommandKey = zv::KeyIdOf("ActionCommand");
    static constexpr qint32 kActionOpenParenKey = zv::KeyIdOf("ActionOpenParen");
    static constexpr qint32 kActionParametersKey = zv::KeyIdOf("ActionParameters");
    static constexpr qint32 kActionCloseParenKey = zv::KeyIdOf("ActionCloseParen");
    static constexpr qint32 kActionSemiColonKey = zv::KeyIdOf("ActionSemiColon");
    static constexpr qint32 kIsInSubmitKey = zv::KeyIdOf("IsInSubmit");

    CActionCommand();
    CActionCommand(const QString& name, const QString& description);
    ~CActionCommand() override;

    QString GetActionCommand() const { return GetStringProperty(kActionCommandKey); }
    bool IsInSubmit() const { return GetBoolProperty(kIsInSubmitKey); }

    // Splits a line "ret = object.Command(parameters);" into its parts; a line that does not have
    // that shape changes nothing.  False for such a line.
    bool ParseActionLine(const QString& line);
    // The parts joined without blanks: "ret=object.Command(parameters);".
    QString BuildActionLine() const;
    // Submits the built line through the object's command processor; the result is dropped.
    void SubmitActionLine();
    // Keeps the "=" and "." in step with the return variable and the object.
    void OnPropertyChanged(CDataTransfer* packet) override;
    // From another command line: its properties; from any other object: its name becomes the
    // command and its description the description.
    void CopyFrom(CDumbObject* source) override;

    quint16 GetClassVersion() const override;
    QString GetSourceFileName() override;

private:
    void SetUpCommand();
};
