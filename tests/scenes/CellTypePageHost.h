#pragma once
// The main window's stand-in the cell-type pages need: the cell-type tabs over the start page and
// a hidden report page, answering the application's main-window request, over a test application
// whose root the scene's model objects join.  Prompts are scripted for the host's life.

#include "StateModel/ModelTestTree.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace scenes {

inline constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

class CCellTypePageHost : public QWidget
{
public:
    explicit CCellTypePageHost(const QSize& size, std::initializer_list<qint32> preferenceKeys = {})
        : tree(preferenceKeys)
    {
        resize(size);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        tabs = new CTabWidget(this, QStringLiteral("CTTabWidget"), QString());
        tabs->setObjectName(QStringLiteral("CTTabWidget"));
        tabs->SetBoolProperty(CTabWidget::kColorPanesKey, true, CPropertyManager::kSilent);
        layout->addWidget(tabs);
        auto* start = new QLabel(QStringLiteral("Open a model or add a cell type to begin."), this);
        start->setObjectName(QStringLiteral("StartPage"));
        start->setAlignment(Qt::AlignCenter);
        layout->addWidget(start);
        auto* report = new QWidget(this);
        report->setObjectName(QStringLiteral("ReportPage"));
        report->hide();
        tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(this));
    }
    ~CCellTypePageHost() override
    {
        // The pages leave the tabs before the model goes.
        while (tabs->count() > 0)
            tabs->removeTab(0);
        tree.root->RemoveChildren(false);
    }
    CCellTypePageHost(const CCellTypePageHost&) = delete;
    CCellTypePageHost& operator=(const CCellTypePageHost&) = delete;

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree;
    CTabWidget* tabs = nullptr;
};

}  // namespace scenes
