#pragma once
// A canvas as the application holds it for output: under a root that answers the application
// information (short name and version), the configuration and the printer object, with the page
// background, and objects that draw a word so that SVG, PDF text and pictures show which page
// they came from.

#include "App/CPDFOptions.h"
#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "support/PreferencesFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>

namespace outputtest {

inline constexpr qint64 kPrinterRequest = treetest::kApplicationRequestBase + 2;

// Fills its rectangle and writes its word inside it.
class CWordObject : public CDragWidget
{
public:
    CWordObject(const QString& name, const QString& word) : CDragWidget(name, QString()), word(word) {}

    void DrawObject(QPainter* painter) override
    {
        painter->setPen(QPen(QColor(20, 60, 160), 2));
        painter->setBrush(QColor(200, 220, 255));
        painter->drawRect(GetObjectRect());
        QFont font = painter->font();
        font.setPixelSize(18);
        painter->setFont(font);
        painter->setPen(Qt::black);
        painter->drawText(GetObjectRect(), Qt::AlignCenter, word);
    }

    QString word;
};

// The first canvas of a run gives CanvasCopyDPI its screen default; that must happen before the
// preferences fixture notes the defaults it puts back, or it would put back the unset one.
struct CFirstCanvasMade
{
    CFirstCanvasMade()
    {
        [[maybe_unused]] static const bool made = [] {
            CCanvasWidget first;
            return true;
        }();
    }
};

class CCanvasOutputFixture : private CFirstCanvasMade
{
public:
    // In multi-page use the canvas gets pages 1 to pages (at least one) after the master page.
    explicit CCanvasOutputFixture(bool multiPage, int pages = 1)
    {
        fixture.info->SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        fixture.info->SetArg(CAppInfo::kAppVersion, QStringLiteral("2.4"));
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        printer = new CSmartPrinter(QStringLiteral("Printer"), QStringLiteral("The application's printer"));
        fixture.root->AddChild(printer);
        fixture.root->answers.insert(kPrinterRequest, qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        fixture.root->AddChild(canvas);
        canvas->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Results"), CPropertyManager::kSilent);
        canvas->resize(900, 700);
        canvas->show();
        QCoreApplication::processEvents();
        background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        if (multiPage) {
            canvas->SetMultiPage(true);
            // Multi-page use starts with the master page and one page.
            for (int i = 1; i < pages; ++i)
                canvas->AddPage(QString(), -1);
        }
        QCoreApplication::processEvents();
    }
    ~CCanvasOutputFixture()
    {
        fixture.root->RemoveChildren(false);
    }
    CCanvasOutputFixture(const CCanvasOutputFixture&) = delete;
    CCanvasOutputFixture& operator=(const CCanvasOutputFixture&) = delete;

    // A word object at (x, y) relative to the page's top left, 200 x 60.
    CWordObject* AddWord(const QString& word, int page, double x, double y)
    {
        auto* object = new CWordObject(word, word);
        object->SetStringProperty(CDumbObject::kUserNameKey, word, CPropertyManager::kSilent);
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        const QPointF at = QPointF(background->GetPageRect().topLeft()) + QPointF(x, y);
        const QRectF rect(at, QSizeF(200, 60));
        object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(object, false);
        return object;
    }

    preftest::CPreferencesFixture fixture{{CCanvasWidget::kCanvasCopyDPIKey, CPDFOptions::kPDFExportQualityKey}};
    CSmartPrinter* printer = nullptr;
    CCanvasWidget* canvas = nullptr;
    CDrawPageBackground* background = nullptr;
};

// The output of a poppler tool on a file; empty when the tool is missing or fails.
inline QString RunTool(const QString& tool, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return QString();
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace outputtest
