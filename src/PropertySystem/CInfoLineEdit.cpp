#include "PropertySystem/CInfoLineEdit.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "PropertySystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QContextMenuEvent>

#include <memory>

namespace {

constexpr qint64 kEditSmartTreeMessage = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 2;

}  // namespace

CInfoLineEdit::CInfoLineEdit(QWidget* parent) : QLineEdit(parent) {}

void CInfoLineEdit::TakeChosenUnits(const QStringList& names)
{
    if (names.isEmpty())
        return;
    if (m_replace) {
        setText(QLatin1Char('[') + names.first() + QLatin1Char(']'));
        return;
    }
    QString text = this->text();
    for (const QString& name : names)
        text += QLatin1Char('[') + name + QLatin1Char(']');
    setText(text);
}

void CInfoLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (event)
        event->accept();
    if (!m_editedObject || m_choosing)
        return;
    m_choosing = true;
    auto* chosen = new CSmartObject(QStringLiteral("SelectedInfos"), QString());
    chosen->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    chosen->SetStringProperty(CDumbObject::kUserNameKey, tr("Selected Information Units"),
                              CPropertyManager::kNotifyWhenKeyNotifies);
    chosen->AddShownProperty(CDumbObject::kNameKey, 0, 1, QString());
    chosen->AddShownProperty(CDumbObject::kDescriptionKey, 0, 1, QString());
    chosen->AddShownProperty(CInformationUnit::kSectionNameKey, 0, 1, QString());
    m_editedObject->AddChild(chosen);
    QStringList names;
    if (CEditSmart* editor = CObjectEditorFactory::CreateChildrenEditor(chosen, true, this)) {
        editor->SetButtonStates(0x445);
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("EDITSMART"), qulonglong(reinterpret_cast<quintptr>(editor)));
        packet.SetArg(QStringLiteral("TREEFOLDER"), qulonglong(reinterpret_cast<quintptr>(m_information)));
        chosen->SendMessage(kEditSmartTreeMessage, CCommonInterface::kNoParameter, &packet);
        if (editor->Run() == 1)
            for (CDumbObject* unit : chosen->GetChildren())
                names.append(unit->GetName());
    }
    m_editedObject->DetachChild(chosen);
    delete chosen;
    TakeChosenUnits(names);
    m_choosing = false;
}
