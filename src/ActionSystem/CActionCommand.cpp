#include "ActionSystem/CActionCommand.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtCore/QRegularExpression>

ZV_REGISTER_CLASS(CActionCommand, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionRetVarKey, "ActionRetVar", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionEqualSignKey, "ActionEqualSign", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionObjectKey, "ActionObject", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionPeriodKey, "ActionPeriod", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionCommandKey, "ActionCommand", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionOpenParenKey, "ActionOpenParen", PropertyType::Text,
                         QStringLiteral("("));
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionParametersKey, "ActionParameters", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionCloseParenKey, "ActionCloseParen", PropertyType::Text,
                         QStringLiteral(")"));
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kActionSemiColonKey, "ActionSemiColon", PropertyType::Text,
                         QStringLiteral(";"));
ZV_REGISTER_PROPERTY_KEY(CActionCommand::kIsInSubmitKey, "IsInSubmit", PropertyType::Switch, false);

namespace {
bool& firstConstruction()
{
    static bool first = true;
    return first;
}
}  // namespace

CActionCommand::CActionCommand()
{
    SetUpCommand();
}

CActionCommand::CActionCommand(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpCommand();
}

CActionCommand::~CActionCommand() = default;

void CActionCommand::SetUpCommand()
{
    if (firstConstruction()) {
        firstConstruction() = false;
        // The caption of each part in the property sheet, and its help line.
        const struct {
            qint32 key;
            const char* caption;
            const char* help;
        } texts[] = {
            {kActionRetVarKey, QT_TR_NOOP("Return"), QT_TR_NOOP("Enter the return variable for this action if it has one.")},
            {kActionEqualSignKey, "=", QT_TR_NOOP("The equal sign between a return variable and the action.")},
            {kActionObjectKey, QT_TR_NOOP("Object"),
             QT_TR_NOOP("Enter the object that is associated with this action if appropriate.")},
            {kActionPeriodKey, ".", QT_TR_NOOP("The period that separates the object name from the command.")},
            {kActionCommandKey, QT_TR_NOOP("Command"), QT_TR_NOOP("Enter the command associated with this action.")},
            {kActionOpenParenKey, "(", QT_TR_NOOP("The open parenthesis before the parameters.")},
            {kActionParametersKey, QT_TR_NOOP("Parameters"),
             QT_TR_NOOP("Enter the parameters associated with the command.  Separate by comma's.")},
            {kActionCloseParenKey, ")", QT_TR_NOOP("The close parenthesis after the parameters.")},
            {kActionSemiColonKey, ";", QT_TR_NOOP("The action's terminating semicolon.")},
        };
        for (const auto& entry : texts) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(entry.key)) {
                descriptor->alias = tr(entry.caption);
                descriptor->prompt = tr(entry.help);
            }
        }
        for (const qint32 key : {kActionRetVarKey, kActionEqualSignKey, kActionObjectKey, kActionPeriodKey}) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->notifyChanges = true;
        }
    }
    ClearProperties();
    for (const qint32 key : {kActionRetVarKey, kActionObjectKey, kActionCommandKey, kActionParametersKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

quint16 CActionCommand::GetClassVersion() const { return 0; }

QString CActionCommand::GetSourceFileName() { return QStringLiteral("ActionCommand"); }

bool CActionCommand::ParseActionLine(const QString& line)
{
    // Return variable and object are optional; the parameters run to the last ")" that blanks and
    // a ";" follow.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:([^=\\s]+)\\s*=\\s*)?(?:([^=\\.\\s]+)\\s*\\.\\s*)?(\\w+)\\s*\\((.*)\\)\\s*;"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    SetStringProperty(kActionRetVarKey, match.captured(1), kNotifyAlways);
    SetStringProperty(kActionObjectKey, match.captured(2), kNotifyAlways);
    SetStringProperty(kActionCommandKey, match.captured(3), kNotifyAlways);
    SetStringProperty(kActionParametersKey, match.captured(4), kNotifyAlways);
    return true;
}

QString CActionCommand::BuildActionLine() const
{
    QString line;
    const QString retVar = GetStringProperty(kActionRetVarKey);
    if (!retVar.isEmpty())
        line += retVar + QLatin1Char('=');
    const QString object = GetStringProperty(kActionObjectKey);
    if (!object.isEmpty())
        line += object + QLatin1Char('.');
    line += GetStringProperty(kActionCommandKey) + QLatin1Char('(');
    line += GetStringProperty(kActionParametersKey) + QStringLiteral(");");
    return line;
}

void CActionCommand::SubmitActionLine()
{
    if (CActionManager* processor = GetCommandProcessor())
        processor->Submit(BuildActionLine(), false);
}

void CActionCommand::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!changed)
        return;
    const qint32 key = changed->toInt();
    if (key == kActionRetVarKey) {
        SetStringProperty(kActionEqualSignKey,
                          GetStringProperty(kActionRetVarKey).isEmpty() ? QString() : QStringLiteral("="),
                          kNotifyWhenKeyNotifies);
    } else if (key == kActionObjectKey) {
        SetStringProperty(kActionPeriodKey,
                          GetStringProperty(kActionObjectKey).isEmpty() ? QString() : QStringLiteral("."),
                          kNotifyWhenKeyNotifies);
    }
}

void CActionCommand::CopyFrom(CDumbObject* source)
{
    if (!source)
        return;
    if (dynamic_cast<CActionCommand*>(source)) {
        CDumbObject::CopyFrom(source);
        return;
    }
    SetStringProperty(kActionCommandKey, source->GetName(), kNotifyWhenKeyNotifies);
    SetStringProperty(kDescriptionKey, source->GetStringProperty(kDescriptionKey), kNotifyWhenKeyNotifies);
}
