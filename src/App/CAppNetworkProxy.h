#pragma once
// The program's network proxy settings, made the proxy of all of the application's Qt network
// access.
//
// The application creates one, "Application Network Proxy", among the root's children.  Its state
// is its properties: the proxy type (Qt's QNetworkProxy::ProxyType values: 2 no proxy, 1 SOCKS 5,
// 3 HTTP, 4 HTTP caching, 5 FTP caching), host name, port, user and password.  Adding the object
// to the tree applies all five; each reported change applies its one field, except a change
// reported as read from a settings file ("NotifyControl" 4).
//
// Type, host, port and user are preferences of the section "Proxy Network", kept in the
// preferences file of the shared settings folder.  The password is not: the shared folder is read
// by every user and travels in every settings export, and the scrambling of password values in
// archives hides nothing.  It is kept for the user alone, in the file "ProxyCredentials" of the
// user's own settings folder, readable by the owner only (this platform offers no key store the
// program can count on), and it never enters an archive, an export or the log.
//
// GUI thread only.

#include "SmartSystem/CDumbObject.h"

class CAppNetworkProxy : public CDumbObject
{
    ZV_CLASS(CAppNetworkProxy)
    Q_DECLARE_TR_FUNCTIONS(CAppNetworkProxy)

public:
    static constexpr qint32 kProxyServerHostNameKey = zv::KeyIdOf("ProxyServerHostName");
    static constexpr qint32 kProxyServerPasswordKey = zv::KeyIdOf("ProxyServerPassword");
    static constexpr qint32 kProxyServerPortKey = zv::KeyIdOf("ProxyServerPort");
    static constexpr qint32 kProxyServerUserKey = zv::KeyIdOf("ProxyServerUser");
    static constexpr qint32 kProxyTypeKey = zv::KeyIdOf("ProxyType");
    // The file of the password in the user's settings folder.
    static const QString kCredentialsFileName;

    CAppNetworkProxy();
    CAppNetworkProxy(const QString& name, const QString& description);

    // Registers type, host, port and user as preferences of "Proxy Network".
    void CreateAllCommunications() override;
    // Reads the user's password and applies all five settings.
    void OnAddedToParent() override;
    // Applies the one setting that changed; a password change is also kept for the user.
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The file the password is kept in; empty when no settings folder is known.
    QString CredentialsFilePath();

private:
    void SetUp();
    void ApplyAll();
    void LoadPassword();
    void SavePassword();
};
