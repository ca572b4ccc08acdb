#pragma once
// What the method library needs of the layers above it, filled in by the application at start-up:
// the dialogs it runs by class name (the new/save method dialog, later the archive dialogs), the
// pop-up menu of texts shown at the mouse pointer, the acquisition-template writer of the batch
// system, and whether the main window is in develop mode.
// The method manager includes none of their headers.  Without an entry the road that needs it
// ends as though the user had cancelled (a dialog), failed (the writer) or answered no (develop
// mode).  GUI thread only.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CZV_MethodManager;
class QWidget;

// The fields a method dialog is preset with and gives back.
struct MethodDialogFields
{
    int mode = 0;           // of the new/save method dialog: 0 new, 1 save as
    QString methodName;     // in: proposed; out: accepted
    QString location;       // in: proposed folder (native separators); out: the accepted folder
    QString basedOnMethod;  // out: the method a new one is based on, "None" for none
};

// The template writer's arguments, as batchsystem/AcquisitionTemplate.h takes them.
struct AcquisitionTemplateRequest
{
    QString customValue;
    QStringList channelNames;
    QStringList labels;
    QString sourceFileName;
    QString sourceFolder;
    QString newFileName;
    QString destinationFolder;
};

class CMethodLibraryRegistry
{
public:
    // Runs the dialog modally over the parent; true when it was accepted (fields then hold the
    // answers).
    using DialogRunner = std::function<bool(QWidget* parent, CZV_MethodManager* owner, MethodDialogFields& fields)>;
    using TemplateWriter = std::function<bool(const AcquisitionTemplateRequest& request)>;
    using DevelopModeQuery = std::function<bool(QWidget* mainWindow)>;
    // Shows a pop-up menu of the entries at the mouse pointer; the index picked, -1 for none.
    using MenuChooser = std::function<int(QWidget* parent, const QStringList& entries)>;

    // A later registration of a class name replaces the earlier one; an empty runner removes it.
    static void RegisterDialog(const QString& className, DialogRunner runner);
    static bool HasDialog(const QString& className);
    // False when no dialog of that class is registered.
    static bool RunDialog(const QString& className, QWidget* parent, CZV_MethodManager* owner,
                          MethodDialogFields& fields);

    static void SetTemplateWriter(TemplateWriter writer);
    static bool WriteTemplate(const AcquisitionTemplateRequest& request);

    static void SetMenuChooser(MenuChooser chooser);
    static int ChooseFromMenu(QWidget* parent, const QStringList& entries);

    static void SetDevelopModeQuery(DevelopModeQuery query);
    static bool IsDevelopMode(QWidget* mainWindow);
};
