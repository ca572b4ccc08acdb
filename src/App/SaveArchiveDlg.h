#pragma once
// The dialog of the method archive: which method of the library to archive, the zip file's name,
// the folder it goes to and the tags recorded with it in the catalogue.
//
// Each run of exec builds the contents: the library's methods (the current one chosen), a
// proposed name of the method and today's date ("Assay 2024-Mar-07.zip", English month names),
// the folder used last time (else the archive folder) and empty tags; it runs through the prompt
// service, as does the folder chooser.  Accepting copies the answers into the public members and
// remembers the folder in the manager's LastArchiveMethodPath.  GUI thread only.

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QDialog>

class CZV_MethodManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSaveArchiveDlg : public QDialog
{
    Q_OBJECT

public:
    CSaveArchiveDlg(QWidget* parent, CZV_MethodManager* manager);
    ~CSaveArchiveDlg() override;

    // Builds the contents, then runs the dialog; 1 when accepted, 0 otherwise.
    int exec() override;
    void SetupUi();

    QComboBox* GetMethodList() const { return m_methodList; }
    QLineEdit* GetArchiveNameField() const { return m_nameField; }
    QLineEdit* GetLocationField() const { return m_locationField; }
    QLineEdit* GetTagsField() const { return m_tagsField; }
    QLabel* GetNoteLabel() const { return m_noteLabel; }
    QPushButton* GetSaveButton() const { return m_saveButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }

    // Out, once accepted.
    QString methodName;
    QString archiveName;
    QString location;
    QString tags;

public slots:
    void SelectMethod(QString method);
    void OnBrowse();

private:
    CZV_MethodManager* m_manager;
    QComboBox* m_methodList = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_locationField = nullptr;
    QLineEdit* m_tagsField = nullptr;
    QLabel* m_noteLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    QFont m_baseFont;
    bool m_running = false;
};
