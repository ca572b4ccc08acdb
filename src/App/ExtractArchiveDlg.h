#pragma once
// The dialog that asks where an archived method is unpacked: the name of the new method folder
// (the archive's name proposed, checked by the file-name validator) and the folder that holds it
// (the library proposed).  Each run of exec builds the contents and runs through the prompt
// service, as does the folder chooser.  GUI thread only.

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CExtractArchiveDlg : public QDialog
{
    Q_OBJECT

public:
    CExtractArchiveDlg(QWidget* parent, const QString& zipPath, const QString& containingFolder);
    ~CExtractArchiveDlg() override;

    // Builds the contents, then runs the dialog; 1 when accepted, 0 otherwise.
    int exec() override;
    void SetupUi();
    // The new method folder when the dialog was accepted: the folder, normalized, and the name,
    // with ".zvm" added unless it ends so (in any case), made unique ("_1", "_2" ...); otherwise
    // empty.
    QString GetTargetPath() const;

    QLabel* GetArchiveLabel() const { return m_archiveLabel; }
    QLineEdit* GetNameField() const { return m_nameField; }
    QLineEdit* GetFolderField() const { return m_folderField; }
    QPushButton* GetExtractButton() const { return m_extractButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }

public slots:
    void OnBrowse();

private:
    QString m_archiveName;
    QString m_extractAs;
    QString m_folder;
    QLabel* m_archiveLabel = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_folderField = nullptr;
    QPushButton* m_extractButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    QFont m_baseFont;
    bool m_running = false;
};
