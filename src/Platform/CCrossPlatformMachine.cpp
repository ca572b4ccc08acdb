// The machine description of CCrossPlatform.

#include "Platform/CCrossPlatform.h"

#include <QtCore/QDir>
#include <QtCore/QStorageInfo>
#include <QtCore/QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

QString CCrossPlatform::DescribeProcessor(int architecture, int level, int revision)
{
    const int high = (revision >> 8) & 0xff;
    const int low = revision & 0xff;
    switch (architecture) {
    case 0:
        return QStringLiteral("Intel, Level:  %1; Model:  %2; Stepping:  %3").arg(level).arg(high).arg(low);
    case 1:
        return QStringLiteral("MIPS R4000 Rev. %1").arg(low);
    case 2:
        if (level == 21064 || level == 21066 || level == 21164)
            return QStringLiteral("Alpha %1 Model:  %2; Pass  %3").arg(level).arg(high).arg(low);
        return QString();
    case 3: {
        const char* model = nullptr;
        switch (level) {
        case 1: model = "601"; break;
        case 3: model = "603"; break;
        case 4: model = "604"; break;
        case 6: model = "603+"; break;
        case 9: model = "604+"; break;
        case 20: model = "620"; break;
        default: return QString();
        }
        return QStringLiteral("PPC PPC %1 %2.%3").arg(QLatin1String(model)).arg(high).arg(low);
    }
    case 6:
    case 9:
    case 10:
        return QStringLiteral("64 Bit");
    default:
        return QStringLiteral("Unknown");
    }
}

QString CCrossPlatform::GetProcessorDescription()
{
    // The architecture codes Windows reports for the architectures Qt names.
    const QString architecture = QSysInfo::currentCpuArchitecture();
    int code = -1;
    if (architecture == QLatin1String("x86_64"))
        code = 9;
    else if (architecture == QLatin1String("ia64"))
        code = 6;
    return DescribeProcessor(code, 0, 0);
}

QString CCrossPlatform::GetOperatingSystemDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" running on ") + QSysInfo::currentCpuArchitecture();
}

QString CCrossPlatform::GetFreeDiskSpaceMB()
{
    const QStorageInfo storage(QDir::currentPath());
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    return QString::number(available > 0 ? available >> 20 : 0);
}

QString CCrossPlatform::PickIPAddress(const QList<InterfaceAddress>& addresses)
{
    QString picked;
    for (const InterfaceAddress& address : addresses) {
        // Any-address (0.0.0.0), broadcast and loopback (127/8) are no address of the machine.
        const quint32 v = address.value;
        if (!address.ipv4 || v == 0 || v == 0xffffffffu || (v >> 24) == 127)
            continue;
        picked = QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
    }
    return picked;
}

QString CCrossPlatform::GetIPAddress()
{
    QList<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP))
            continue;
        InterfaceAddress address;
        if (entry->ifa_addr->sa_family == AF_INET) {
            address.ipv4 = true;
            address.value = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        } else if (entry->ifa_addr->sa_family != AF_INET6) {
            continue;  // link-layer entries are no network address
        }
        addresses.append(address);
    }
    freeifaddrs(list);
    return PickIPAddress(addresses);
}
