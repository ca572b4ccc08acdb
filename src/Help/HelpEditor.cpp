// The quick-help window: construction, the controls, loading and writing help files, the online
// help and the support mails.  The editing slots of help authors are in HelpEditorEditing.cpp.
#include "Help/HelpEditor.h"

#include "SmartSystem/CAppInfo.h"
#include "Help/HelpIcons.h"
#include "Help/HelpPageBuilder.h"
#include "Help/ObjectHelpPage.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/QuickHelpRunner.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CReplacingFile.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>
#include <QtGui/QTextDocument>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <memory>

ZV_REGISTER_CLASS(CHelpEditor, CDumbObject);

namespace {

// The generic object help opens its window through this runner: the help file "p_" + the object's
// help file name, over the page of its properties.  The window lives on the heap so that a parent
// closed during the run takes it along instead of leaving it to a second delete.
void RunHelpEditor(CDumbObject* object, QWidget* parent)
{
    QPointer<CHelpEditor> window = new CHelpEditor(object, QStringLiteral("p_") + object->GetHelpFileName(),
                                                   kPropertyHelpPage, parent, CHelpEditor::HelpWindowFlags());
    window->SetHelpHtml(zv::help::BuildObjectHelpPage(object));
    window->exec();
    delete window.data();
}

const bool s_runnerEntered = (zv::help::SetQuickHelpRunner(&RunHelpEditor), true);

const QString kFooterStart = QStringLiteral("<p><font color=#8080c0>QuickHelp File: ");
const QString kFooterEnd = QStringLiteral("</font></p></body></html>");

}  // namespace

Qt::WindowFlags CHelpEditor::HelpWindowFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
           | Qt::WindowMaximizeButtonHint;
}

CHelpEditor::CHelpEditor() : QDialog(CUtils::GetMainWindow(), HelpWindowFlags())
{
    SetUp(QString());
}

CHelpEditor::CHelpEditor(CDumbObject* object, const QString& helpFileName, int kind, QWidget* parent,
                         Qt::WindowFlags flags)
    : QDialog(parent ? parent : CUtils::GetMainWindow(), flags), m_object(object), m_kind(kind)
{
    SetUp(helpFileName);
}

CHelpEditor::~CHelpEditor() = default;

void CHelpEditor::SetUp(const QString& helpFileName)
{
    setWindowTitle(tr("Quick Help"));
    setWindowIcon(QIcon(GetClassIcon()));
    // Every window of the program is a viewer; the editing tools exist for help authors only.
    SetBoolProperty(kEditEnableKey, false, kSilent);
    resize(500, 350);
    BuildControls();
    SetStringProperty(kUserNameKey, helpFileName, kSilent);

    m_quickHelpFolder = CDesktopLinks::GetQuickHelpPath();
    m_linkName = helpFileName;
    m_linkName.replace(QLatin1Char(' '), QLatin1Char('_'));
    m_helpFilePath = m_quickHelpFolder + m_linkName;
    CUtils::DebugPrintf("\nHelp Complete Filename: %s", m_helpFilePath.toLocal8Bit().constData());
    LoadHelpFile(m_helpFilePath);
}

QToolButton* CHelpEditor::AddToolButton(QLayout* row, const QIcon& icon, const QString& toolTip,
                                        const QString& statusTip, void (CHelpEditor::*slot)())
{
    auto* button = new QToolButton(this);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
    connect(button, &QToolButton::clicked, this, slot);
    row->addWidget(button);
    return button;
}

void CHelpEditor::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);

    auto* zoomRow = new QHBoxLayout;
    AddToolButton(zoomRow, HelpIcon(HelpPicture::ZoomIn), tr("Zoom In"), tr("Increase font sizes when zooming in."),
                  &CHelpEditor::OnZoomIn);
    AddToolButton(zoomRow, HelpIcon(HelpPicture::ZoomOut), tr("Zoom Out"), tr("Decrease font sizes when zooming out."),
                  &CHelpEditor::OnZoomOut);
    zoomRow->addStretch();
    layout->addLayout(zoomRow);

    const bool editing = GetBoolProperty(kEditEnableKey);
    if (editing)
        BuildEditTools(layout);

    m_textView = new QTextEdit(this);
    m_textView->setReadOnly(!editing);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    connect(m_textView, &QTextEdit::currentCharFormatChanged, this, &CHelpEditor::OnTextFormatChanged);
    layout->addWidget(m_textView);

    auto* buttonRow = new QHBoxLayout;
    const auto addButton = [this, buttonRow](const QString& text, const QString& toolTip, const QString& statusTip,
                                             void (CHelpEditor::*slot)()) {
        auto* button = new QPushButton(text, this);
        button->setToolTip(toolTip);
        button->setStatusTip(statusTip);
        connect(button, &QPushButton::clicked, this, slot);
        buttonRow->addWidget(button);
    };
    addButton(tr("More Details..."), tr("Detailed Help"), tr("Launch the full online help for this topic."),
              &CHelpEditor::OnMainHelp);
    addButton(tr("Ask Mr. Quillon..."), tr("Ask"), tr("Email a question to technical support."), &CHelpEditor::OnAsk);
    addButton(tr("Comments..."), tr("Comments"), tr("Email your comments and suggestions."), &CHelpEditor::OnComments);
    buttonRow->addStretch();
    if (editing)
        addButton(tr("OK"), tr("OK"), tr("Click to accept edits."), &CHelpEditor::OnOK);
    const QString closeText = editing ? tr("Cancel") : tr("Close");
    addButton(closeText, closeText, tr("Close the help dialog."), &CHelpEditor::OnCancel);
    layout->addLayout(buttonRow);
}

void CHelpEditor::SetHelpHtml(const QString& page)
{
    m_generatedPage = page + kFooterStart + m_linkName + kFooterEnd;
    if (m_textView->document()->isEmpty())
        m_textView->setHtml(m_generatedPage);
}

int CHelpEditor::exec()
{
    // The Qt prompt service runs the dialog through exec again: that run is the real one.
    if (m_running)
        return QDialog::exec();
    const QPointer<CHelpEditor> self(this);
    m_running = true;
    const int result = CPromptService::Instance().ExecDialog(this);
    if (self)
        m_running = false;
    return result;
}

// --- Help files ---------------------------------------------------------------------------------

bool CHelpEditor::LoadHelpFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A byte-order mark or the page's declared character set decides; UTF-8 otherwise.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    QString text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromUtf8(bytes);
    if (!Qt::mightBeRichText(text))
        text = Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    m_textView->setHtml(text);
    return true;
}

bool CHelpEditor::WriteHelpFile(const QString& path)
{
    CFileUtils::CreateFolder(m_quickHelpFolder);
    const QByteArray html = m_textView->toHtml().toUtf8();
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(path);
    bool written = file->Open();
    if (written) {
        written = file->Device()->write(html) == html.size();
        // A failed write fails the commit too, which then leaves the old file as it was.
        written = file->Commit() && written;
    }
    if (!written) {
        CPromptService::Critical(this, tr("Error writing help file"),
                                 tr("File can't be written.\nCheck the write status of the file."));
        return false;
    }
    return true;
}

// --- Online help and support mail ---------------------------------------------------------------

void CHelpEditor::OnMainHelp()
{
    const QString folder = CDesktopLinks::GetHelpPath();
    QStringList candidates;
    // Without a name the first two would name the help folders themselves.
    if (!m_linkName.isEmpty())
        candidates << folder + m_linkName << folder + QStringLiteral("html/") + m_linkName;
    candidates << folder + QStringLiteral("index.htm");
    for (const QString& candidate : candidates) {
        if (CDesktopLinks::OpenFileLink(candidate))
            return;
    }
    CPromptService::Information(this, tr("Help System Problem"),
                                tr("Sorry, the main online help file index.htm could not be opened."));
}

CAppInfo* CHelpEditor::FindAppInfo()
{
    // The object sits in the tree and reaches the application; the window itself does not.
    return m_object ? m_object->GetAppInfo() : GetAppInfo();
}

QString CHelpEditor::BuildSupportReport()
{
    QString report;
    if (CAppInfo* info = FindAppInfo())
        report = info->BuildSystemInformationReport(m_object ? m_object : this);
    const QString className = m_object ? m_object->GetClassName().mid(1) : QString();
    return report + QStringLiteral("Class Name:\t") + className + QStringLiteral("\n");
}

QString CHelpEditor::AskBody(const QString& report)
{
    return tr("How do I...\n\n\n\n\n")
           + tr("The following information is being sent to support so that we are better equipped to help you "
                "with your question.\n")
           + report;
}

QString CHelpEditor::CommentsBody(const QString& report)
{
    return tr("I have the following comments...\n\n\n\n\n")
           + tr("The following information is being sent to support so that we will have a better understanding "
                "of your comments.\n")
           + report;
}

void CHelpEditor::SendSupportMail(const QString& subjectTail, const QString& body, const QString& failureText)
{
    const CAppInfo* info = FindAppInfo();
    const QString appName = info ? info->GetAppName() : QString();
    const QString address = CSmartMainWindow::GetSupportEmail(info);
    const QString subject = QStringLiteral("[") + appName + subjectTail;
    if (!CDesktopLinks::SendEmail(address, subject, body))
        CPromptService::Information(this, tr("Email Problem"), failureText.arg(address));
}

void CHelpEditor::OnAsk()
{
    SendSupportMail(QStringLiteral("]Ask Mr. Quillon"), AskBody(BuildSupportReport()),
                    tr("The system could not open your email app.  Please email your question to %1."));
}

void CHelpEditor::OnComments()
{
    SendSupportMail(QStringLiteral("]:  Suggestions and Comments"), CommentsBody(BuildSupportReport()),
                    tr("The system could not open your email app.  Please email your comment to %1."));
}

// --- The window's own help ----------------------------------------------------------------------

QString CHelpEditor::BuildOwnHelpPage() const
{
    const bool editing = GetBoolProperty(kEditEnableKey);
    QString page = BuildPropertyHelpPage(tr("Help"), kDialogHelpPage)
                   + HtmlDescription(tr("The quick help window shows the help page of an object or a dialog. "
                                        "From it you can open the full online help of the topic or write to "
                                        "technical support."));
    page += HtmlHeading(tr("Zoom"));
    page += HtmlPropertyEntry(tr("Zoom In"), tr("Increase font sizes when zooming in."), false);
    page += HtmlPropertyEntry(tr("Zoom Out"), tr("Decrease font sizes when zooming out."), false);
    if (editing) {
        page += HtmlHeading(tr("File"));
        page += HtmlPropertyEntry(tr("New"), tr("Re-initialize the help file."), false);
        page += HtmlPropertyEntry(tr("Open"), tr("Opens a html help file."), false);
        page += HtmlPropertyEntry(tr("Save"), tr("Saves a html help file."), false);
        page += HtmlPropertyEntry(tr("Print"), tr("Prints a html help file."), false);
        page += HtmlHeading(tr("Edit"));
        page += HtmlPropertyEntry(tr("Undo"), tr("Undo the last edit."), false);
        page += HtmlPropertyEntry(tr("Redo"), tr("Redo the last edit."), false);
        page += HtmlPropertyEntry(tr("Copy"), tr("Copy selected text."), false);
        page += HtmlPropertyEntry(tr("Cut"), tr("Cut selected text."), false);
        page += HtmlPropertyEntry(tr("Paste"), tr("Paste previously copied text."), false);
        page += HtmlHeading(tr("Format"));
        page += HtmlPropertyEntry(tr("Bold"), tr("Bold selected text."), false);
        page += HtmlPropertyEntry(tr("Italic"), tr("Italicize selected text."), false);
        page += HtmlPropertyEntry(tr("Underline"), tr("Underline selected text."), false);
        page += HtmlPropertyEntry(tr("Color"), tr("Color selected text."), false);
    }
    page += HtmlHeading(tr("Buttons"));
    page += HtmlPropertyEntry(tr("More Details..."), tr("Launch the full online help for this topic."), false);
    page += HtmlPropertyEntry(tr("Ask Mr. Quillon..."), tr("Email a question to technical support."), false);
    page += HtmlPropertyEntry(tr("Comments..."), tr("Email your comments and suggestions."), false);
    if (editing)
        page += HtmlPropertyEntry(tr("OK"), tr("Click to accept edits."), false);
    page += HtmlPropertyEntry(editing ? tr("Cancel") : tr("Close"), tr("Close the help dialog."), false);
    return page;
}

void CHelpEditor::OnHelp()
{
    QPointer<CHelpEditor> help = new CHelpEditor(this, GetHelpFileName(), kDialogHelpPage, this, HelpWindowFlags());
    help->SetHelpHtml(BuildOwnHelpPage());
    help->exec();
    delete help.data();
}

// --- Class operations ---------------------------------------------------------------------------

quint16 CHelpEditor::GetClassVersion() const
{
    return 0;
}

QPixmap CHelpEditor::GetClassIcon()
{
    return zv::ClassIcon<CHelpEditor>([] { return DrawHelpPicture(HelpPicture::ClassIcon); });
}

QString CHelpEditor::GetSourceFileName()
{
    return QStringLiteral("Help/");
}
