#pragma once
// What the method library needs of the layers above it, filled in by the application at start-up:
// the dialogs it runs by class name (the new/save method dialog, the archive dialog), the search of
// the archive catalogue, the pop-up menu of texts shown at the mouse pointer, the acquisition-
// template writer and the reader of a template stored in an FCS file of the batch system, and
// whether the main window is in develop mode.
// The method manager includes none of their headers.  Without an entry the road that needs it
// ends as though the user had cancelled (a dialog), failed (the writer) or answered no (develop
// mode).  GUI thread only.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CArchiveMethod;
class CZV_MethodManager;
class QByteArray;
class QIODevice;
class QWidget;

// The fields a method dialog is preset with and gives back.
struct MethodDialogFields
{
    int mode = 0;           // of the new/save method dialog: 0 new, 1 save as
    QString methodName;     // in: proposed; out: accepted
    QString location;       // in: proposed folder (native separators); out: the accepted folder
    QString basedOnMethod;  // out: the method a new one is based on, "None" for none
    QString archiveName;    // out, of the archive dialog: the zip file's name as typed
    QString tags;           // out, of the archive dialog: the tags as typed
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
    // failure, when the new file could not be written: the file and the system's cause.
    using TemplateWriter = std::function<bool(const AcquisitionTemplateRequest& request, QString* failure)>;
    using DevelopModeQuery = std::function<bool(QWidget* mainWindow)>;
    // The acquisition template stored in an FCS file: cytometer is the data set's "$CYT", device
    // the file; true with the bytes when there is one.
    using TemplateInspector = std::function<bool(const QString& cytometer, QIODevice* device, QByteArray& embedded)>;
    // Runs the search dialog of the archive catalogue modally over the parent.
    using ArchiveSearchRunner = std::function<void(QWidget* parent, CArchiveMethod* archive)>;
    // Shows a pop-up menu of the entries at the mouse pointer; the index picked, -1 for none.
    using MenuChooser = std::function<int(QWidget* parent, const QStringList& entries)>;

    // A later registration of a class name replaces the earlier one; an empty runner removes it.
    static void RegisterDialog(const QString& className, DialogRunner runner);
    static bool HasDialog(const QString& className);
    // False when no dialog of that class is registered.
    static bool RunDialog(const QString& className, QWidget* parent, CZV_MethodManager* owner,
                          MethodDialogFields& fields);

    static void SetTemplateWriter(TemplateWriter writer);
    static bool WriteTemplate(const AcquisitionTemplateRequest& request, QString* failure = nullptr);

    static void SetTemplateInspector(TemplateInspector inspector);
    // False without an inspector.
    static bool InspectTemplate(const QString& cytometer, QIODevice* device, QByteArray& embedded);

    static void SetArchiveSearch(ArchiveSearchRunner runner);
    // False when no search dialog is registered.
    static bool RunArchiveSearch(QWidget* parent, CArchiveMethod* archive);

    static void SetMenuChooser(MenuChooser chooser);
    static int ChooseFromMenu(QWidget* parent, const QStringList& entries);

    static void SetDevelopModeQuery(DevelopModeQuery query);
    static bool IsDevelopMode(QWidget* mainWindow);
};
