// The report's page editor: building it, emptying it, the page services the cell types use and
// the advanced creation modes.

#include "StateModel/Reports/ZV_Report.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "StateModel/Reports/ReportDefaultPage.h"
#include "StateModel/Reports/ReportPalette.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolButton>

namespace {

const QString& EditorName()
{
    static const QString name = QStringLiteral("Report Editor");
    return name;
}

}  // namespace

CCanvasWidget* CZV_Report::FindReportEditor(const CDumbObject* object)
{
    const auto* smart = dynamic_cast<const CSmartObject*>(object);
    auto* frame = smart ? dynamic_cast<CScrollableFrame*>(smart->GetChild(EditorName())) : nullptr;
    return frame ? frame->GetCanvasWidget() : nullptr;
}

bool CZV_Report::TakesNewChildFromStream(const QString& name, qint32 classId) const
{
    return name == EditorName() && CIdentificationSystem::IsDerivedFrom(classId, CScrollableFrame::s_classId);
}

void CZV_Report::BuildReportPage()
{
    if (m_layout)
        return;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // A report read from a document brings its editor and pages: it gets only its palette.
    auto* frame = dynamic_cast<CScrollableFrame*>(GetChild(EditorName()));
    const bool stored = frame != nullptr;
    if (!frame) {
        frame = new CScrollableFrame(this, EditorName(), false, QString());
        AddChild(frame);
    } else {
        frame->setParent(this);
    }
    m_layout->addWidget(frame, 0);
    frame->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    CCanvasWidget* canvas = frame->GetCanvasWidget();
    if (canvas) {
        if (!stored) {
            canvas->SetMultiPage(true);
            canvas->SetBoolProperty(CCanvasWidget::kAllowReorderPagesKey, true, kNotifyWhenKeyNotifies);
            ApplyTranslatedNames();
            zv::report::BuildDefaultPage(canvas);
        }
        zv::report::BuildCreationPalette(this, canvas);
    }
    show();
}

void CZV_Report::JoinMainWindow()
{
    if (parentWidget())
        return;
    QWidget* window = GetMainWindow();
    QWidget* page = window ? window->findChild<QWidget*>(QStringLiteral("ReportPage")) : nullptr;
    if (!page)
        return;
    QLayout* layout = page->layout();
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
}

CCanvasWidget* CZV_Report::EnsureReportCanvas()
{
    if (!m_layout) {
        JoinMainWindow();
        BuildReportPage();
    }
    return GetReportCanvas();
}

void CZV_Report::ResetReport()
{
    // An editor not built yet gets its default page when it is built, the first time the report
    // is shown, printed or given a page: emptying the model (before every document is read)
    // makes no page for a report nobody has looked at.  An editor read with a document but not
    // built yet goes, so that the build starts from the default page.
    if (!m_layout) {
        if (CDumbObject* stored = GetChild(EditorName()))
            DeleteChild(stored, false, false);
        return;
    }
    CCanvasWidget* canvas = GetReportCanvas();
    if (!canvas)
        return;
    canvas->DeleteCanvasFrames();
    canvas->DeleteAllDragWidgets(false);
    canvas->ResetPropertiesToDefaults();
    canvas->SetMultiPage(true);
    canvas->SetBoolProperty(CCanvasWidget::kAllowReorderPagesKey, true, kNotifyWhenKeyNotifies);
    ApplyTranslatedNames();
    zv::report::BuildDefaultPage(canvas);
}

// --- Pages ------------------------------------------------------------------------------------------

int CZV_Report::AddReportPage(const QString& name, bool activate)
{
    CCanvasWidget* canvas = EnsureReportCanvas();
    if (!canvas)
        return -1;
    canvas->AddPage(name, -1);
    const int count = canvas->GetPageCount();
    if (activate) {
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, count - 1, kNotifyAlways);
        Submit(QStringLiteral("ActivateTab(\"Report\");"), true);
    }
    return count - 1;
}

void CZV_Report::ShowReportPage(const QString& name)
{
    CCanvasWidget* canvas = GetReportCanvas();
    ShowReportPageAt(canvas ? canvas->IndexOfPage(name) : -1);
}

void CZV_Report::ShowReportPageAt(int index)
{
    CCanvasWidget* canvas = GetReportCanvas();
    if (canvas && index >= 0 && index < canvas->GetPageCount())
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, index, kNotifyAlways);
    Submit(QStringLiteral("ActivateTab(\"Report\");"), true);
}

void CZV_Report::ClearReportPage(const QString& name)
{
    CCanvasWidget* canvas = GetReportCanvas();
    const int index = canvas ? canvas->IndexOfPage(name) : -1;
    if (index >= 0)
        canvas->DeletePageObjects(index);
}

CCanvasPage* CZV_Report::FindReportPage(const QString& text) const
{
    CCanvasWidget* canvas = GetReportCanvas();
    CAllCanvasPages* pages = canvas ? canvas->GetAllCanvasPages() : nullptr;
    if (!pages)
        return nullptr;
    QList<CDumbObject*> pending = pages->GetChildren();
    while (!pending.isEmpty()) {
        CDumbObject* object = pending.takeFirst();
        if (auto* page = dynamic_cast<CCanvasPage*>(object); page && page->GetStringProperty(kUserNameKey) == text)
            return page;
        if (auto* smart = dynamic_cast<CSmartObject*>(object))
            pending << smart->GetChildren();
    }
    return nullptr;
}

// --- Advanced modes -----------------------------------------------------------------------------------

QAction* CZV_Report::GetAdvancedAction(int index) const
{
    return index >= 0 && index < 3 ? m_advanced[index].data() : nullptr;
}

void CZV_Report::SetAdvancedAction(int index, QAction* action, bool available)
{
    if (index < 0 || index >= 3)
        return;
    m_advanced[index] = action;
    m_advancedAvailable[index] = available;
}

void CZV_Report::SetAdvancedModesEnabled(bool enabled)
{
    CCanvasWidget* canvas = GetReportCanvas();
    if (!canvas)
        return;
    for (int i = 0; i < 3; ++i) {
        auto* mode = dynamic_cast<CCanvasActionMode*>(m_advanced[i].data());
        if (!mode)
            continue;
        // A mode whose class is not part of this build stays disabled, but shows where it belongs.
        mode->setEnabled(enabled && m_advancedAvailable[i]);
        if (QToolButton* button = canvas->FindModeButton(mode))
            button->setVisible(enabled);
    }
}
