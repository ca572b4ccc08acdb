#include "PropertySystem/ChildListFixture.h"

#include "Utilities/CDoubleValidator.h"

namespace childtest {

namespace {

constexpr qint64 kApplicationRequestBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
constexpr qint64 kStatusBarRequest = kApplicationRequestBase + 0;
constexpr qint64 kAppInfoRequest = kApplicationRequestBase + 7;

}  // namespace

void RegisterKeys()
{
    static const bool done = [] {
        const auto reg = [](const char* name, qint32 code, const QVariant& value, const char* caption) {
            const qint32 id = CPropertyManager::RegisterPropertyKey(QString::fromLatin1(name), code, value);
            CPropertyManager::FindPropertyDescriptor(id)->alias = QString::fromLatin1(caption);
        };
        reg("ChildTestLabel", PropertyType::Text, QString(), "Label");
        reg("ChildTestCount", PropertyType::Integer, 0, "Count");
        reg("ChildTestLevel", PropertyType::Real, 0.0, "Level");
        reg("ChildTestShown", PropertyType::Switch, true, "Shown");
        CPropertyManager::FindPropertyDescriptor(kLevel)->SetValidator(new CDoubleValidator(0.0, 1.0, 2));
        for (const qint32 key : {kLabel, kCount, kLevel, kShown})
            CPropertyManager::FindPropertyDescriptor(key)->notifyChanges = true;
        return true;
    }();
    Q_UNUSED(done);
}

CTestTreeRoot::CTestTreeRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Test root"))
{
    SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
    info->SetArg(CAppInfo::kAppSettingsPath, folder.path() + QStringLiteral("/user/"));
    info->SetArg(CAppInfo::kAppSharedSettingsPath, folder.path() + QStringLiteral("/user/"));
    AttachToTree(this, &processor);
    CDumbObject::ResetWellKnownObjects();
}

CTestTreeRoot::~CTestTreeRoot()
{
    AttachToTree(nullptr, nullptr);
    CDumbObject::ResetWellKnownObjects();
}

bool CTestTreeRoot::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && (id == kAppInfoRequest || id == kStatusBarRequest)) {
        const void* answer = id == kAppInfoRequest ? static_cast<const void*>(info.get()) : &statusBar;
        packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(answer)));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

bool CTestTreeRoot::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    const QVariant* row = packet ? packet->GetArg(QStringLiteral("SelectedRow")) : nullptr;
    const QVariant* rowCol = packet ? packet->GetArg(QStringLiteral("RowCol")) : nullptr;
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (row || rowCol || key) {
        messages.push_back({id, row ? row->toInt() : -100, rowCol ? rowCol->toInt() : -100});
        return answerContextMenu;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

void ChildListFixture::SetUp()
{
    RegisterKeys();
    root = std::make_unique<CTestTreeRoot>();
    collection = new CTestCollection;
    root->AddChild(collection);
}

void ChildListFixture::TearDown()
{
    root.reset();
}

CDumbObject* ChildListFixture::AddChild(const QString& name, const QString& label, int count, CSmartObject* parent)
{
    auto* child = new CDumbObject(name, QString());
    child->SetStringProperty(kLabel, label, CPropertyManager::kSilent);
    child->SetIntProperty(kCount, count, CPropertyManager::kSilent);
    child->SetDoubleProperty(kLevel, count / 10.0, CPropertyManager::kSilent);
    (parent ? parent : collection)->AddChild(child);
    return child;
}

void ChildListFixture::ShowColumns()
{
    collection->ClearShownProperties();
    collection->AddShownProperty(kLabel, 1, 1, QString());
    collection->AddShownProperty(kCount, 0, 1, QStringLiteral("N"));
    collection->AddShownProperty(kLevel, 1, 0, QString());
}

QStringList ChildListFixture::ChildNames(const CSmartObject* parent) const
{
    QStringList names;
    for (const CDumbObject* child : (parent ? parent : collection)->GetChildren())
        names.append(child->GetStringProperty(CDumbObject::kNameKey));
    return names;
}

}  // namespace childtest
