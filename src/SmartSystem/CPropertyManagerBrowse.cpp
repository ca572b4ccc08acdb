// The browse action of properties edited through a dialog: colour, font, file path and web
// address.  Every dialog goes through the prompt service; the colour and font dialogs are the
// widget services' (CWidgetServices).
#include "SmartSystem/CPropertyManager.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

namespace {

QString optionText(const QVariant* option)
{
    return option ? option->toString() : QString();
}

}  // namespace

QVariant CPropertyManager::BrowseForPath(qint32 id, const QVariant& currentValue, QWidget* parentWidget)
{
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (!descriptor)
        return QVariant();
    CPromptService& prompts = CPromptService::Instance();

    switch (descriptor->typeCode) {
    case PropertyType::Colour: {
        const std::optional<QColor> chosen = CWidgetServices::ChooseColour(VariantToColor(currentValue), parentWidget);
        return chosen ? ColorToVariant(*chosen) : QVariant();
    }
    case PropertyType::Font: {
        const std::optional<QFont> chosen =
            CWidgetServices::ChooseFont(qvariant_cast<QFont>(currentValue), parentWidget);
        return chosen ? QVariant(*chosen) : QVariant();
    }
    case PropertyType::FilePath: {
        const QVariant* modeOption = GetEffectiveOption(id, FilePathTypeOptionName());
        const int mode = modeOption ? modeOption->toInt() : 1;
        const QString current = currentValue.toString();
        CPromptService::FileRequest request;
        request.parent = parentWidget;
        if (mode == 0) {
            request.mode = CPromptService::FileMode::Folder;
            request.caption = tr("Choose a directory");
            request.folder = CFileUtils::FindExistingFolder(current, true);
        } else if (mode == 1 || mode == 2) {
            request.mode = mode == 1 ? CPromptService::FileMode::Open : CPromptService::FileMode::Save;
            request.caption = mode == 1 ? tr("Choose a directory and file to open") : tr("Choose a directory and file to save");
            request.folder = CFileUtils::FindExistingFolder(current, false);
            request.filter = optionText(GetEffectiveOption(id, FileFiltersOptionName()));
            request.selectedFilter = optionText(GetEffectiveOption(id, FileSelectedFilterOptionName()));
        } else {
            return QVariant();
        }
        QString selectedFilter = request.selectedFilter;
        if (mode != 0)
            request.selectedFilterOut = &selectedFilter;
        const QStringList chosen = prompts.GetFiles(request);
        if (mode != 0) {
            // The next dialog of the key starts with the filter chosen now.
            CEditPropertyItem* item = FindPropertyItem(id);
            CDataTransfer& options = item ? item->options : FindPropertyDescriptor(id)->options;
            options.SetArg(FileSelectedFilterOptionName(), selectedFilter);
        }
        // A cancelled dialog leaves the property alone.
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return QVariant();
        return chosen.first();
    }
    case PropertyType::WebAddress: {
        const QString address = currentValue.toString();
        if (!address.isEmpty())
            prompts.OpenUrl(QUrl(address, QUrl::TolerantMode));
        return QVariant();
    }
    default:
        return QVariant();
    }
}
