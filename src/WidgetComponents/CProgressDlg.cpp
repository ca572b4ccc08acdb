#include "WidgetComponents/CProgressDlg.h"

#include "Utilities/CUtils.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
{
    if (parent == nullptr) {
        if (QWidget* main = CUtils::GetMainWindow(); main != nullptr)
            setParent(main, windowFlags());
    }
    setModal(false);
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    setMinimumSize(4 * dpiX, 0);
    setWindowOpacity(0.9);
    QFont dialogFont = font();
    if (dialogFont.pointSizeF() > 0)
        dialogFont.setPointSizeF(dialogFont.pointSizeF() * 1.2);
    setFont(dialogFont);

    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(1);
    outer->addWidget(frame);

    auto* inner = new QVBoxLayout(frame);
    inner->setSpacing(5);
    inner->setContentsMargins(dpiX / 3, dpiY / 3, dpiX / 3, dpiY / 3);
    inner->addStretch();
    m_title = new QLabel(frame);
    m_title->setWordWrap(false);
    QFont titleFont = dialogFont;
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    inner->addWidget(m_title);
    m_label1 = new QLabel(frame);
    m_label1->setWordWrap(false);
    inner->addWidget(m_label1);
    m_bar1 = new QProgressBar(frame);
    inner->addWidget(m_bar1);
    m_label2 = new QLabel(frame);
    m_label2->setWordWrap(false);
    inner->addWidget(m_label2);
    m_bar2 = new QProgressBar(frame);
    inner->addWidget(m_bar2);
    inner->addStretch();
}

void CProgressDlg::SetTitle(const QString& text) { m_title->setText(text); }

void CProgressDlg::SetRange1(int minimum, int maximum, int value)
{
    m_bar1->setRange(minimum, maximum);
    m_bar1->setValue(value);
}

void CProgressDlg::SetRange2(int minimum, int maximum, int value)
{
    m_bar2->setRange(minimum, maximum);
    m_bar2->setValue(value);
}

void CProgressDlg::SetProgress1(const QString& text, int value)
{
    m_label1->setText(text);
    m_bar1->setValue(value);
}

void CProgressDlg::SetProgress2(const QString& text, int value)
{
    m_label2->setText(text);
    m_bar2->setValue(value);
}

void CProgressDlg::ShowProgress()
{
    show();
    raise();
}

QString CProgressDlg::GetTitle() const { return m_title->text(); }
QString CProgressDlg::GetText1() const { return m_label1->text(); }
QString CProgressDlg::GetText2() const { return m_label2->text(); }
int CProgressDlg::GetValue1() const { return m_bar1->value(); }
int CProgressDlg::GetValue2() const { return m_bar2->value(); }
int CProgressDlg::GetMaximum1() const { return m_bar1->maximum(); }
int CProgressDlg::GetMaximum2() const { return m_bar2->maximum(); }
