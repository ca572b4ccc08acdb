// The seven script commands that every scriptable object has.

#include "SmartSystem/CActionManager.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/CWidgetServices.h"

ZV_REGISTER_ACTION(CActionManager, "GetRoot", CRegisterAction::USER,
                   CActionManager::tr("Gets the root of all objects (e.g. t1 = GetRoot();)"),
                   ZV_ACTION_HANDLER(CActionManager, DoGetRoot));
ZV_REGISTER_ACTION(CActionManager, "GetProperty", CRegisterAction::USER,
                   CActionManager::tr("Gets a property (e.g. t1 = GetProperty(\"UserName\");)"),
                   ZV_ACTION_HANDLER(CActionManager, DoGetProperty));
ZV_REGISTER_ACTION(CActionManager, "SetProperty", CRegisterAction::USER,
                   CActionManager::tr("Sets a property (e.g. SetProperty(\"UserName\",\"Hello\"); "),
                   ZV_ACTION_HANDLER(CActionManager, DoSetProperty));
ZV_REGISTER_ACTION(CActionManager, "CIRegisterNotify", CRegisterAction::INTERNAL,
                   QStringLiteral("Creates a notification link between two objects."),
                   ZV_ACTION_HANDLER(CActionManager, DoCIRegisterNotify));
ZV_REGISTER_ACTION(CActionManager, "ShowAllProperties", CRegisterAction::USER,
                   CActionManager::tr("Shows all the properties supported by the application (e.g. ShowAllProperties();)"),
                   ZV_ACTION_HANDLER(CActionManager, DoShowAllProperties));
ZV_REGISTER_ACTION(CActionManager, "ShowAllActions", CRegisterAction::USER,
                   CActionManager::tr("Shows all the actions supported by the application (e.g. ShowAllActions();)"),
                   ZV_ACTION_HANDLER(CActionManager, DoShowAllActions));
ZV_REGISTER_ACTION(CActionManager, "CreateAllCommunications", CRegisterAction::INTERNAL,
                   QStringLiteral("Calls the object's CreateAllCommunications method (e.g. CreateAllCommunications();)"),
                   ZV_ACTION_HANDLER(CActionManager, DoCreateAllCommunications));

namespace {

const QString& Arg(int number)
{
    static const QString names[] = {CDataTransfer::ArgName(1), CDataTransfer::ArgName(2), CDataTransfer::ArgName(3),
                                    CDataTransfer::ArgName(4)};
    return names[number - 1];
}

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// One row of a listing: the cells of its table row.
using Row = QStringList;

// Fields joined by tabs, each line ended by a line feed.  Tabs and line feeds inside a field (a
// default value of one line feed, say) are written "<tab>" and "<endL>", as the log writes them,
// so that every entry stays one line of fields.
QString JoinLines(const QList<QStringList>& lines)
{
    QString text;
    for (const QStringList& fields : lines) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            QString field = fields.at(i);
            field.replace(QLatin1Char('\t'), QStringLiteral("<tab>")).replace(QLatin1Char('\n'), QStringLiteral("<endL>"));
            text += field;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace

void CActionManager::DoGetRoot(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(GetRoot()));
}

void CActionManager::DoGetProperty(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(Arg(1));
    if (!name)
        return Fail(packet, tr("GetProperty must have a string argument for the property name."));
    if (name->typeId() != QMetaType::QString)
        return Fail(packet, tr("GetProperty takes a string for the property name."));
    const qint32 id = KeyNameToId(name->toString());
    if (!IsRegisteredKey(id))
        return Fail(packet, tr("Property name given does not exist.  Check spelling and case."));
    packet->SetArg(CDataTransfer::ReturnName(), GetPropertyValue(id));
}

void CActionManager::DoSetProperty(CDataTransfer* packet)
{
    const QVariant* nameArg = packet->GetArg(Arg(1));
    if (!nameArg)
        return Fail(packet, tr("SetProperty must have a string argument for the property name."));
    if (nameArg->typeId() != QMetaType::QString)
        return Fail(packet, tr("SetProperty takes a string for the property name."));
    const QVariant* valueArg = packet->GetArg(Arg(2));
    if (!valueArg)
        return Fail(packet, tr("SetProperty takes a second argument which is the property value."));
    const QString name = nameArg->toString();
    const qint32 id = KeyNameToId(name);
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (!descriptor)
        return Fail(packet,
                    tr("There is no property named: \"%1\". Remember property names are case sensitive.").arg(name));

    const QVariant oldValue = GetPropertyValue(id);
    const QVariant* undoArg = packet->GetArg(Arg(3));
    const bool recordUndo = !undoArg || undoArg->toInt() != 0;
    const bool newValueIsText = valueArg->typeId() == QMetaType::QString;

    // A value that does not convert to the key's type would be stored as that type's empty value,
    // losing the old one: refuse it instead.
    QVariant newValue = *valueArg;
    if (!ConvertToKeyType(newValue, descriptor->typeCode))
        return Fail(packet, tr("SetProperty cannot convert the value to the type of the property \"%1\".").arg(name));

    // A child is renamed through its parent, which keeps the names of its children unique and its
    // index of them right; a name another child has is refused, and nothing is recorded.
    bool renamedByParent = false;
    if (id == kNameKey && newValue.toString() != GetStringProperty(kNameKey)) {
        auto* child = dynamic_cast<CDumbObject*>(this);
        if (CSmartObject* parent = child ? child->GetParentObject() : nullptr) {
            if (!parent->RenameChild(child, newValue.toString()))
                return Fail(packet, tr("SetProperty cannot rename the object to \"%1\": another object beside it "
                                       "has that name.")
                                        .arg(newValue.toString()));
            renamedByParent = true;
        }
    }
    packet->SetArg(Arg(2), newValue);
    SetVariantProperty(id, renamedByParent ? QVariant(GetStringProperty(kNameKey)) : newValue, kNotifyWhenKeyNotifies);

    // The lines address the object by the path it has now: after a rename, its new name.
    if (recordUndo) {
        if (const std::optional<QString> undo = BuildSetPropertyUndo(name, oldValue, newValueIsText))
            packet->SetArg(CDataTransfer::UndoName(), *undo);
    } else if (std::optional<QString> redo = BuildSetPropertyUndo(name, oldValue, newValueIsText)) {
        // Run without undo (as an undo line runs), the command offers the line that repeats what
        // this run reversed: it sets back the value this run replaced, recording undo as an
        // ordinary change does.
        redo->chop(int(qstrlen(",0);")));
        redo->append(QStringLiteral(");"));
        packet->SetArg(CDataTransfer::RedoName(), *redo);
    }
}

bool CActionManager::ConvertToKeyType(QVariant& value, qint32 typeCode)
{
    if (typeCode == PropertyType::AnyValue)
        return true;
    const qint32 type = TypeCodeToVariantType(typeCode);
    if (type == 0 || value.typeId() == type)
        return true;
    return value.convert(QMetaType(type));
}

std::optional<QString> CActionManager::BuildSetPropertyUndo(const QString& name, const QVariant& oldValue,
                                                            bool newValueIsText) const
{
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(KeyNameToId(name));
    if (!descriptor || descriptor->typeCode == PropertyType::Password || !IsReachableByPath())
        return std::nullopt;

    // The old value as the new one was given: quoted after a text, bare after a number.  When that
    // form does not read back into the old value, the other one is tried.
    const QString quoted = ScriptQuote(oldValue.toString());
    const std::optional<QString> bare = ScriptNumberLiteral(oldValue);
    QStringList literals{quoted};
    if (bare) {
        if (newValueIsText)
            literals.append(*bare);
        else
            literals.prepend(*bare);
    }

    for (const QString& literal : std::as_const(literals)) {
        std::optional<QVariant> restored = ReadScriptLiteral(literal);
        if (!restored || !ConvertToKeyType(*restored, descriptor->typeCode) || *restored != oldValue)
            continue;
        // A key of any type keeps the type the literal reads as: it must be the old one.
        if (descriptor->typeCode == PropertyType::AnyValue && restored->typeId() != oldValue.typeId())
            continue;
        return QStringLiteral("t1 = FindObjectUsingPath(") + ScriptQuote(BuildObjectPath(this))
               + QStringLiteral(");t1.SetProperty(") + ScriptQuote(name) + QLatin1Char(',') + literal
               + QStringLiteral(",0);");
    }
    return std::nullopt;
}

void CActionManager::DoCIRegisterNotify(CDataTransfer* packet)
{
    const QVariant* partnerArg = packet->GetArg(Arg(1));
    const QVariant* idArg = packet->GetArg(Arg(2));
    if (!partnerArg || !idArg)
        return Fail(packet, QStringLiteral("CIRegisterNotify must have at least two arguments."));
    // A stale or forged address finds no live object and links nothing, like a null reference.
    CActionManager* partner = ::FindLiveObject<CActionManager>(*partnerArg);
    const qint64 id = idArg->toLongLong();
    const QVariant* aliasArg = packet->GetArg(Arg(3));
    const QVariant* priorityArg = packet->GetArg(Arg(4));
    const qint64 alias = aliasArg ? aliasArg->toLongLong() : id;
    const qint32 priority = priorityArg ? priorityArg->toInt() : kDefaultPriority;
    packet->SetArg(CDataTransfer::ReturnName(), CIRegisterNotify(partner, id, alias, priority));
}

void CActionManager::DoCreateAllCommunications(CDataTransfer* packet)
{
    CreateAllCommunications();
    packet->SetArg(CDataTransfer::ReturnName(), AreLinksCreated());
}

void CActionManager::DoShowAllProperties(CDataTransfer* packet)
{
    QList<Row> rows;
    const auto& registry = GetKeyRegistry();
    rows.reserve(registry.size());
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        CPropertyRegisterItem* descriptor = it.value();
        rows.append({descriptor->keyName, descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias,
                     FormatPropertyValueForLog(it.key(), descriptor->defaultValue, false),
                     QString::number(descriptor->typeCode), descriptor->GetPromptWithRange(true)});
    }
    CWidgetServices::ShowListing(
        {tr("All Properties"), {tr("Name"), tr("Alias"), tr("DefaultValue"), tr("Type"), tr("Prompt")}, rows, 0});
    packet->SetArg(CDataTransfer::ReturnName(), JoinLines(rows));
}

void CActionManager::DoShowAllActions(CDataTransfer* packet)
{
    const QString user = QStringLiteral("USER");
    QList<Row> rows;
    QList<QStringList> lines;
    const auto& registry = GetActionRegistry();
    for (const CRegisterAction* record : registry) {
        if (record->kind != CRegisterAction::USER)
            continue;
        rows.append({record->className, record->commandName, user, record->helpText});
        lines.append({record->className,
                      IsGlobalActionName(record->commandName) ? QStringLiteral("(Optional)") : QString(),
                      record->commandName, user, record->helpText});
    }
    CWidgetServices::ShowListing(
        {tr("All Actions"), {tr("ClassName"), tr("ActionName"), tr("ActionType"), tr("Description")}, rows, 1});
    packet->SetArg(CDataTransfer::ReturnName(), JoinLines(lines));
}
