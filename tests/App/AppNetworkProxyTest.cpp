// The network proxy settings object: applying the settings to Qt's application proxy, the
// preferences it registers, and the password kept for the user alone.

#include "App/CAppNetworkProxy.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CArchive.h"
#include "support/PreferencesFixture.h"

#include <QtCore/QFile>
#include <QtGui/QValidator>
#include <QtNetwork/QNetworkProxy>

#include <gtest/gtest.h>

namespace {

class AppNetworkProxy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "stale.example", 1));
        proxy = new CAppNetworkProxy(QStringLiteral("Application Network Proxy"), QString());
        ASSERT_NE(fixture.root->AddChild(proxy), nullptr);
    }
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy()); }

    preftest::CPreferencesFixture fixture{{CAppNetworkProxy::kProxyTypeKey, CAppNetworkProxy::kProxyServerHostNameKey,
                                           CAppNetworkProxy::kProxyServerPortKey,
                                           CAppNetworkProxy::kProxyServerUserKey}};
    CAppNetworkProxy* proxy = nullptr;
};

TEST_F(AppNetworkProxy, AddedToTheTreeItAppliesItsDefaultsNoProxy)
{
    const QNetworkProxy applied = QNetworkProxy::applicationProxy();
    EXPECT_EQ(applied.type(), QNetworkProxy::NoProxy);
    EXPECT_TRUE(applied.hostName().isEmpty());
    EXPECT_EQ(applied.port(), 0);
}

TEST_F(AppNetworkProxy, EachReportedChangeAppliesItsFieldAndKeepsTheOthers)
{
    proxy->SetIntProperty(CAppNetworkProxy::kProxyTypeKey, 4, CPropertyManager::kNotifyAlways);
    proxy->SetStringProperty(CAppNetworkProxy::kProxyServerHostNameKey, "proxy.lab", CPropertyManager::kNotifyAlways);
    proxy->SetIntProperty(CAppNetworkProxy::kProxyServerPortKey, 3128, CPropertyManager::kNotifyAlways);
    proxy->SetStringProperty(CAppNetworkProxy::kProxyServerUserKey, "alice", CPropertyManager::kNotifyAlways);
    EXPECT_EQ(proxy->GetIntProperty(CAppNetworkProxy::kProxyTypeKey), 4);
    QNetworkProxy applied = QNetworkProxy::applicationProxy();
    EXPECT_EQ(applied.type(), QNetworkProxy::HttpCachingProxy);
    EXPECT_EQ(applied.hostName(), "proxy.lab");
    EXPECT_EQ(applied.port(), 3128);
    EXPECT_EQ(applied.user(), "alice");

    proxy->SetStringProperty(CAppNetworkProxy::kProxyServerPasswordKey, "s3cret", CPropertyManager::kNotifyAlways);
    applied = QNetworkProxy::applicationProxy();
    EXPECT_EQ(applied.password(), "s3cret");
    EXPECT_EQ(applied.type(), QNetworkProxy::HttpCachingProxy);
    EXPECT_EQ(applied.hostName(), "proxy.lab");
    EXPECT_EQ(applied.port(), 3128);
    EXPECT_EQ(applied.user(), "alice");

    // A value read back from a settings file is not applied by the change report.
    proxy->SetIntProperty(CAppNetworkProxy::kProxyTypeKey, 1, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpCachingProxy);
}

TEST_F(AppNetworkProxy, TypeHostPortAndUserArePreferencesButThePasswordIsNot)
{
    CConfigurationSection* section = fixture.Section(QStringLiteral("Proxy Network"));
    ASSERT_NE(section, nullptr);
    EXPECT_NE(section->FindItem(CAppNetworkProxy::kProxyTypeKey), nullptr);
    EXPECT_NE(section->FindItem(CAppNetworkProxy::kProxyServerHostNameKey), nullptr);
    EXPECT_NE(section->FindItem(CAppNetworkProxy::kProxyServerPortKey), nullptr);
    EXPECT_NE(section->FindItem(CAppNetworkProxy::kProxyServerUserKey), nullptr);
    EXPECT_EQ(section->FindItem(CAppNetworkProxy::kProxyServerPasswordKey), nullptr);

    // The port editor refuses values outside the port range.
    QValidator* validator =
        CPropertyManager::FindPropertyDescriptor(CAppNetworkProxy::kProxyServerPortKey)->GetValidator();
    ASSERT_NE(validator, nullptr);
    QString typed = "65536";
    int position = 0;
    EXPECT_NE(validator->validate(typed, position), QValidator::Acceptable);
    typed = "65535";
    EXPECT_EQ(validator->validate(typed, position), QValidator::Acceptable);
}

TEST_F(AppNetworkProxy, ThePasswordIsKeptForTheUserOnlyAndReadBackOnTheNextStart)
{
    proxy->SetStringProperty(CAppNetworkProxy::kProxyServerPasswordKey, "s3cret", CPropertyManager::kNotifyAlways);
    const QString path = proxy->CredentialsFilePath();
    ASSERT_TRUE(path.startsWith(fixture.folder.path() + "/user/"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret"));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // The preferences file, written to the shared folder, holds no trace of it.
    ASSERT_TRUE(fixture.configuration->SaveSettings(QString()));
    bool sharedHasIt = false;
    const QDir shared(fixture.folder.path() + "/shared/");
    for (const QString& name : shared.entryList(QDir::Files)) {
        QFile settings(shared.filePath(name));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QByteArray content = settings.readAll();
        sharedHasIt = sharedHasIt || content.contains("ProxyServerPassword") || content.contains("s3cret");
    }
    EXPECT_FALSE(sharedHasIt);

    // A new run reads it back when the object joins the tree.
    fixture.root->DeleteChild(proxy, false, false);
    auto* again = new CAppNetworkProxy(QStringLiteral("Application Network Proxy"), QString());
    ASSERT_NE(fixture.root->AddChild(again), nullptr);
    EXPECT_EQ(again->GetStringProperty(CAppNetworkProxy::kProxyServerPasswordKey), "s3cret");
    EXPECT_EQ(QNetworkProxy::applicationProxy().password(), "s3cret");

    // Clearing it removes the file.
    again->SetStringProperty(CAppNetworkProxy::kProxyServerPasswordKey, QString(), CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
