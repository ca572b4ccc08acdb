#pragma once
// The dialog that asks for the name and the folder of a method ("Project" to the user) when a
// new method is made (mode 0) or the current one is saved under another name (any other mode).
//
// The method library's commands create it, write the proposed name and location into the public
// members, run it with exec and, once it was accepted, read the name, the location and, for a new
// method, the method it is based on ("None" for none).  The dialog only collects and checks: the
// name must not be empty and <location><name>.zvm must not exist yet; whatever else the file
// system would refuse is left to the caller, which reports a method it cannot create.
//
// A new method is based on a method of the library, listed read-only ones first (marked with a
// leading "*"), then writable ones; choosing one proposes its name followed by today's date
// (dd-MMM-yyyy, English month names).  The contents are built by each run of exec, which goes
// through the prompt service, as do the folder chooser and the messages.  GUI thread only.

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QDialog>

class CZV_MethodManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CNewSaveMethodDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kNewMethod = 0;
    static constexpr int kSaveMethodAs = 1;

    // Stores the three; builds nothing yet.  The owner (the method library) is not owned.
    CNewSaveMethodDlg(QWidget* parent, CZV_MethodManager* owner, int mode);
    ~CNewSaveMethodDlg() override;

    // Builds the contents, then runs the dialog; 1 when accepted, 0 otherwise.
    int exec() override;

    int GetMode() const { return m_mode; }
    QLineEdit* GetNameField() const { return m_nameField; }
    QLineEdit* GetLocationField() const { return m_locationField; }
    QComboBox* GetBasedOnList() const { return m_basedOnList; }
    QLabel* GetBasedOnLabel() const { return m_basedOnLabel; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }

    // In: the proposed name; out: the accepted name without one leading "*".
    QString methodName;
    // Out: the chosen method without one leading "*", "None" when none; empty in save-as mode.
    QString basedOnMethod;
    // In: the proposed folder; out: the accepted folder, cleaned and ending with "/".  A folder
    // chosen with "Browse..." replaces it at once, also when the dialog is cancelled afterwards.
    QString location;

public slots:
    void OnSelectBasedOnMethod(QString text);
    void OnBrowse();
    void OnOK();

private:
    void BuildContents();
    void FillBasedOnList();

    CZV_MethodManager* m_owner;
    int m_mode;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_locationField = nullptr;
    QComboBox* m_basedOnList = nullptr;
    QLabel* m_basedOnLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    QFont m_baseFont;  // the font before the first run enlarged it
    bool m_running = false;  // inside a run of the prompt service
};
