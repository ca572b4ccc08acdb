#pragma once
// The quick-help window: a modal dialog that shows the help page of one object or dialog.
//
// The window looks for a written help file of the given name in the program's quick-help folder
// (CDesktopLinks::GetQuickHelpPath) and shows it; rich text is shown as HTML, anything else literally
// with its line breaks.  When there is no file it shows the page its caller generated
// (HelpPageBuilder.h) and handed over with SetHelpHtml, closed with a footer naming the file.  Blanks
// in the help file name become underscores in the file path, the footer and the online help; the
// window's UserName keeps the name as given.
//
// From the window the user opens the full online help of the topic (the online-help folder + the
// file name, else its "html/" sub-folder, else "index.htm"), or writes to technical support with a
// question or comments; the mail carries the system report and the class of the object.
//
// The class is also a small rich-text editor for help authors (file, edit and format tools, OK
// writes the file), chosen by EditEnable while the controls are built.  The constructor clears
// EditEnable first, so every window of the program is a viewer; the editing slots still act when
// invoked through the meta-object system.
//
// Every modal run, message box, file chooser, colour and print dialog goes through the prompt
// service; links and mail go through CDesktopLinks.  Help files are written through a replacing
// file (QSaveFile), so a failed write leaves the old file.  GUI thread only.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QString>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QDialog>

class QTextEdit;
class QToolButton;
class QVBoxLayout;

class CHelpEditor : public QDialog, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CHelpEditor)

public:
    // The flags the callers give: a dialog with title bar, system menu, minimise and maximise
    // buttons.
    static Qt::WindowFlags HelpWindowFlags();

    // A window without object and help file (the class factory); it finds no file.
    CHelpEditor();
    // The window for the object's help file; the kind (0 a dialog's help, 1 an object's
    // properties) does not change the window.  Without a parent the main window is the parent.
    CHelpEditor(CDumbObject* object, const QString& helpFileName, int kind, QWidget* parent,
                Qt::WindowFlags flags = HelpWindowFlags());
    ~CHelpEditor() override;

    // Keeps the page with its footer as the generated page; shows it when no help file was shown.
    void SetHelpHtml(const QString& page);
    // Runs the window modally through the prompt service; the result of the run.
    int exec() override;

    CDumbObject* GetObject() const { return m_object; }
    int GetKind() const { return m_kind; }
    QTextEdit* GetTextView() const { return m_textView; }
    const QString& GetGeneratedPage() const { return m_generatedPage; }
    const QString& GetQuickHelpFolder() const { return m_quickHelpFolder; }
    const QString& GetHelpFilePath() const { return m_helpFilePath; }
    const QString& GetLinkName() const { return m_linkName; }

    // Reads the file into the text view; false (and nothing changes) when it is no readable file.
    bool LoadHelpFile(const QString& path);
    // Writes the page as HTML, making the quick-help folder first; false after telling the user.
    bool WriteHelpFile(const QString& path);

    // The mail texts of the two support mails, with the report given.
    static QString AskBody(const QString& report);
    static QString CommentsBody(const QString& report);
    // The system report followed by the class line of the object.
    QString BuildSupportReport();

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void OnZoomIn();
    void OnZoomOut();
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnPrint();
    void OnUndo();
    void OnRedo();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnFontChange(QString font);
    void OnTextFormatChanged(QTextCharFormat f);
    void OnFontSizeChange(QString fontSize);
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnColorChange();
    void OnAlignLeft();
    void OnAlignRight();
    void OnAlignCenter();
    void OnAlignJustify();
    void OnOK();
    void OnCancel();
    void OnMainHelp();
    void OnAsk();
    void OnComments();
    void OnHelp();

private:
    void SetUp(const QString& helpFileName);
    void BuildControls();
    void BuildEditTools(QVBoxLayout* layout);
    QToolButton* AddToolButton(QLayout* row, const QIcon& icon, const QString& toolTip, const QString& statusTip,
                               void (CHelpEditor::*slot)());
    // The page of the window's own help: its controls, group by group.
    QString BuildOwnHelpPage() const;
    void SendSupportMail(const QString& subjectTail, const QString& body, const QString& failureText);
    void SetColorSwatch(const QColor& color);
    // The application information, asked through the object (which sits in the tree) when there
    // is one.
    CAppInfo* FindAppInfo();

    CDumbObject* m_object = nullptr;  // not owned
    int m_kind = 0;
    QTextEdit* m_textView = nullptr;
    QString m_generatedPage;
    QString m_quickHelpFolder;
    QString m_helpFilePath;
    QString m_linkName;
    QToolButton* m_boldButton = nullptr;
    QToolButton* m_italicButton = nullptr;
    QToolButton* m_underlineButton = nullptr;
    QToolButton* m_colorButton = nullptr;
    bool m_running = false;  // inside a run of the prompt service
};
