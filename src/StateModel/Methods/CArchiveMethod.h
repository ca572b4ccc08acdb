#pragma once
// One use of the method archive: a whole method folder packed into a zip file at a place the user
// chooses and recorded as one row of the catalogue (ArchiveCatalogue.h), or the catalogue
// searched and an archive unpacked again as a method of the library.
//
// Short-lived: the manager's commands ArchiveMethod and SearchArchives each make one, which opens
// the catalogue "ProjectArchives.db" of the archive folder on its own named connection, and
// destroy it at the end, which closes the connection.  Without a catalogue (its folder cannot be
// made, the file is damaged) the archive is still written and the box says it was not recorded,
// and the search shows nothing; the catalogue file is never replaced or made anew over a damaged
// one.  The dialogs come from the method library's registry ("CSaveArchiveDlg" and the search).
// GUI thread only.

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CZV_MethodManager;
class QSqlDatabase;

class CArchiveMethod : public QObject
{
    Q_OBJECT

public:
    explicit CArchiveMethod(CZV_MethodManager* manager);
    ~CArchiveMethod() override;

    CZV_MethodManager* GetManager() const { return m_manager; }
    // The catalogue file: the archive folder, normalized, and "ProjectArchives.db".
    QString GetCatalogueFile() const;
    // The name of this object's connection to it; IsCatalogueOpen when it can be used.
    QString GetConnectionName() const { return m_connection; }
    bool IsCatalogueOpen() const;

    // Makes the archive folder when missing, opens the catalogue and makes its table when it has
    // none; every failure shows "Archive Database Error" with the path and the driver's text.
    bool OpenCatalogue();
    // The dialog, the zip file and its catalogue row; true when the zip was written.
    bool ArchiveMethod();
    // One row: apostrophes removed from the names and tags, the FCS file names appended to the
    // tags, today's date.  False (the driver's text in error) when it could not be written.
    bool AddCatalogueRecord(const QString& methodName, const QString& archiveName, const QString& location,
                            const QString& tags, const QStringList& fcsFileNames, QString* error = nullptr);
    // The search dialog over the main window, when the catalogue is open.
    void SearchArchives();
    // Unpacks the zip into the folder within the limits of a method archive on that volume; the
    // message receives the success text or why it failed.
    bool ExtractArchive(const QString& zipPath, const QString& target, QString& message);

private:
    void ShowDatabaseError(const QString& text);

    CZV_MethodManager* m_manager = nullptr;
    QString m_connection;
    bool m_open = false;
};
