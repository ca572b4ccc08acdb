#pragma once
// A test tree with the preferences tree: a root that answers the requests for the application
// information (settings folders in a temporary folder) and for the configuration, and the
// configuration "Configuration" as its child.  Registering a preference replaces the registered
// default of its key; the fixture puts back the defaults of the keys it is given.

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace preftest {

inline constexpr qint64 kAppInfoRequest = treetest::kApplicationRequestBase + 7;
inline constexpr qint64 kConfigurationRequest = zv::CommandBaseOf(zv::ClassIdOf("CBrilliantObject")) + 0;

class CPreferencesFixture
{
public:
    explicit CPreferencesFixture(std::initializer_list<qint32> keys)
    {
        for (const qint32 key : keys) {
            if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                m_defaults.emplace_back(key, descriptor->defaultValue);
        }
        info->SetArg(CAppInfo::kAppSettingsPath, folder.path() + QStringLiteral("/user/"));
        info->SetArg(CAppInfo::kAppSharedSettingsPath, folder.path() + QStringLiteral("/shared/"));
        root->answers.insert(kAppInfoRequest, qulonglong(reinterpret_cast<quintptr>(info.get())));
        configuration = new CConfiguration;
        root->AddChild(configuration);
        root->answers.insert(kConfigurationRequest, qulonglong(reinterpret_cast<quintptr>(configuration)));
    }
    ~CPreferencesFixture()
    {
        root.reset();
        for (const auto& [key, value] : m_defaults) {
            if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                descriptor->defaultValue = value;
        }
    }
    CPreferencesFixture(const CPreferencesFixture&) = delete;
    CPreferencesFixture& operator=(const CPreferencesFixture&) = delete;

    CConfigurationSection* Section(const QString& name) const
    {
        return dynamic_cast<CConfigurationSection*>(configuration->GetChild(name));
    }

    QTemporaryDir folder;
    std::unique_ptr<CAppInfo> info = std::make_unique<CAppInfo>();
    std::unique_ptr<treetest::CTestRoot> root = std::make_unique<treetest::CTestRoot>();
    CConfiguration* configuration = nullptr;

private:
    std::vector<std::pair<qint32, QVariant>> m_defaults;
};

}  // namespace preftest
