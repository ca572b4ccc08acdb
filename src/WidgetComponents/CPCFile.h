#pragma once
// The browsable network's domains, the servers of a domain and the disk shares of a server.
//
// The listing of one resource's children is the platform's (CDriveInfo::ListNetworkChildren);
// this class walks it.  The walk collects the resources of one wanted display type and descends
// only into the containers that can hold it:
//
//     wanted            descends into containers of display type
//     1 domain          6 network, 7 root
//     2 server          6, 7, 1
//     3 share           6, 7, 1, 2
//     6 network         7
//     any other         every container
//
// When a listing cannot be opened because of the network provider, a "Network Error" box (through
// the prompt service) says so; other failures are silent.  What was found before a failure further
// down the walk stays in the list.  GUI thread; the walk blocks until the network answers.

#include "Platform/DriveInfo.h"

#include <QtCore/QStringList>

class CPCFile
{
public:
    enum DisplayType { kDomain = 1, kServer = 2, kShare = 3, kNetwork = 6, kRoot = 7 };

    // Each clears the list first and returns the number of names in it.
    static int EnumerateDomains(QStringList& list);
    // Server names without their leading pair of separators.
    static int EnumerateServers(const QString& domain, QStringList& list);
    // Bare share names; the server may be given with or without a leading "//".
    static int EnumerateShares(const QString& server, QStringList& list);
    // Appends the remote names of the wanted type under start (the whole network when null);
    // false when the listing of start could not be opened.
    static bool EnumerateNetwork(const CDriveInfo::NetResource* start, int wantedType, QStringList& list);

    // Whether the walk for the wanted type descends into a container of this display type.
    static bool Descends(int wantedType, int containerType);
    // The message of the "Network Error" box for a provider error.
    static QString ProviderErrorText(const QString& providerName, const QString& errorText);
};
