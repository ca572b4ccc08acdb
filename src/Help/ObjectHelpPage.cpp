#include "Help/ObjectHelpPage.h"

#include "Help/HelpPageBuilder.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

namespace zv::help {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CDumbObject", text);
}

}  // namespace

QString BuildObjectHelpPage(CDumbObject* object)
{
    QString page = BuildPropertyHelpPage(object->GetStringProperty(CDumbObject::kUserNameKey), kPropertyHelpPage)
                   + HtmlDescription(object->GetDescription());
    for (const CEditPropertyItem* item : object->GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            page += HtmlHeading(item->headerText.trimmed());
            continue;
        }
        if (item->lockState == CEditPropertyItem::Hidden)
            continue;
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(item->propertyId);
        QString name = item->name;
        if (name.isEmpty() && descriptor)
            name = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
        QString text = item->GetPromptWithRange(true);
        if (text.isEmpty() && descriptor)
            text = descriptor->GetPromptWithRange(true);
        const bool readOnly = item->lockState == CEditPropertyItem::Locked || (descriptor && descriptor->systemMark);
        page += HtmlPropertyEntry(name, text, readOnly);
    }
    page += HtmlHeading(Tr("Actions"));
    page += HtmlPropertyEntry(Tr("OK"), Tr("Click this button to accept the changes and close the dialog box."), false);
    page += HtmlPropertyEntry(Tr("Cancel"), Tr("Click this button to discard any changes and close the dialog box."),
                              false);
    page += HtmlPropertyEntry(Tr("Reset"), Tr("Click this button to reset the object's properties to default values."),
                              false);
    return page;
}

}  // namespace zv::help
