#include "App/CAppNetworkProxy.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CScramble.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkProxy>

ZV_REGISTER_CLASS(CAppNetworkProxy, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CAppNetworkProxy::kProxyServerHostNameKey, "ProxyServerHostName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CAppNetworkProxy::kProxyServerPasswordKey, "ProxyServerPassword", PropertyType::Password,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CAppNetworkProxy::kProxyServerPortKey, "ProxyServerPort", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CAppNetworkProxy::kProxyServerUserKey, "ProxyServerUser", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CAppNetworkProxy::kProxyTypeKey, "ProxyType", PropertyType::Choice, 2);

const QString CAppNetworkProxy::kCredentialsFileName = QStringLiteral("ProxyCredentials");

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CAppNetworkProxy::kProxyServerHostNameKey, QT_TRANSLATE_NOOP("CAppNetworkProxy", "Proxy Server Host Name"),
     QT_TRANSLATE_NOOP("CAppNetworkProxy", "Host name of the proxy server.  "), true},
    {CAppNetworkProxy::kProxyServerPasswordKey, QT_TRANSLATE_NOOP("CAppNetworkProxy", "Proxy Password"),
     QT_TRANSLATE_NOOP("CAppNetworkProxy", "Password used to connect to the proxy server.  "), true},
    {CAppNetworkProxy::kProxyServerPortKey, QT_TRANSLATE_NOOP("CAppNetworkProxy", "Proxy Server Port"),
     QT_TRANSLATE_NOOP("CAppNetworkProxy", "Port to connect to on the proxy server.  "), true},
    {CAppNetworkProxy::kProxyServerUserKey, QT_TRANSLATE_NOOP("CAppNetworkProxy", "Proxy User Name"),
     QT_TRANSLATE_NOOP("CAppNetworkProxy", "User name used to connect to the proxy server.  "), true},
    {CAppNetworkProxy::kProxyTypeKey, QT_TRANSLATE_NOOP("CAppNetworkProxy", "Proxy Type"),
     QT_TRANSLATE_NOOP("CAppNetworkProxy", "Type of proxy server to connect to.  "), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAppNetworkProxy", kKeyTexts);
    if (CPropertyRegisterItem* type = CPropertyManager::FindPropertyDescriptor(CAppNetworkProxy::kProxyTypeKey)) {
        const QStringList texts{CAppNetworkProxy::tr("No Proxy"), CAppNetworkProxy::tr("Socks5 Proxy"),
                                CAppNetworkProxy::tr("Http Proxy"), CAppNetworkProxy::tr("Http CachingProxy"),
                                CAppNetworkProxy::tr("Ftp Caching Proxy")};
        auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
        editor->SetItems(texts, {2, 1, 3, 4, 5});
        type->SetEditor(editor);
    }
    if (CPropertyRegisterItem* port = CPropertyManager::FindPropertyDescriptor(CAppNetworkProxy::kProxyServerPortKey))
        port->SetValidator(new CIntValidator(0, 65535));
    // The password never comes from an archive or a copy: it lives in the user's own file.
    if (CPropertyRegisterItem* password =
            CPropertyManager::FindPropertyDescriptor(CAppNetworkProxy::kProxyServerPasswordKey))
        password->systemMark = true;
}

QNetworkProxy::ProxyType ProxyTypeOf(int value)
{
    switch (value) {
    case QNetworkProxy::Socks5Proxy:
    case QNetworkProxy::NoProxy:
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
    case QNetworkProxy::FtpCachingProxy:
        return QNetworkProxy::ProxyType(value);
    default:
        return QNetworkProxy::NoProxy;
    }
}

}  // namespace

CAppNetworkProxy::CAppNetworkProxy() { SetUp(); }

CAppNetworkProxy::CAppNetworkProxy(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUp();
}

void CAppNetworkProxy::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpDescriptors);
    ClearProperties();
}

void CAppNetworkProxy::CreateAllCommunications()
{
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
        for (const qint32 key : {kProxyTypeKey, kProxyServerHostNameKey, kProxyServerPortKey, kProxyServerUserKey})
            configuration->AddPreference(key, this, QStringLiteral("Proxy Network"), 1, QString(), QString(), false,
                                         QString());
    }
    CDumbObject::CreateAllCommunications();
}

void CAppNetworkProxy::OnAddedToParent()
{
    CDumbObject::OnAddedToParent();
    LoadPassword();
    ApplyAll();
}

void CAppNetworkProxy::ApplyAll()
{
    QNetworkProxy proxy;
    proxy.setType(ProxyTypeOf(GetIntProperty(kProxyTypeKey)));
    proxy.setHostName(GetStringProperty(kProxyServerHostNameKey));
    proxy.setPort(quint16(qBound(0, GetIntProperty(kProxyServerPortKey), 65535)));
    proxy.setUser(GetStringProperty(kProxyServerUserKey));
    proxy.setPassword(GetStringProperty(kProxyServerPasswordKey));
    QNetworkProxy::setApplicationProxy(proxy);
}

void CAppNetworkProxy::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!changed || !changed->toBool() || !id || (control && control->toInt() == kNotifyLoaded))
        return;
    QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    switch (id->toInt()) {
    case kProxyTypeKey:
        proxy.setType(ProxyTypeOf(GetIntProperty(kProxyTypeKey)));
        break;
    case kProxyServerHostNameKey:
        proxy.setHostName(GetStringProperty(kProxyServerHostNameKey));
        break;
    case kProxyServerPortKey:
        proxy.setPort(quint16(qBound(0, GetIntProperty(kProxyServerPortKey), 65535)));
        break;
    case kProxyServerUserKey:
        proxy.setUser(GetStringProperty(kProxyServerUserKey));
        break;
    case kProxyServerPasswordKey:
        proxy.setPassword(GetStringProperty(kProxyServerPasswordKey));
        SavePassword();
        break;
    default:
        return;
    }
    QNetworkProxy::setApplicationProxy(proxy);
}

QString CAppNetworkProxy::CredentialsFilePath()
{
    const CAppInfo* info = GetAppInfo();
    QString folder = info ? info->GetAppSettingsPath() : QString();
    if (folder.isEmpty())
        return {};
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + kCredentialsFileName;
}

void CAppNetworkProxy::LoadPassword()
{
    const QString path = CredentialsFilePath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QString stored = QString::fromUtf8(file.read(4096));
    SetStringProperty(kProxyServerPasswordKey, CScramble::Unscramble(stored), kSilent);
}

void CAppNetworkProxy::SavePassword()
{
    const QString path = CredentialsFilePath();
    if (path.isEmpty())
        return;
    const QString password = GetStringProperty(kProxyServerPasswordKey);
    if (password.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(path);
    if (!file->Open()) {
        LogNameSecret(QStringLiteral("ProxyCredentials not written"), kLogBasic);
        return;
    }
    // Only the owner reads the file, from before its first byte.
    if (auto* device = qobject_cast<QFileDevice*>(file->Device()))
        device->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = CScramble::Scramble(password).toUtf8();
    if (file->Device()->write(bytes) != bytes.size() || !file->Commit()) {
        file->Cancel();
        LogNameSecret(QStringLiteral("ProxyCredentials not written"), kLogBasic);
    }
}

quint16 CAppNetworkProxy::GetClassVersion() const { return 0; }

QPixmap CAppNetworkProxy::GetClassIcon()
{
    return zv::ClassIcon<CAppNetworkProxy>();
}

QString CAppNetworkProxy::GetSourceFileName() { return QStringLiteral("AppNetworkProxy"); }
