#include "StateModel/Methods/MethodLibraryRegistry.h"

#include <QtCore/QHash>

namespace {

struct Entries
{
    QHash<QString, CMethodLibraryRegistry::DialogRunner> dialogs;
    CMethodLibraryRegistry::TemplateWriter writer;
    CMethodLibraryRegistry::DevelopModeQuery developMode;
    CMethodLibraryRegistry::MenuChooser menu;
    CMethodLibraryRegistry::TemplateInspector inspector;
    CMethodLibraryRegistry::ArchiveSearchRunner search;
};

Entries& Registry()
{
    static Entries entries;
    return entries;
}

}  // namespace

void CMethodLibraryRegistry::RegisterDialog(const QString& className, DialogRunner runner)
{
    if (runner)
        Registry().dialogs.insert(className, std::move(runner));
    else
        Registry().dialogs.remove(className);
}

bool CMethodLibraryRegistry::HasDialog(const QString& className) { return Registry().dialogs.contains(className); }

bool CMethodLibraryRegistry::RunDialog(const QString& className, QWidget* parent, CZV_MethodManager* owner,
                                       MethodDialogFields& fields)
{
    const auto found = Registry().dialogs.constFind(className);
    if (found == Registry().dialogs.constEnd())
        return false;
    // A copy: the runner may register dialogs itself.
    const DialogRunner runner = found.value();
    return runner(parent, owner, fields);
}

void CMethodLibraryRegistry::SetTemplateWriter(TemplateWriter writer) { Registry().writer = std::move(writer); }

bool CMethodLibraryRegistry::WriteTemplate(const AcquisitionTemplateRequest& request, QString* failure)
{
    QString ignored;
    return Registry().writer && Registry().writer(request, failure ? failure : &ignored);
}

void CMethodLibraryRegistry::SetTemplateInspector(TemplateInspector inspector)
{
    Registry().inspector = std::move(inspector);
}

bool CMethodLibraryRegistry::InspectTemplate(const QString& cytometer, QIODevice* device, QByteArray& embedded)
{
    return Registry().inspector && Registry().inspector(cytometer, device, embedded);
}

void CMethodLibraryRegistry::SetArchiveSearch(ArchiveSearchRunner runner) { Registry().search = std::move(runner); }

bool CMethodLibraryRegistry::RunArchiveSearch(QWidget* parent, CArchiveMethod* archive)
{
    if (!Registry().search)
        return false;
    const ArchiveSearchRunner runner = Registry().search;
    runner(parent, archive);
    return true;
}

void CMethodLibraryRegistry::SetMenuChooser(MenuChooser chooser) { Registry().menu = std::move(chooser); }

int CMethodLibraryRegistry::ChooseFromMenu(QWidget* parent, const QStringList& entries)
{
    return Registry().menu ? Registry().menu(parent, entries) : -1;
}

void CMethodLibraryRegistry::SetDevelopModeQuery(DevelopModeQuery query) { Registry().developMode = std::move(query); }

bool CMethodLibraryRegistry::IsDevelopMode(QWidget* mainWindow)
{
    return Registry().developMode && Registry().developMode(mainWindow);
}
