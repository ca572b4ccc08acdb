#include "Graphics/Canvas/CAllCanvasPages.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CAllCanvasPages::kPageNameBaseKey, "PageNameBase", PropertyType::Text,
                         QCoreApplication::translate("CAllCanvasPages", "Page"));

ZV_REGISTER_CLASS(CAllCanvasPages, CSmartObject);

CAllCanvasPages::CAllCanvasPages()
{
    SetUp();
}

CAllCanvasPages::CAllCanvasPages(const QString& name, QWidget* canvas, const QString& description)
    : CSmartObject(name, description)
    , m_canvas(canvas)
{
    SetUp();
}

void CAllCanvasPages::SetUp()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, QString());
}

void CAllCanvasPages::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (!editor)
        return;
    editor->SetButtonStates(kReorderButtons);
    editor->SetTitle(tr("Reorder Pages"));
}

quint16 CAllCanvasPages::GetClassVersion() const
{
    return 0;
}

QPixmap CAllCanvasPages::GetClassIcon()
{
    return zv::ClassIcon<CAllCanvasPages>();
}

QString CAllCanvasPages::GetSourceFileName()
{
    return QStringLiteral("AllCanvasPages");
}
