#include "ActionSystem/CActionCommand.h"

#include "PropertySystem/CEditPropertyItem.h"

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
        const struct {
            qint32 key;
            const char* prompt;
        } prompts[] = {{kActionRetVarKey, QT_TR_NOOP("Return")},
                       {kActionEqualSignKey, "="},
                       {kActionObjectKey, QT_TR_NOOP("Object")},
                       {kActionPeriodKey, "."},
                       {kActionCommandKey, QT_TR_NOOP("Command")},
                       {kActionOpenParenKey, "("},
                       {kActionParametersKey, QT_TR_NOOP("Parameters")},
                       {kActionCloseParenKey, ")"},
                       {kActionSemiColonKey, ";"}};
        for (const auto& entry : prompts) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(entry.key))
                descriptor->prompt = tr(entry.prompt);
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
