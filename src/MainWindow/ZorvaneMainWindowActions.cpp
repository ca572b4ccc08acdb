// The main window's actions: one QAction per row of the action table, each wired to its slot.

#include "MainWindow/MainWindowActionTable.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "SmartSystem/CAppInfo.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>

namespace {

// The canvas-tool rows with the kind of object the canvas creates for each.
struct CanvasToolKey
{
    int row;
    const char* key;
};
const CanvasToolKey kCanvasToolKeys[] = {
    {85, "Selector"},      {86, "Text"},           {87, "Keywords"},      {88, "Line"},
    {89, "Arrow"},         {90, "Rectangle"},      {91, "Ellipse"},       {92, "Graph1P"},
    {93, "Graph2P"},       {94, "ParamGraph"},     {95, "GraphOverlay"},  {96, "HalvexGraph"},
    {97, "ModelGraph"},    {98, "Drag Info Table"}, {99, "IntensityTable"}, {100, "Legend"},
    {101, "CTLegend"},     {102, "StageTable"},    {103, "SummaryGraph"}, {104, "RADIALPLOT"},
    {105, "Ostrel'"},      {106, "Model Design"},
};

// The actions whose shortcuts work whichever ribbon tab shows, in the order they join the window.
const int kWindowWideRows[] = {1, 3, 4, 5, 8, 9, 23, 24, 25, 28, 27, 59, 61, 69, 70, 17};

// An icon path written without the slash after the colon names the same resource.
QString ResourcePath(const char* icon)
{
    QString path = QString::fromUtf8(icon);
    if (path.startsWith(QLatin1Char(':')) && !path.startsWith(QLatin1String(":/")))
        path.insert(1, QLatin1Char('/'));
    return path;
}

// The compensated parameter group's refinement switch, read through the object tree: the
// application's "ListModeEngine" and its child "CompensatedParamGroup".
bool CompensationRefinementOn(const CSmartObject* window)
{
    const CSmartObject* root = window ? window->GetParentObject() : nullptr;
    const auto* engine = root ? dynamic_cast<const CSmartObject*>(root->GetChild(QStringLiteral("ListModeEngine"))) : nullptr;
    const auto* group =
        engine ? dynamic_cast<const CDumbObject*>(engine->GetChild(QStringLiteral("CompensatedParamGroup"))) : nullptr;
    return group && group->GetBoolProperty(zv::KeyIdOf("CompensationRefinementOn"));
}

QByteArray SlotSignature(const char* slot, const char* arguments)
{
    return QByteArray("1") + slot + arguments;  // the form SLOT() produces
}

}  // namespace

void CZorvaneMainWindow::CreateRibbonActions()
{
    const CAppInfo* info = GetAppInfo();
    const QString shortName = info ? info->GetAppShortName() : QString();
    const QString methodWord = GetMethodTerm();

    m_canvasToolGroup = new QActionGroup(this);
    m_canvasToolGroup->setExclusive(true);

    const auto makeAction = [&](const MainWindowActionRow& row) {
        const MainWindowActionTexts texts = zv::mainwindow::FilledActionTexts(row, shortName, methodWord);
        auto* action = new QAction(row.icon ? QIcon(ResourcePath(row.icon)) : QIcon(), texts.caption, this);
        if (row.iconText)
            action->setIconText(texts.iconText);
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.toolTip)
            action->setToolTip(texts.toolTip);
        if (row.statusTip)
            action->setStatusTip(texts.statusTip);
        return action;
    };

    for (const MainWindowActionRow& row : zv::mainwindow::ActionRows()) {
        if (row.row > kLastMemberRow)
            break;
        QAction* action = makeAction(row);
        m_actions[size_t(row.row)] = action;

        // Extra settings, then the connection.
        switch (row.row) {
        case kShowToolTextRow:
            action->setCheckable(true);
            connect(action, &QAction::toggled, this, &CZorvaneMainWindow::ShowToolText);
            continue;
        case kStepReviewRow:
            action->setCheckable(true);
            action->setChecked(m_bReviewMode);
            connect(action, &QAction::toggled, this, &CZorvaneMainWindow::ReviewMode);
            continue;
        case kTrackModelStatsRow:
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, &CZorvaneMainWindow::TrackStatistics);
            continue;
        case kActivateCompRefinementRow:
            action->setCheckable(true);
            action->setChecked(CompensationRefinementOn(this));
            connect(action, &QAction::triggered, this, &CZorvaneMainWindow::ActivateCompensationRefinement);
            continue;
        case kPrinterSetupRow:
            action->setMenuRole(QAction::NoRole);
            break;
        case kPreferencesRow:
            action->setMenuRole(QAction::PreferencesRole);
            break;
        default:
            break;
        }
        if (row.row >= kFirstCanvasToolRow && row.row <= kLastCanvasToolRow) {
            action->setCheckable(true);
            action->setChecked(row.row == kSelectToolRow);
            m_canvasToolGroup->addAction(action);
            m_CanvasToolActions.insert(QString::fromUtf8(kCanvasToolKeys[row.row - kFirstCanvasToolRow].key), action);
        }
        if (row.slot)
            connect(action, SIGNAL(triggered()), this, SlotSignature(row.slot, "()").constData());
    }

    for (int row : kWindowWideRows)
        addAction(GetAction(row));

    for (const MainWindowActionRow& row : zv::mainwindow::ActionRows()) {
        if (row.row <= kLastMemberRow)
            continue;
        auto* action = new QAction(this);
        addAction(action);
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        connect(action, SIGNAL(triggered()), this, SlotSignature(row.slot, "()").constData());
    }
}
