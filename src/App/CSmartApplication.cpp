// Construction, destruction, the requests and messages of the root, busy nesting, translators,
// the Escape key and the file-open event of the application base.
#include "App/CSmartApplication.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "Platform/CrashReporting.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/UserAbort.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QCursor>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplashScreen>
#include <QtWidgets/QStatusBar>

// The registry knows the class for identifiers, class names and derivation, but holds no creator:
// the process has exactly one application object, built by the entry function.
const bool CSmartApplication::s_registered =
    CIdentificationSystem::RegisterClassNamed(CSmartApplication::s_className, "CBrilliantObject", nullptr);

ZV_REGISTER_PROPERTY_KEY(CSmartApplication::kAutoRecoverFrequencyKey, "AutoRecoverFrequency", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartApplication::kComplianceConfigPathKey, "ComplianceConfigPath", PropertyType::FilePath,
                         QString());

namespace {

CSmartApplication*& instancePointer()
{
    static CSmartApplication* application = nullptr;
    return application;
}

bool& firstApplication()
{
    static bool first = true;
    return first;
}

// The maker's web domain.
const QString kOrganisationDomain = QStringLiteral("zorvane.example");

void SetUpAutoRecoverKey()
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CSmartApplication::kAutoRecoverFrequencyKey);
    if (!descriptor)
        return;
    descriptor->alias = QCoreApplication::translate("CSmartApplication", "Save Recovery Backup");
    descriptor->prompt = QCoreApplication::translate(
        "CSmartApplication", "Select the desired frequency for saving auto-recovery files.  ");
    const QStringList texts{
        QCoreApplication::translate("CSmartApplication", "Never"),
        QCoreApplication::translate("CSmartApplication", "Every 1 minute"),
        QCoreApplication::translate("CSmartApplication", "Every 2 minutes"),
        QCoreApplication::translate("CSmartApplication", "Every 5 minutes"),
        QCoreApplication::translate("CSmartApplication", "Every 10 minutes"),
        QCoreApplication::translate("CSmartApplication", "Every 20 minutes"),
    };
    auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
    editor->SetItems(texts, {0, 1, 2, 5, 10, 20});
    descriptor->SetEditor(editor);
}

}  // namespace

CSmartApplication::CSmartApplication(int& argc, char** argv, const QStringList& catalogueNames)
    : QApplication(argc, argv),
      CBrilliantObject(QStringLiteral("AppRoot"), QCoreApplication::translate("CSmartApplication", "Application root"))
{
    m_arguments = QCoreApplication::arguments();
    if (!m_arguments.isEmpty())
        m_arguments.removeFirst();

    if (firstApplication()) {
        firstApplication() = false;
        setOrganizationDomain(kOrganisationDomain);
        setOrganizationName(QStringLiteral("BranvikSoftwareZuduz"));
        m_appInfo = std::make_unique<CAppInfo>();
        m_appInfo->SetOwner(this);
        // Copies written by this process carry its start time; the clock counts from here.
        m_autoSaveSuffix = QStringLiteral("_Auto_") + CClock::Instance().Now().toString(QStringLiteral("hh-mm-ss"));
        m_autoRecoveryClockStart = CClock::Instance().MonotonicMs();
        m_defaultMainWindow = new QMainWindow(nullptr, Qt::FramelessWindowHint);
        m_defaultMainWindow->setGeometry(0, 0, 1, 1);
        m_defaultMainWindow->show();
        connect(this, &QCoreApplication::aboutToQuit, this, &CSmartApplication::OnAppExit);
        SetUpAutoRecoverKey();
        // The build date of reports comes from the application object when it knows one.
        CAppInfo::SetBuildDateSource([] {
            CSmartApplication* application = Instance();
            const QString date = application ? application->GetBuildDate() : QString();
            return date.isEmpty() ? QStringLiteral(__DATE__) : date;
        });
        zv::MarkKeysNotifying({kEditButtonStatesKey, kComplianceConfigPathKey});
        QCoreApplication::postEvent(this, new QEvent(kStartEvent));
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_busyCount = 0;
    m_autoRecoveryAllowed = true;
    m_appHasStarted = false;
    m_deleteRecoveryFilesAtExit = true;
    instancePointer() = this;
    if (!catalogueNames.isEmpty())
        InstallTranslators(catalogueNames);
    InstallTerminateHandler();
}

CSmartApplication::~CSmartApplication()
{
    removeEventFilter(this);
    m_mainWindow = nullptr;
    RemoveChildren(false);
    CDumbObject::ResetWellKnownObjects();
    m_appInfo.reset();
    delete m_splash;
    m_splash = nullptr;
    for (QTranslator* translator : std::as_const(m_translators)) {
        removeTranslator(translator);
        delete translator;
    }
    m_translators.clear();
    delete m_defaultMainWindow;
    m_defaultMainWindow = nullptr;
    ClearProperties();
    CCrashReporting::SetReleaseHook(nullptr);
    if (instancePointer() == this)
        instancePointer() = nullptr;
    // Last: the class icons and then the registries of keys, commands and classes, which every
    // object above still used while it was being destroyed.
    CDumbObject::ReleaseIconCache();
}

CSmartApplication* CSmartApplication::Instance() { return instancePointer(); }

void CSmartApplication::InstallTranslators(const QStringList& catalogueNames)
{
    QLocale locale = QLocale::system();
    for (const QString& argument : std::as_const(m_arguments)) {
        if (argument.contains(QStringLiteral("locale="), Qt::CaseInsensitive)) {
            locale = QLocale(argument.mid(argument.lastIndexOf(QLatin1Char('=')) + 1));
            QLocale::setDefault(locale);
            break;
        }
    }
    const QString folder = CFileUtils::GetApplicationFolder() + QStringLiteral("Translations");
    QStringList names = catalogueNames;
    names.append(QStringLiteral("qtbase"));
    for (const QString& name : std::as_const(names)) {
        auto* translator = new QTranslator(this);
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            installTranslator(translator);
            m_translators.append(translator);
        } else {
            delete translator;
        }
    }
}

// --- Requests and messages --------------------------------------------------------------------------

bool CSmartApplication::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    const auto answer = [packet](qulonglong address) {
        if (packet)
            packet->SetArg(CDataTransfer::ReturnName(), address);
        return true;
    };
    const auto child = [this](const char* name) { return ObjectAddress(GetChild(QString::fromLatin1(name))); };
    const auto address = [](const void* pointer) { return qulonglong(reinterpret_cast<quintptr>(pointer)); };

    switch (id) {
    case APP_GET_STATUS_BAR:
        if (!m_mainWindow)
            return true;  // answered, with nothing
        return answer(address(m_mainWindow->statusBar()));
    case APP_GET_MAIN_WINDOW_CHILD: {
        QWidget* widget = nullptr;
        const QVariant* name = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
        if (m_mainWindow && name)
            widget = m_mainWindow->FindChildWidget(name->toString());
        return answer(address(widget));
    }
    case APP_GET_PRINTER:
        return answer(child("Printer"));
    case APP_GET_ALL_INFORMATION:
        return answer(child("All Information"));
    case APP_GET_MAIN_WINDOW:
        return answer(m_mainWindow ? ObjectAddress(static_cast<CRemember*>(m_mainWindow.data())) : 0);
    case APP_GET_APP_INFO:
        return answer(address(m_appInfo.get()));
    case APP_GET_COLOR_PALETTE:
        return answer(child("Color Palette"));
    case APP_GET_STOPWATCH:
        return answer(address(&GetStopWatch()));
    case APP_GET_MANAGE_SETTINGS:
        return answer(ObjectAddress(GetManageSettingsObject()));
    case APP_GET_LOGGING_SYSTEM:
        return answer(child("Logging System"));
    default:
        break;
    }
    if (id == zv::CommandBaseOf(zv::ClassIdOf("CRandomArray")) + 0)
        return answer(child("Random Numbers"));
    return CBrilliantObject::ProcessRequest(sender, id, packet);
}

bool CSmartApplication::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == APP_REFRESH_BUSY_STATE) {
        RefreshBusyState();
        return true;
    }
    if (id == APP_ALLOW_AUTO_RECOVERY) {
        const QVariant* allow = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
        m_autoRecoveryAllowed = allow ? allow->toBool() : true;
        return true;
    }
    if (id == BUSY_STATE) {
        SetBusy(parameter != 0);
        return true;
    }
    if (id == CAllInformation::ADD_INFORMATION_MESSAGE) {
        if (auto* information = dynamic_cast<CAllInformation*>(GetChild(QStringLiteral("All Information"))))
            return information->ProcessMessage(sender, id, parameter, packet);
        return false;
    }
    return CBrilliantObject::ProcessMessage(sender, id, parameter, packet);
}

quint16 CSmartApplication::GetClassVersion() const { return 0; }

QPixmap CSmartApplication::GetClassIcon()
{
    return zv::ClassIcon<CSmartApplication>();
}

QString CSmartApplication::GetSourceFileName() { return QStringLiteral("App/"); }

CDumbObject* CSmartApplication::GetLoggingSystem() const { return GetChild(QStringLiteral("Logging System")); }

// --- Busy nesting -------------------------------------------------------------------------------------

void CSmartApplication::SetBusy(bool enter)
{
    if (enter) {
        if (++m_busyCount == 1) {
            TellMainWindow();
            RefreshBusyState();
        }
    } else if (m_busyCount > 0) {
        if (--m_busyCount == 0) {
            TellMainWindow();
            RefreshBusyState();
        }
    }
}

void CSmartApplication::SetSmartMainWindow(CSmartMainWindow* window)
{
    m_mainWindow = window;
    TellMainWindow();
}

void CSmartApplication::TellMainWindow()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->SetApplicationStarted(m_appHasStarted);
    m_mainWindow->SetApplicationBusy(m_busyCount > 0);
}

void CSmartApplication::RefreshBusyState()
{
    if (!m_appHasStarted || !m_mainWindow)
        return;
    QPointer<QWidget> focus;
    if (m_busyCount > 0) {
        focus = QApplication::focusWidget();
        m_mainWindow->setFocus();
    }
    m_mainWindow->UpdateActions();
    if (focus && focus->isEnabled())
        focus->setFocus();
}

// --- Events ---------------------------------------------------------------------------------------------

void CSmartApplication::customEvent(QEvent* event)
{
    if (event->type() == kStartEvent)
        StartApplication();
}

bool CSmartApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        m_arguments = QStringList{static_cast<QFileOpenEvent*>(event)->file()};
        if (IsProcessing())
            ProcessCommandLineArgs(m_arguments);
        return true;
    }
    return QApplication::event(event);
}

bool CSmartApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        SetUserAbort();
    }
    Q_UNUSED(watched);
    return false;  // the key still reaches its receiver
}

void CSmartApplication::OnFocusChanged(QWidget* /*oldFocus*/, QWidget* /*newFocus*/)
{
    if (m_splash && m_splash->isVisible())
        m_splash->hide();
}
