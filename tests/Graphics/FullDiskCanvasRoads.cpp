// The canvas's save roads for the full-disk table: a page export, the saved objects, the page as
// a picture, and a report PDF put in place.

#include "Graphics/CanvasOutputFixture.h"
#include "Graphics/CanvasTransferFixture.h"
#include "Graphics/Canvas/CanvasPageOutput.h"

#include "support/FullDiskSaveRoad.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace fulldisk {

namespace {

using Answer = CScriptedPromptService::Answer;

// Boxes on the page: enough for a file of some pages, within the device's buffer.
constexpr int kBoxes = 30;

// A canvas with a page of boxes: "Export page..." and "Save selected objects".
class CCanvasRoad final : public CSaveRoad
{
public:
    enum class What { Page, SelectedObjects };
    explicit CCanvasRoad(What what) : m_what(what)
    {
        for (int i = 0; i < kBoxes; ++i)
            m_canvas.AddBox(QStringLiteral("Box%1").arg(i), 1, 20 + 12 * i, 40 + 10 * i);
    }
    QString FileName() const override
    {
        return m_what == What::Page ? QStringLiteral("page.cpd") : QStringLiteral("objects.bin");
    }
    bool Save(const QString& target) override
    {
        m_prompts->ClearPrompts();
        m_prompts->Expect(Answer::Files({target}));
        if (m_what == What::Page) {
            m_canvas.canvas->ExportPage();
        } else {
            for (int i = 0; i < kBoxes; ++i)
                m_canvas.canvas->SelectDragWidget(m_canvas.Find(QStringLiteral("Box%1").arg(i)), i > 0);
            m_canvas.canvas->SaveSelectedObjects();
        }
        // Both report a failure in a box and nothing else.
        return Boxes(m_prompts.Service()).isEmpty();
    }
    void Change() override
    {
        ++m_changes;
        for (int i = 0; i < kBoxes; ++i) {
            m_canvas.Find(QStringLiteral("Box%1").arg(i))->SetStringProperty(
                CDumbObject::kUserNameKey, QStringLiteral("Box %1, change %2").arg(i).arg(m_changes),
                CPropertyManager::kSilent);
        }
    }
    Shown LastShown() override { return {Boxes(m_prompts.Service()), QString(), {}}; }

private:
    What m_what;
    CScriptedPromptGuard m_prompts;
    transfertest::CTransferFixture m_canvas{true};
    int m_changes = 0;
};

// The page as a picture, the file chosen in the dialog.
class CPageImageRoad final : public CSaveRoad
{
public:
    CPageImageRoad()
    {
        m_canvas.canvas->SetStringProperty(CCanvasWidget::kCanvasSaveFormatKey, QStringLiteral("png"),
                                           CPropertyManager::kSilent);
    }
    QString FileName() const override { return QStringLiteral("page.png"); }
    bool Save(const QString& target) override
    {
        m_prompts->ClearPrompts();
        m_prompts->Expect(Answer::Files({target}));
        return m_canvas.canvas->SaveWidgetImage(QStringLiteral("page"), m_image, true, true, nullptr);
    }
    void Change() override
    {
        // Noise does not compress: a picture of some kilobytes, other at every change.
        m_image = QImage(QSize(56, 56), QImage::Format_ARGB32);
        for (int y = 0; y < m_image.height(); ++y) {
            for (int x = 0; x < m_image.width(); ++x)
                m_image.setPixel(x, y, QRandomGenerator::global()->generate());
        }
    }
    Shown LastShown() override { return {Boxes(m_prompts.Service()), QString(), {}}; }

private:
    CScriptedPromptGuard m_prompts;
    outputtest::CCanvasOutputFixture m_canvas{false};
    QImage m_image;
};

// The report PDF, written whole into a temporary folder and then put in place of the target.
class CReportPdfRoad final : public CSaveRoad
{
public:
    QString FileName() const override { return QStringLiteral("Run_Report.pdf"); }
    bool Save(const QString& target) override
    {
        m_error.clear();
        const QString written = m_written.filePath(QStringLiteral("report.pdf"));
        QFile file(written);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write("%PDF-1.4\n");
        file.write(QByteArray(9000, char('a' + m_changes % 26)));
        file.close();
        return zv::report::CommitFile(written, target, &m_error);
    }
    void Change() override { ++m_changes; }
    Shown LastShown() override { return {m_error.isEmpty() ? QStringList() : QStringList{m_error}, QString(), {}}; }

private:
    QTemporaryDir m_written;
    QString m_error;
    int m_changes = 0;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakePageExportRoad() { return std::make_unique<CCanvasRoad>(CCanvasRoad::What::Page); }
std::unique_ptr<CSaveRoad> MakeSavedObjectsRoad()
{
    return std::make_unique<CCanvasRoad>(CCanvasRoad::What::SelectedObjects);
}
std::unique_ptr<CSaveRoad> MakePageImageRoad() { return std::make_unique<CPageImageRoad>(); }
std::unique_ptr<CSaveRoad> MakeReportPdfRoad() { return std::make_unique<CReportPdfRoad>(); }

}  // namespace fulldisk
