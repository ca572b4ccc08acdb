#include "CommonParameterSystem/CParameterCondition.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ApplicationExiting.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CUtils.h"
#include "CommonParameterSystem/SplitMassChannelName.h"

ZV_REGISTER_CLASS(CParameterCondition, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CParameterCondition::kShortNameConditionKey, "ShortNameCondition", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CParameterCondition::kLongNameConditionKey, "LongNameCondition", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CParameterCondition::kExtraConditionKey, "ExtraCondition", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CParameterCondition::kNewConditionToAddKey, "NewConditionToAdd", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CParameterCondition::kShortNameConditionKey, QT_TRANSLATE_NOOP("CParameterCondition", "Short Name"),
     QT_TRANSLATE_NOOP("CParameterCondition", "Short name of the parameter.")},
    {CParameterCondition::kLongNameConditionKey, QT_TRANSLATE_NOOP("CParameterCondition", "Long Name"),
     QT_TRANSLATE_NOOP("CParameterCondition", "Long name of the parameter.")},
    {CParameterCondition::kExtraConditionKey, QT_TRANSLATE_NOOP("CParameterCondition", "Extra Condition"),
     QT_TRANSLATE_NOOP("CParameterCondition", "Extra condition.")},
    {CParameterCondition::kNewConditionToAddKey, QT_TRANSLATE_NOOP("CParameterCondition", "New Condition To Add"),
     QT_TRANSLATE_NOOP("CParameterCondition",
                       "If checked, the system has determined that your database does not have this condition "
                       "and that it should be added.")},
};

CFirstConstruction s_firstConstruction;

}  // namespace

CParameterCondition::CParameterCondition() : CSmartObject() { SetUpCondition(); }

CParameterCondition::CParameterCondition(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpCondition();
}

void CParameterCondition::SetUpCondition()
{
    s_firstConstruction.Run([]() { zv::ApplyKeyCaptions("CParameterCondition", kKeyTexts); });
    ClearProperties();
    AddProperty(kShortNameConditionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kLongNameConditionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

bool CParameterCondition::IsBadCondition() const
{
    const QString shortName = GetShortName();
    const QString longName = GetLongName();
    const QString placeholder = QStringLiteral("Child");
    if (shortName.contains(placeholder) || longName.contains(placeholder))
        return true;
    const QString s = shortName.trimmed();
    const QString l = longName.trimmed();
    const MassChannelParts parts = SplitMassChannelName(s);
    if (!l.isEmpty())
        return !parts.massElement.isEmpty() && l == parts.massElement;
    return s == parts.element + parts.mass + QStringLiteral("Di_") + parts.massElement;
}

void CParameterCondition::SendConditionsChanged(CCommonInterface* sender)
{
    if (sender)
        sender->SendMessage(CONDITIONS_CHANGED, kNoParameter, nullptr);
}

void CParameterCondition::CreateAllCommunications()
{
    const CDumbObject* owner = GetAncestor(1);
    m_inDatabase = owner && IsKindOf(owner, CCommonParameter::s_classId);
    CSmartObject::CreateAllCommunications();
}

void CParameterCondition::OnRemoveFromParent()
{
    CSmartObject::OnRemoveFromParent();
    if (m_inDatabase && !zv::IsApplicationExiting())
        SendConditionsChanged(this);
}

void CParameterCondition::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading() || !IsBadCondition())
        return;
    CUtils::DebugPrintf("\nBad Condition Detected: Short: %s Long: %s", GetShortName().toLocal8Bit().constData(),
                        GetLongName().toLocal8Bit().constData());
    // The reader of the children block deletes every child marked while the block is read, so
    // the list sets the mark once its block is done; the condition stays in it, marked.
    m_badOnRead = true;
}

bool CParameterCondition::TakeBadOnRead()
{
    const bool bad = m_badOnRead;
    m_badOnRead = false;
    return bad;
}

QString CParameterCondition::GetDescription()
{
    return tr("This dialog is used to edit the Short Name and Long Name for a parameter that is to be           "
              "mapped to a common, database parameter.  ");
}

QPixmap CParameterCondition::GetClassIcon()
{
    return zv::ClassIcon<CParameterCondition>();
}

QString CParameterCondition::GetSourceFileName() { return QStringLiteral("ParameterCondition"); }
