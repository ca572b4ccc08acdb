// The instance counting of CCrossPlatform: one counter per instance file for the process.

#include "Platform/CCrossPlatform.h"

#include "Platform/CInstanceCounter.h"

#include <QtCore/QDir>
#include <QtCore/QHash>

#include <atomic>
#include <memory>

namespace {

std::atomic<CCrossPlatform::InstanceFileLocation>& InstanceFileLocationSlot()
{
    static std::atomic<CCrossPlatform::InstanceFileLocation> slot{nullptr};
    return slot;
}

// The counters of this process by instance-file path; destroyed at process exit.
QHash<QString, std::shared_ptr<CInstanceCounter>>& instanceFiles()
{
    static QHash<QString, std::shared_ptr<CInstanceCounter>> files;
    return files;
}

std::shared_ptr<CInstanceCounter> GetInstanceFile(const QString& name)
{
    const QString path = CCrossPlatform::InstanceFilePath(name);
    std::shared_ptr<CInstanceCounter>& counter = instanceFiles()[path];
    if (!counter)
        counter = std::make_shared<CInstanceCounter>(path);
    return counter;
}

void ForgetInstanceFile(const QString& name) { instanceFiles().remove(CCrossPlatform::InstanceFilePath(name)); }

}  // namespace

QString CCrossPlatform::InstanceFilePath(const QString& name)
{
    const InstanceFileLocation location = InstanceFileLocationSlot().load();
    return location ? location(name) : QString();
}

void CCrossPlatform::SetInstanceFileLocation(InstanceFileLocation location) { InstanceFileLocationSlot().store(location); }

int CCrossPlatform::AddInstance(const QString& name) { return GetInstanceFile(name)->Add(); }

int CCrossPlatform::NumberOfInstances(const QString& name) { return GetInstanceFile(name)->Number(); }

int CCrossPlatform::ReleaseInstance(const QString& name)
{
    const int result = GetInstanceFile(name)->Release();
    if (result <= 0)
        ForgetInstanceFile(name);
    return result;
}
