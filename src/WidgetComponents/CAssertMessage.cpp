#include "WidgetComponents/CAssertMessage.h"

#include "SmartSystem/CAppInfo.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CAssertMessage", text); }

}  // namespace

CAssertMessage::CAssertMessage()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr(QT_TRANSLATE_NOOP("CAssertMessage", "Assertion Failure")));
    auto* layout = new QVBoxLayout(this);
    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    layout->addWidget(m_text);
    auto* label = new QLabel(tr(QT_TRANSLATE_NOOP("CAssertMessage",
                                                  "Click the Report button to email %1 for assistance."))
                                 .arg(CSmartMainWindow::GetSupportEmail(nullptr)),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_showAgain = new QCheckBox(tr(QT_TRANSLATE_NOOP("CAssertMessage", "Show this assert message again")), this);
    m_showAgain->setChecked(true);
    layout->addWidget(m_showAgain);
    auto* row = new QHBoxLayout;
    m_report = new QPushButton(tr(QT_TRANSLATE_NOOP("CAssertMessage", "Report...")), this);
    m_report->setDefault(true);
    m_continue = new QPushButton(tr(QT_TRANSLATE_NOOP("CAssertMessage", "Continue")), this);
    row->addStretch();
    row->addWidget(m_report);
    row->addWidget(m_continue);
    layout->addLayout(row);
    connect(m_report, &QPushButton::clicked, this, &CAssertMessage::OnReport);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &CAssertMessage::ShowAssert, this, &CAssertMessage::OnShowAssert);
}

QString CAssertMessage::DisplayText(const QString& message, const QString& details)
{
    QString text = message;
    text.replace('<', QStringLiteral("&lt;"));
    if (!details.isEmpty())
        text += QStringLiteral("<br><br>") + details;
    return text;
}

bool CAssertMessage::Raise(const QString& message, const QString& details)
{
    if (m_silenced.contains(message))
        return false;
    m_lock.lock();
    m_message = message;
    m_details = details;
    emit ShowAssert();
    return true;
}

void CAssertMessage::OnReport()
{
    emit ReportAssert(m_message + '\n' + m_details);
}

void CAssertMessage::OnShowAssert()
{
    setParent(CUtils::GetMainWindow(this), windowFlags());
    m_text->setHtml(DisplayText(m_message, m_details));
    m_showAgain->setChecked(true);
    CPromptService::Instance().ExecDialog(this);
    if (!m_showAgain->isChecked())
        m_silenced.insert(m_message);
    m_message.clear();
    m_details.clear();
    setParent(nullptr, windowFlags());
    m_lock.unlock();
}

QString BuildAssertReportBody(const QString& assertText, const QString& systemReport)
{
    return tr(QT_TRANSLATE_NOOP("CAssertMessage", "Name:  \nPhone:  \n\n"))
           + tr(QT_TRANSLATE_NOOP("CAssertMessage",
                                  "Steps to reproduce the problem (please attach any files that may help us "
                                  "reproduce the issue):  \n\n\n\n\n"))
           + QStringLiteral("\n\nASSERT text:  \n") + assertText + QStringLiteral("\n\n")
           + tr(QT_TRANSLATE_NOOP("CAssertMessage",
                                  "The following information is being sent to Branvik so that we will have a better "
                                  "understanding of your problem.\n"))
           + systemReport;
}

bool ReportAssertByEmail(const QString& assertText, CAppInfo* info)
{
    const QString report = info ? info->BuildSystemInformationReport() : QString();
    const QString body = BuildAssertReportBody(assertText, report);
    const QVariant* shortName = info ? info->GetArg(CAppInfo::kAppShortName) : nullptr;
    const QString subject =
        QStringLiteral("[%1]:  Report an ASSERT").arg(shortName ? shortName->toString() : QString());
    const QString address = CSmartMainWindow::GetSupportEmail(info);
    if (CDesktopLinks::SendEmail(address, subject, body))
        return true;
    CPromptService::Information(CUtils::GetMainWindow(), tr(QT_TRANSLATE_NOOP("CAssertMessage", "Email Problem")),
                                tr(QT_TRANSLATE_NOOP("CAssertMessage",
                                                     "The system could not open your email app.  Please copy the "
                                                     "assert message text, paste it in an email and send it to "))
                                    + address + '.');
    return false;
}
