#include "WidgetComponents/CPCFile.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

namespace {

const char* const kContext = "CPCFile";

CDriveInfo::NetResource ContainerNamed(const QString& remoteName, int displayType)
{
    CDriveInfo::NetResource resource;
    resource.remoteName = remoteName;
    resource.displayType = displayType;
    resource.container = true;
    return resource;
}

}  // namespace

bool CPCFile::Descends(int wantedType, int containerType)
{
    switch (wantedType) {
    case kDomain:
        return containerType == kNetwork || containerType == kRoot;
    case kServer:
        return containerType == kNetwork || containerType == kRoot || containerType == kDomain;
    case kShare:
        return containerType == kNetwork || containerType == kRoot || containerType == kDomain
               || containerType == kServer;
    case kNetwork:
        return containerType == kRoot;
    default:
        return true;
    }
}

QString CPCFile::ProviderErrorText(const QString& providerName, const QString& errorText)
{
    if (providerName.isEmpty() && errorText.isEmpty())
        return QCoreApplication::translate(kContext, "Error enumerating the network.  ");
    return QCoreApplication::translate(kContext, "%1 reports an error: %2.  ").arg(providerName, errorText);
}

bool CPCFile::EnumerateNetwork(const CDriveInfo::NetResource* start, int wantedType, QStringList& list)
{
    const CDriveInfo::NetListing listing = CDriveInfo::Instance().ListNetworkChildren(start);
    if (!listing.opened) {
        if (listing.providerError)
            CPromptService::Warning(CUtils::GetMainWindow(), QCoreApplication::translate(kContext, "Network Error"),
                                    ProviderErrorText(listing.providerName, listing.errorText));
        return false;
    }
    for (const CDriveInfo::NetResource& entry : listing.children) {
        if (entry.displayType == wantedType)
            list.append(entry.remoteName);
        if (entry.container && Descends(wantedType, entry.displayType))
            EnumerateNetwork(&entry, wantedType, list);
    }
    return true;
}

int CPCFile::EnumerateDomains(QStringList& list)
{
    list.clear();
    EnumerateNetwork(nullptr, kDomain, list);
    return int(list.size());
}

int CPCFile::EnumerateServers(const QString& domain, QStringList& list)
{
    list.clear();
    const CDriveInfo::NetResource start = ContainerNamed(domain, kServer);
    EnumerateNetwork(&start, kServer, list);
    for (QString& name : list)
        name.remove(0, 2);
    return int(list.size());
}

int CPCFile::EnumerateShares(const QString& server, QStringList& list)
{
    list.clear();
    QString path = server;
    if (!path.startsWith(QLatin1String("//")))
        path.prepend(QLatin1String("//"));
    path = QDir::toNativeSeparators(path);
    const CDriveInfo::NetResource start = ContainerNamed(path, kServer);
    EnumerateNetwork(&start, kShare, list);
    // Each share comes as "<server path><separator><share>": keep the share.
    const int cut = int(path.size()) + 1;
    for (QString& name : list)
        name = name.mid(cut);
    return int(list.size());
}
