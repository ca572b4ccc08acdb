#include "BCompSystem/BCompAllSignals.h"

#include "BCompSystem/BCompSignal.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CBCompAllSignals, CSmartObject);

CBCompAllSignals::CBCompAllSignals()
{
    SetUp();
}

CBCompAllSignals::CBCompAllSignals(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompAllSignals::~CBCompAllSignals() = default;

void CBCompAllSignals::SetUp()
{
    ClearProperties();
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 0, QString());
    AddShownProperty(CBCompSignal::kSignalNameKey, 1, 0, QString());
}

CDumbObject* CBCompAllSignals::CreateChild()
{
    return nullptr;
}

void CBCompAllSignals::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(kEditorButtons);
}

QPixmap CBCompAllSignals::GetClassIcon()
{
    return zv::ClassIcon<CBCompAllSignals>();
}

QString CBCompAllSignals::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompAllSignals");
}
