// Opening the properties dialogs of an object, their script commands, and the font of the
// object's row in list views.
//
// The dialogs belong to the property editing user interface, which enters their creators in the
// editor factory; the object only makes, links, prepares, runs and closes them.
#include "SmartSystem/CDumbObject.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"

#include <cmath>

namespace {

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// A point or pixel size scaled, rounded half away from zero; sizes unset (-1) stay unset.
int ScaledSize(double size, double factor)
{
    return size > 0 ? qMax(1, int(std::lround(size * factor))) : int(size);
}

// The object and kind of the last dialog that could not be made because no creator is entered.
// The script commands read it after the call: an override of the operations that opens no
// dialog of the factory is no failure.  GUI thread only, as the dialogs are.
struct MissingDialog
{
    const CDumbObject* object = nullptr;
    qint64 linkId = 0;
};
MissingDialog g_missingDialog;

}  // namespace

// The run shared by both dialog kinds.  prepare is called with the new dialog before its run.
template <class Dialog, class Make, class Prepare>
int CDumbObject::RunPropertiesDialog(qint64 linkId, bool modal, QWidget* parent, Make make, Prepare prepare)
{
    if (!GetBoolProperty(kEditEnableKey))
        return 0;
    if (auto* open = dynamic_cast<Dialog*>(FindOpenEditor(linkId, 0))) {
        open->OnOK();
        // A dialog that closed itself has dropped its link already.
        CloseLinkedEditor(linkId);
    }
    if (!parent)
        parent = GetMainWindow();
    EnsureEditRows();
    Dialog* dialog = make(this, modal, parent);
    if (!dialog) {
        g_missingDialog = MissingDialog{this, linkId};
        return 0;
    }
    RegisterOpenEditor(dialog, linkId);
    prepare(dialog);
    const qulonglong self = ObjectAddress(this);
    const int answer = dialog->Execute();
    // The object may have gone while a modal dialog ran; its destruction closed the dialog.
    if (modal && ::FindLiveObject<CDumbObject>(self) == this && FindOpenEditor(linkId, 0) == dialog)
        CloseLinkedEditor(linkId);
    return answer;
}

int CDumbObject::EditProperties(bool modal, QWidget* parent)
{
    return RunPropertiesDialog<CEditProperties>(PROPERTY_EDITOR, modal, parent,
                                                &CObjectEditorFactory::CreatePropertiesDialog,
                                                [this](CEditProperties* dialog) { PrepareEditProperties(dialog); });
}

int CDumbObject::AnimateEditProperties(bool modal, QWidget* parent)
{
    return RunPropertiesDialog<CAnimateEditProperties>(ANIMATE_EDITOR, modal, parent,
                                                       &CObjectEditorFactory::CreateAnimatePropertiesDialog,
                                                       [](CAnimateEditProperties*) {});
}

void CDumbObject::CloseEditProperties()
{
    CloseLinkedEditor(PROPERTY_EDITOR);
}

// --- Script commands ------------------------------------------------------------------------------

void CDumbObject::DoEditProperties(CDataTransfer* packet)
{
    const std::optional<bool> modal = ReadModalArgument(packet);
    if (!modal)
        return;
    g_missingDialog = MissingDialog();
    packet->SetArg(CDataTransfer::ReturnName(), EditProperties(*modal, GetMainWindow()));
    if (g_missingDialog.object == this && g_missingDialog.linkId == PROPERTY_EDITOR)
        Fail(packet, tr("The properties editor is not available."));
    g_missingDialog = MissingDialog();
}

void CDumbObject::DoAnimateEditProperties(CDataTransfer* packet)
{
    const std::optional<bool> modal = ReadModalArgument(packet);
    if (!modal)
        return;
    g_missingDialog = MissingDialog();
    packet->SetArg(CDataTransfer::ReturnName(), AnimateEditProperties(*modal, GetMainWindow()));
    if (g_missingDialog.object == this && g_missingDialog.linkId == ANIMATE_EDITOR)
        Fail(packet, tr("The animated properties editor is not available."));
    g_missingDialog = MissingDialog();
}

// --- List views -----------------------------------------------------------------------------------

QFont CDumbObject::GetListFont(const QFont& font)
{
    QFont shown = font;
    const auto scale = [&shown](double factor) {
        // A font sized in pixels has no point size; its pixel size is scaled instead.
        if (shown.pointSizeF() > 0)
            shown.setPointSize(ScaledSize(shown.pointSizeF(), factor));
        else if (shown.pixelSize() > 0)
            shown.setPixelSize(ScaledSize(shown.pixelSize(), factor));
    };
    switch (m_displayEmphasis) {
    case 1:
        shown.setWeight(QFont::Bold);
        break;
    case 2:
        scale(1.5);
        shown.setWeight(QFont::Bold);
        break;
    case 3:
        scale(0.75);
        break;
    case 4:
        scale(0.75);
        shown.setWeight(QFont::Normal);
        break;
    default:
        break;
    }
    return shown;
}
