// What the main window tells without being asked: the status bar, the window title with the method
// selector, and the file-information pages.

#include "MainWindow/ZorvaneMainWindow.h"

#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CSteadyLabel.h"
#include "WidgetComponents/CTabWidget.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/FcsInformationKeywords.h"

#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>

namespace {

struct StatusLabel
{
    const char* objectName;
    const char* text;
    const char* toolTip;  // null: none
    int minimumWidth;
};

// The status labels' widths go in steps of this many pixels.
constexpr int kStatusWidthStep = 16;

// The labels right of the progress bar, left to right.
const StatusLabel kStatusLabels[] = {
    {"Number Of Packet Events", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "0 Events"),
     QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Packet size"), 50},
    {"Current File", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "File Name"),
     QT_TRANSLATE_NOOP("CZorvaneMainWindow", "FCS File name"), 160},
    {"Number Of Events", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "0 Events"),
     QT_TRANSLATE_NOOP("CZorvaneMainWindow", "File events"), 60},
    {"Auto Comp", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Comp Off"),
     QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Compensation on or off"), 60},
    {"Normalize", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Norm Off"),
     QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Normalization on or off"), 60},
    {"Stats", QT_TRANSLATE_NOOP("CZorvaneMainWindow", "Stats"), nullptr, 65},
};

// The file labels and the information unit each shows.
struct FileUnit
{
    const char* label;
    CZorvaneMainWindow::TickUnit unit;
};
const FileUnit kFileUnits[] = {
    {"Current File", CZorvaneMainWindow::TickUnit::OpenedFileName},
    {"Number Of Events", CZorvaneMainWindow::TickUnit::TotalEvents},
    {"Number Of Packet Events", CZorvaneMainWindow::TickUnit::TotalPacketEvents},
    {"Auto Comp", CZorvaneMainWindow::TickUnit::AutoComp},
    {"Normalize", CZorvaneMainWindow::TickUnit::Normalize},
};

// Every tick unit's section and name, in the order of TickUnit.
struct TickUnitName
{
    const char* section;
    const char* unit;
};
const TickUnitName kTickUnitNames[] = {
    {"General File Info", "OpenedFileName"},  {"General File Info", "TotalEvents"},
    {"General File Info", "TotalPacketEvents"}, {"General File Info", "AutoComp"},
    {"General File Info", "Normalize"},       {"General Analysis", "Track Statistics"},
    {"General Analysis", "Number Of Stats"},  {"FCS Keywords", "Number of datasets"},
};

// Sets a flag for the lifetime of a call; a nested call sees it set.
class ReentryGuard
{
public:
    explicit ReentryGuard(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~ReentryGuard()
    {
        if (m_entered)
            m_flag = false;
    }
    bool Entered() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

QLabel* NoFileLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

namespace zv::mainwindow {

QString StatusStatsText(const QVariant* tracking, const QVariant* count)
{
    if (!tracking || !count)
        return QString();
    return QStringLiteral("Stats") + (tracking->toBool() ? QStringLiteral(" On [") : QStringLiteral(" Off ["))
           + count->toString() + QStringLiteral("]");
}

}  // namespace zv::mainwindow

// --- Status bar -----------------------------------------------------------------------------------

void CZorvaneMainWindow::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    auto* progress = new QProgressBar(bar);
    progress->setObjectName(QStringLiteral("Progress"));
    progress->setRange(0, 100);
    progress->setAlignment(Qt::AlignCenter);
    progress->setFixedWidth(200);
    bar->addPermanentWidget(progress, 0);
    progress->hide();

    // The labels change with every file a batch opens: each keeps the width of its text's class,
    // in steps, so that a new file name or count of the same class asks the window for no layout.
    for (const StatusLabel& item : kStatusLabels) {
        auto* label = new CSteadyLabel(bar, kStatusWidthStep, item.minimumWidth);
        label->setObjectName(QString::fromLatin1(item.objectName));
        if (item.toolTip)
            label->setToolTip(tr(item.toolTip));
        label->setAlignment(Qt::AlignCenter);
        label->SetSteadyText(tr(item.text));
        bar->addPermanentWidget(label, 0);
    }
    bar->setStyleSheet(QStringLiteral("QStatusBar::item {border: 0; border-left: 1px solid #A0A0A0; } \n"
                                      "QStatusBar QLabel {border: 0;} \n"));
}

const QVariant* CZorvaneMainWindow::TickUnitValue(CAllInformation* information, TickUnit unit)
{
    if (!m_tickUnitsAdded) {
        for (const TickUnitName& name : kTickUnitNames)
            m_tickUnits.Add(QString::fromLatin1(name.section), QString::fromLatin1(name.unit));
        m_tickUnitsAdded = true;
    }
    return m_tickUnits.Value(information, int(unit));
}

void CZorvaneMainWindow::UpdateStatusBar()
{
    UpdateStatusBar(dynamic_cast<CAllInformation*>(GetAllInformation()));
}

void CZorvaneMainWindow::UpdateStatusBar(CAllInformation* information, bool holdWidths)
{
    QStatusBar* bar = statusBar();
    // A label is given its text again only when its value changed or somebody else wrote it.
    const auto show = [bar, holdWidths](StatusLabelState& state, const char* name, const QVariant* value,
                                        const QVariant* second, auto&& textOf) {
        if (!state.label)
            state.label = bar->findChild<QLabel*>(QString::fromLatin1(name));
        QLabel* label = state.label;
        if (!label)
            return;
        // A unit without a value and no unit at all make different texts.
        const auto same = [](const QVariant* now, const QVariant& before, bool had) {
            return now ? had && *now == before : !had;
        };
        if (!state.shown || !same(value, state.value, state.hasValue) || !same(second, state.second, state.hasSecond)) {
            state.value = value ? *value : QVariant();
            state.second = second ? *second : QVariant();
            state.hasValue = value != nullptr;
            state.hasSecond = second != nullptr;
            state.text = textOf(value, second);
            state.shown = true;
        }
        auto* steady = qobject_cast<CSteadyLabel*>(label);
        if (steady && holdWidths)
            steady->SetHeld(true);
        if (label->text() != state.text) {
            if (steady)
                steady->SetSteadyText(state.text);
            else
                label->setText(state.text);
        }
        // Freed after the new text: one new size at most.
        if (steady && !holdWidths)
            steady->SetHeld(false);
    };
    for (std::size_t i = 0; i < std::size(kFileUnits); ++i) {
        const QVariant* value = TickUnitValue(information, kFileUnits[i].unit);
        show(m_statusLabelStates[i], kFileUnits[i].label, value, nullptr,
             [](const QVariant* v, const QVariant*) { return v ? v->toString() : QString(); });
    }
    show(m_statusLabelStates[std::size(kFileUnits)], "Stats", TickUnitValue(information, TickUnit::TrackStatistics),
         TickUnitValue(information, TickUnit::NumberOfStats),
         [](const QVariant* tracking, const QVariant* count) { return zv::mainwindow::StatusStatsText(tracking, count); });
}

// --- File information -----------------------------------------------------------------------------

void CZorvaneMainWindow::CreateFileInfoPanel(CTabWidget* mainTabWidget)
{
    m_pFileInfoTabWidget = new CTabWidget(mainTabWidget, QStringLiteral("FCSInfo"), QString());
    m_pFileInfoTabWidget->setObjectName(QStringLiteral("FCSInfo"));
    m_pFileInfoTabWidget->setTabPosition(QTabWidget::South);
    m_pFileInfoTabWidget->addTab(NoFileLabel(tr("No File")), QStringLiteral("Keywords"));
    m_pFileInfoTabWidget->addTab(NoFileLabel(tr("No File")), QStringLiteral("Measurements"));
    mainTabWidget->AddTab(m_pFileInfoTabWidget, QStringLiteral("File Info"));
}

QWidget* CZorvaneMainWindow::FileInfoPage(int slot, CDumbObject* subject)
{
    QPointer<CSmartChildListTable>& table = m_fileInfoTables[std::size_t(slot)];
    if (!subject) {
        // The table lets go of the objects of the file that went.
        if (table && table->GetObject()) {
            table->SetObject(nullptr);
            table->Rebuild();
        }
        QPointer<QLabel>& label = m_fileInfoNoFileLabels[std::size_t(slot)];
        if (!label)
            label = NoFileLabel(tr("No File Has Been Read"));
        return label;
    }
    // The table lists the keyword objects, which the list makes when it is shown; a list of very
    // many keywords is told in a label instead, as an object and a row per keyword would cost
    // gigabytes.
    if (auto* keywords = dynamic_cast<CFCSKeywords*>(subject)) {
        const qint32 count = keywords->GetKeywordCount();
        if (count > zv::fcs::kMostTableKeywords) {
            if (table && table->GetObject()) {
                table->SetObject(nullptr);
                table->Rebuild();
            }
            return NoFileLabel(tr("This data set holds %1 keywords, more than the keyword table lists (%2).\n"
                                  "The FCS Keywords information holds up to %3 of them, the standard keywords "
                                  "first.")
                                   .arg(count)
                                   .arg(zv::fcs::kMostTableKeywords)
                                   .arg(zv::fcs::kMostInformationKeywords));
        }
        keywords->MakeKeywordObjects();
    }
    if (!table) {
        table = new CSmartChildListTable(nullptr, m_pFileInfoTabWidget, QAbstractItemView::ExtendedSelection, false);
        // Hidden behind another tab, the table builds and measures its rows when it is shown.
        table->SetLayoutWhenShown(true);
        table->SetBuildWhenShown(true);
    } else if (table->GetObject() != subject) {
        // Another file's objects: the table starts as a new one would, at its top with nothing chosen.
        table->setCurrentItem(nullptr);
        table->clearSelection();
        table->scrollToTop();
        table->horizontalScrollBar()->setValue(0);
    }
    table->SetObject(subject);
    table->Rebuild();
    return table;
}

void CZorvaneMainWindow::ShowFileInfo(CFCSDataSet* dataSet)
{
    CTabWidget* tabs = m_pFileInfoTabWidget;
    if (!tabs)
        return;
    m_nFileInfoIndex = tabs->currentIndex();
    static const QString kTitles[2] = {QStringLiteral("Keywords"), QStringLiteral("Measurements")};
    CDumbObject* subjects[2] = {dataSet ? dataSet->GetTextKeywords() : nullptr,
                                dataSet ? dataSet->GetParameters() : nullptr};
    for (int slot = 0; slot < 2; ++slot) {
        QWidget* page = FileInfoPage(slot, subjects[slot]);
        QWidget* shown = slot < tabs->count() ? tabs->widget(slot) : nullptr;
        if (shown == page)
            continue;
        if (shown) {
            tabs->removeTab(slot);
            // Pages of our own are kept for the next file; the first "No File" labels go.
            if (shown != m_fileInfoTables[std::size_t(slot)] && shown != m_fileInfoNoFileLabels[std::size_t(slot)])
                delete shown;
        }
        tabs->insertTab(slot, page, kTitles[slot]);
    }
    if (m_nFileInfoIndex < 0 || m_nFileInfoIndex >= tabs->count())
        m_nFileInfoIndex = 0;
    if (tabs->currentIndex() != m_nFileInfoIndex)
        tabs->setCurrentIndex(m_nFileInfoIndex);
    tabs->update();
}

// --- Title and method selector --------------------------------------------------------------------

void CZorvaneMainWindow::UpdateWindowTitle()
{
    const ReentryGuard guard(m_bUpdatingTitle);
    if (!guard.Entered())
        return;
    CSmartObject* root = GetParentObject();
    auto* manager = root ? dynamic_cast<CZV_MethodManager*>(
                               root->GetChild(QStringLiteral("%1 Manager").arg(GetMethodTerm())))
                         : nullptr;
    if (!manager || !m_pMethodSelector)
        return;

    const QString library = manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey);
    if (m_pMethodLibraryWatcher && !library.isEmpty() && !m_pMethodLibraryWatcher->directories().contains(library))
        m_pMethodLibraryWatcher->addPath(library);

    QStringList names;
    QList<bool> flags;
    manager->ListLibraryMethods(names, flags);

    m_pMethodSelector->setUpdatesEnabled(false);
    m_pMethodSelector->clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        m_pMethodSelector->addItem(PrefixModifiedMark(names[i], i < flags.size() && flags[i]));
        // The plain name is the item's tool tip.
        m_pMethodSelector->setItemData(m_pMethodSelector->count() - 1, names[i], Qt::ToolTipRole);
    }

    const QString current = manager->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey);
    ShowCurrentProject(current, manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey));

    const CAppInfo* info = GetAppInfo();
    const QString first = current.isEmpty() ? tr("Untitled") : current;
    SetMainWindowTitle(QStringLiteral("%1 - %2").arg(first, info ? info->GetAppShortName() : QString()));
    m_pMethodSelector->setUpdatesEnabled(true);
}

void CZorvaneMainWindow::ShowCurrentProject(const QString& name, const QString& folder)
{
    const ReentryGuard guard(m_bShowingProject);
    if (!guard.Entered() || !m_pMethodSelector)
        return;
    if (StripLeadingAsterisk(m_pMethodSelector->currentText()) != name) {
        int index = -1;
        for (int i = 0; i < m_pMethodSelector->count(); ++i) {
            if (StripLeadingAsterisk(m_pMethodSelector->itemText(i)) == name) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            m_pMethodSelector->addItem(name);
            index = m_pMethodSelector->count() - 1;
        }
        m_pMethodSelector->setCurrentIndex(index);
    }
    m_pMethodSelector->setToolTip(QDir::toNativeSeparators(folder));
}
