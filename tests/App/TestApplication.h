#pragma once
// A test application object and main window on the application base, for tests that run in a
// process of their own (OwnProcessTest.h).  The application fills a fixed identity, creates the
// test main window among its children, and records the operations the product overrides.

#include "App/CSmartApplication.h"
#include "SmartSystem/CAppInfo.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include <functional>
#include <vector>

class CTestMainWindow : public CSmartMainWindow
{
public:
    CTestMainWindow() : CSmartMainWindow(QStringLiteral("Test")) {}
    void UpdateActions() override { ++updates; }
    void DoApplicationLayout() override
    {
        ++layouts;
        if (onLayout)
            onLayout();
    }
    int updates = 0;
    int layouts = 0;
    std::function<void()> onLayout;
};

// The arguments live as long as the process: QApplication keeps a reference to the count.
class CTestArguments
{
public:
    explicit CTestArguments(const QStringList& arguments = {})
    {
        m_storage.push_back(QByteArrayLiteral("zorvane_tests"));
        for (const QString& argument : arguments)
            m_storage.push_back(argument.toLocal8Bit());
        for (QByteArray& text : m_storage)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        m_count = int(m_storage.size());
    }
    int& Count() { return m_count; }
    char** Vector() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_pointers;
    int m_count = 0;
};

class CTestApplication : public CSmartApplication
{
public:
    CTestApplication(CTestArguments& arguments, const QStringList& catalogues = {})
        : CSmartApplication(arguments.Count(), arguments.Vector(), catalogues)
    {
    }

    void SetApplicationIdentity(CAppInfo* info) override
    {
        info->SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane Test"));
        info->SetArg(CAppInfo::kAppShortName, shortName);
        info->SetArg(CAppInfo::kAppVersion, version);
        info->SetArg(CAppInfo::kProgramID, QStringLiteral("T1"));
        info->SetArg(CAppInfo::kAppDocumentExtension, QStringLiteral(".zv"));
        info->SetArg(CAppInfo::kAppDocumentDescription, QStringLiteral("Zorvane Document"));
        CSmartApplication::SetApplicationIdentity(info);
    }
    void CreateChildren() override
    {
        CSmartApplication::CreateChildren();
        if (activateLog) {
            if (CDumbObject* log = GetLoggingSystem())
                log->SetBoolProperty(zv::KeyIdOf("LogActive"), true, CPropertyManager::kNotifyAlways);
        }
        window = new CTestMainWindow;
        window->onLayout = onLayout;
        if (AddChild(window))
            SetSmartMainWindow(window);
    }
    QPixmap GetSplashPixmap() override { return splash; }
    void ProcessCommandLineArgs(const QStringList& arguments) override { processed.append(arguments); }
    bool SaveRecoveryFiles() override
    {
        ++saves;
        saveTimes.append(CClock::Instance().MonotonicMs());
        if (onSave)
            return onSave();
        return saveResult;
    }
    bool SupportsComplianceMode() override { return compliance; }
    QString GetUsersGroupName() override { return QStringLiteral("ZorvaneUsers"); }
    QString GetEditorsGroupName() override { return QStringLiteral("ZorvaneEditors"); }
    QString GetAdminsGroupName() override { return QStringLiteral("ZorvaneAdmins"); }
    QString GetResearchersGroupName() override { return QStringLiteral("ZorvaneResearchers"); }
    bool IsBatchToolbarClear() override { return batchClear; }
    void RecoverDocuments(const QStringList& paths) override
    {
        recovered.append(paths);
        if (baseRecovery)
            CSmartApplication::RecoverDocuments(paths);
    }

    QString shortName = QStringLiteral("Zorvane");
    QString version = QStringLiteral("5.1");
    QPixmap splash;
    std::function<void()> onLayout;  // runs while the window is laid out during the start
    bool activateLog = false;  // the log writes its file from its creation on
    bool saveResult = true;
    std::function<bool()> onSave;
    bool compliance = false;
    bool batchClear = true;
    bool baseRecovery = true;
    int saves = 0;
    QList<qint64> saveTimes;
    QList<QStringList> processed;
    QStringList recovered;
    CTestMainWindow* window = nullptr;
};
