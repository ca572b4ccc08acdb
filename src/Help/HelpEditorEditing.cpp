// The help author's tools of the quick-help window: its file, edit and format tools and their
// slots.  The tools are built only in edit mode; the slots also act when invoked through the
// meta-object system.
#include "Help/HelpEditor.h"

#include "Help/HelpIcons.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

namespace {

const QString kHelpFileFilter = QStringLiteral("HTML-Files (*.htm *.html);;All Files (*)");

}  // namespace

void CHelpEditor::BuildEditTools(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    AddToolButton(row, HelpIcon(HelpPicture::New), tr("New"), tr("Re-initialize the help file."), &CHelpEditor::OnNew);
    AddToolButton(row, HelpIcon(HelpPicture::Open), tr("Open"), tr("Opens a html help file."), &CHelpEditor::OnOpen);
    AddToolButton(row, HelpIcon(HelpPicture::Save), tr("Save"), tr("Saves a html help file."), &CHelpEditor::OnSave);
    AddToolButton(row, HelpIcon(HelpPicture::Print), tr("Print"), tr("Prints a html help file."), &CHelpEditor::OnPrint);
    row->addSpacing(10);
    AddToolButton(row, HelpIcon(HelpPicture::Undo), tr("Undo"), tr("Undo the last edit."), &CHelpEditor::OnUndo);
    AddToolButton(row, HelpIcon(HelpPicture::Redo), tr("Redo"), tr("Redo the last edit."), &CHelpEditor::OnRedo);
    AddToolButton(row, HelpIcon(HelpPicture::Copy), tr("Copy"), tr("Copy selected text."), &CHelpEditor::OnCopy);
    AddToolButton(row, HelpIcon(HelpPicture::Cut), tr("Cut"), tr("Cut selected text."), &CHelpEditor::OnCut);
    AddToolButton(row, HelpIcon(HelpPicture::Paste), tr("Paste"), tr("Paste previously copied text."),
                  &CHelpEditor::OnPaste);
    row->addSpacing(10);
    m_boldButton = AddToolButton(row, HelpIcon(HelpPicture::Bold), tr("Bold"), tr("Bold selected text."),
                                 &CHelpEditor::OnBold);
    m_italicButton = AddToolButton(row, HelpIcon(HelpPicture::Italic), tr("Italic"), tr("Italicize selected text."),
                                   &CHelpEditor::OnItalic);
    m_underlineButton = AddToolButton(row, HelpIcon(HelpPicture::Underline), tr("Underline"),
                                      tr("Underline selected text."), &CHelpEditor::OnUnderline);
    for (QToolButton* button : {m_boldButton, m_italicButton, m_underlineButton})
        button->setCheckable(true);
    m_colorButton = AddToolButton(row, QIcon(ColorSwatch(Qt::black)), tr("Color"), tr("Color selected text."),
                                  &CHelpEditor::OnColorChange);
    row->addStretch();
    layout->addLayout(row);
}

void CHelpEditor::OnZoomIn()
{
    m_textView->zoomIn(1);
}

void CHelpEditor::OnZoomOut()
{
    m_textView->zoomOut(1);
}

void CHelpEditor::OnNew()
{
    m_textView->setHtml(m_generatedPage);
}

void CHelpEditor::OnOpen()
{
    const QString path = CPromptService::OpenFileName(this, tr("Open A Help File"), m_helpFilePath, kHelpFileFilter);
    if (!path.isEmpty())
        LoadHelpFile(path);
}

void CHelpEditor::OnSave()
{
    CFileUtils::CreateFolder(m_quickHelpFolder);
    const QString path = CPromptService::SaveFileName(this, QString(), m_helpFilePath, kHelpFileFilter);
    if (!path.isEmpty())
        WriteHelpFile(path);
}

void CHelpEditor::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (CPromptService::Instance().ExecDialog(&dialog) == QDialog::Accepted)
        m_textView->print(&printer);
}

void CHelpEditor::OnUndo()
{
    m_textView->document()->undo();
}

void CHelpEditor::OnRedo()
{
    m_textView->document()->redo();
}

void CHelpEditor::OnCopy()
{
    m_textView->copy();
}

void CHelpEditor::OnCut()
{
    m_textView->cut();
}

void CHelpEditor::OnPaste()
{
    m_textView->paste();
}

void CHelpEditor::OnFontChange(QString font)
{
    m_textView->setFontFamily(font);
}

void CHelpEditor::OnTextFormatChanged(QTextCharFormat f)
{
    if (!m_boldButton || !GetBoolProperty(kEditEnableKey))
        return;
    m_boldButton->setChecked(f.fontWeight() > 500);
    m_italicButton->setChecked(f.fontItalic());
    m_underlineButton->setChecked(f.fontUnderline());
    SetColorSwatch(f.foreground().color());
}

void CHelpEditor::OnFontSizeChange(QString fontSize)
{
    bool ok = false;
    const int points = fontSize.toInt(&ok);
    if (ok && points > 0)
        m_textView->setFontPointSize(points);
}

void CHelpEditor::OnBold()
{
    const bool bold = m_boldButton && m_boldButton->isChecked();
    m_textView->setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

void CHelpEditor::OnItalic()
{
    m_textView->setFontItalic(m_italicButton && m_italicButton->isChecked());
}

void CHelpEditor::OnUnderline()
{
    m_textView->setFontUnderline(m_underlineButton && m_underlineButton->isChecked());
}

void CHelpEditor::OnColorChange()
{
    QColorDialog dialog(m_textView->textColor(), this);
    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return;
    const QColor color = dialog.selectedColor();
    if (!color.isValid())
        return;
    m_textView->setTextColor(color);
    SetColorSwatch(color);
}

void CHelpEditor::SetColorSwatch(const QColor& color)
{
    if (m_colorButton)
        m_colorButton->setIcon(QIcon(ColorSwatch(color)));
}

void CHelpEditor::OnAlignLeft()
{
    m_textView->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void CHelpEditor::OnAlignRight()
{
    m_textView->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
}

void CHelpEditor::OnAlignCenter()
{
    m_textView->setAlignment(Qt::AlignHCenter);
}

void CHelpEditor::OnAlignJustify()
{
    m_textView->setAlignment(Qt::AlignJustify);
}

void CHelpEditor::OnOK()
{
    if (WriteHelpFile(m_helpFilePath))
        accept();
}

void CHelpEditor::OnCancel()
{
    reject();
}
