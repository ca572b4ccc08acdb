#include "batchsystem/AllZorvaneFunctions.h"

#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"

ZV_REGISTER_CLASS(CAllZorvaneFunctions, CAllGroupLevelFunctions);

CAllZorvaneFunctions::CAllZorvaneFunctions() { SetIntProperty(kTabMinimumYSizeKey, 230, kNotifyWhenKeyNotifies); }

CAllZorvaneFunctions::CAllZorvaneFunctions(QWidget* parent, const QString& name, const QString& description)
    : CAllGroupLevelFunctions(parent, name, description)
{
    SetIntProperty(kTabMinimumYSizeKey, 230, kNotifyWhenKeyNotifies);
}

CAllZorvaneFunctions::~CAllZorvaneFunctions() = default;

CDumbObject* CAllZorvaneFunctions::CreateChild()
{
    CIdentificationSystem* made = ::MakeFixedChild("CZorvaneFunction", QStringLiteral("Child"), QString(),
                                                   QString::fromLatin1(s_className));
    auto* level = dynamic_cast<CDumbObject*>(made);
    if (!level) {
        delete made;
        return nullptr;
    }
    // The registry makes fixed children; a level may be deleted again (the outline keeps the first).
    level->SetIntProperty(kUserDeletableKey, kDeletable, kNotifyWhenKeyNotifies);
    level->SetStringProperty(kDescriptionKey, QString(), kNotifyWhenKeyNotifies);
    return level;
}

QPixmap CAllZorvaneFunctions::GetClassIcon() { return zv::ClassIcon<CAllZorvaneFunctions>(); }

QString CAllZorvaneFunctions::GetSourceFileName() { return QStringLiteral("AllZorvaneFunctions"); }
