#pragma once
// A model document with cell types, its report and the application's printer, as the report's
// commands see them: the status bar and the printer are answered by the test application's root,
// the method library is absent unless a test adds one.

#include "App/CSmartPrinter.h"
#include "Graphics/CanvasOutputFixture.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Reports/ZV_Report.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

namespace reporttest {

inline constexpr qint64 kPrinterRequest = modeltest::kApplicationBase + 2;

struct ReportFixture
{
    analysistest::AnalysisFixture model;
    CSmartPrinter* printer = nullptr;
    CZV_Report* report = nullptr;

    explicit ReportFixture(const QStringList& measurements = {QStringLiteral("FL1"), QStringLiteral("FL2")})
        : model(measurements)
    {
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        model.tree.root->AddChild(printer);
        model.tree.root->answers.insert(kPrinterRequest, modeltest::AddressOf(static_cast<CDumbObject*>(printer)));
        report = dynamic_cast<CZV_Report*>(model.document->GetReport());
    }

    CCanvasWidget* Canvas()
    {
        CCanvasWidget* canvas = report ? report->EnsureReportCanvas() : nullptr;
        QCoreApplication::processEvents();
        return canvas;
    }

    CDataTransfer Run(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_Report"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(report, &transfer);
        return transfer;
    }
};

using outputtest::RunTool;

// The page count pdfinfo reads from the file; -1 when it cannot.
inline int PdfPages(const QString& file)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

inline bool HavePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace reporttest
