#include "BCompSystem/BCompTree.h"

#include "BCompSystem/BCompAllDetectors.h"
#include "BCompSystem/CBCompManager.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QColor>

namespace zv::bcomp {

bool AddFixedChild(CSmartObject& parent, const char* className, const QString& name)
{
    bool found = false;
    const qint32 classId = CIdentificationSystem::FindClassId(QString::fromLatin1(className), &found);
    auto* child = found ? dynamic_cast<CDumbObject*>(CIdentificationSystem::CreateObject(classId)) : nullptr;
    if (!child) {
        LogMessage(QStringLiteral("%1: %2 \"%3\" is not part of this build; left out.")
                       .arg(parent.GetClassName(), QString::fromLatin1(className), name),
                   kLogBasic);
        return false;
    }
    child->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
    child->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
    if (!parent.AddChild(child)) {
        delete child;
        return false;
    }
    child->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                          CPropertyManager::kNotifyWhenKeyNotifies);
    return true;
}

CBCompManager* FindManager(CSmartObject& object)
{
    CDataTransfer answer;
    if (!object.SendRequest(CBCompManager::MANAGER_REQUEST, &answer))
        return nullptr;
    const QVariant* address = answer.GetArg(QStringLiteral("B-Comp Manager"));
    return address ? ::FindLiveObject<CBCompManager>(*address) : nullptr;
}

void SetIntLimits(qint32 key, int bottom, int top)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetValidator(new CIntValidator(bottom, top));
}

void SetRealLimits(qint32 key, double bottom, double top, int decimals, bool shownWithDecimals)
{
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
    if (!d)
        return;
    if (shownWithDecimals)
        d->SetTextConversion(new CPropertyTextConversion(key, decimals));
    d->SetValidator(new CDoubleValidator(bottom, top, decimals));
}

void AddSection(CSmartObject& object, const QString& title)
{
    object.AddNamedProperty(title, QColor(), QColor(0xa0, 0xa0, 0xa4));
}

void AddRow(CSmartObject& object, qint32 key, bool editable)
{
    object.AddProperty(key, editable ? CEditPropertyItem::Unlocked : CEditPropertyItem::Locked,
                       CEditPropertyItem::PropertyRow);
}

void SetUpControl(CSmartObject& control, bool withPrimaryDetector)
{
    using List = CBCompAllDetectors;
    control.ClearProperties();
    control.ClearShownProperties();
    control.AddShownProperty(CDumbObject::kNameKey, 0, 0, QString());
    control.AddShownProperty(List::kMasterAllDetectorsKey, 1, 0, QString());
    for (const qint32 key : {List::kOrigNumEventsKey, List::kStoredNumEventsKey, List::kNumOutlierEventsKey,
                             List::kNumUnstableEventsKey, List::kNumGoodEventsKey})
        control.AddShownProperty(key, 0, 0, QString());
    if (withPrimaryDetector)
        control.AddShownProperty(List::kPrimaryDetectorKey, 0, 0, QString());
}

void AddControlDetectors(CSmartObject& control)
{
    AddFixedChild(control, "CBCompAllDetectors", QStringLiteral("All Detectors"));
}

}  // namespace zv::bcomp
