#pragma once
// The platform helpers of the application framework, as static functions.
//
// Accounts and credentials: the logged-on user's name in its plain and qualified forms, the
// machine's host name, the user's groups, whether an account or group name exists, and the
// password prompt that confirms the identity of the logged-on user.  They build their answers
// from the installed account provider (CAccountSystem), so tests run them against a made-up user.
//
// The password prompt is a dialog of our own (the user's name fixed, the password hidden) run
// through the prompt service, so a test or a headless run answers it by script; the dialogs
// layer enters it (SetPasswordPrompt), and without it the check is cancelled.  The password is
// checked for the logged-on account whatever the dialog shows; it is never logged, and every
// buffer that held it is wiped before it is freed.
//
// Machine description: processor, operating system, free disk space and network address, for the
// system report and the crash report.
//
// Instance counting: how many copies of the program run for the same user.  The count is a
// decimal number in a small file per instance name ("<user data>/.inst/<name>.txt"); an exclusive
// lock (flock) of a lock file beside it makes each read-modify-write atomic between processes, and
// every running instance holds the count file open with a shared lock for its whole life.
// Where Windows refuses to delete a file another process holds open, this layer tests the same
// thing: the own lock is dropped and an exclusive lock is tried without waiting; only when it is
// granted (no other holder) is the file deleted.  The kernel drops the locks of a process that
// dies, even by SIGKILL, so a count left too high by crashed instances is recognised once the
// last holder is gone, and a process killed inside an operation never blocks the next start.
// Instance names are made file names ('_' for characters a file name may not hold).  Every
// failure answers -1 and is logged; nothing is shown.
//
// GUI thread only.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>


class CCrossPlatform
{
public:
    // Which groups GetUserGroups lists.
    enum GroupScope : int { kGlobalGroups = 0, kLocalGroups = 1, kAllGroups = 2 };

    CCrossPlatform() = delete;

    // --- Accounts and credentials ---------------------------------------------------------------

    // The logged-on user's login name; empty when the system gives none.
    static QString GetUserName();
    // The machine's host name; empty when it cannot be had.
    static QString GetHostName();
    // "<domain or host>\<user>"; empty when either part is unknown.
    static QString GetQualifiedUserName();
    // The qualified name before its first backslash; the whole qualified name when it has no
    // backslash or starts with one; empty when the qualified name is.
    static QString GetUserDnsDomain();
    // Appends the user's group names to the list (which is not cleared): the domain groups for
    // kGlobalGroups, the local groups for kLocalGroups, both (domain groups first) for kAllGroups.
    // Returns how many names were appended; a query that fails appends nothing.
    static int GetUserGroups(QStringList& list, int which);
    // True when the name is known as an account or a group.
    static bool AccountExists(const QString& name);
    // Asks for the logged-on user's password, with the caption applicationName followed by
    // " User Authentication", until it is verified (true) or the user cancels (false).  A wrong
    // password asks again.
    static bool ValidateCredentials(const QString& applicationName);
    // Asks for the password with the caption, the message and the user's name shown; true with
    // the UTF-8 password in password when confirmed, false when cancelled.  The caller wipes it.
    using PasswordPrompt = bool (*)(const QString& caption, const QString& message, const QString& userName,
                                    QByteArray& password);
    // Entered once at start-up, from a static initialiser of the dialogs layer; null cancels.
    static void SetPasswordPrompt(PasswordPrompt prompt);

    // --- Machine description --------------------------------------------------------------------

    // The processor as a text, from the architecture code, the level and the revision that Windows
    // reports: "64 Bit" for the 64-bit codes (6, 9, 10), "Intel, Level:  ..." for x86 and the
    // texts of the older architectures; "Unknown" for any other code.
    static QString DescribeProcessor(int architecture, int level, int revision);
    // This machine's processor ("64 Bit" on x86-64, "Unknown" where the architecture has no text).
    static QString GetProcessorDescription();
    // "<operating system> running on <processor architecture>".
    static QString GetOperatingSystemDescription();
    // Megabytes the user may still write on the drive of the current folder, in decimal; "0" when
    // unknown.
    static QString GetFreeDiskSpaceMB();
    // The last IPv4 address of the interfaces that are up, loopback, null, broadcast and
    // any-addresses left out; empty when none is left.
    static QString GetIPAddress();
    // One address of an interface that is up: IPv4 (the address in host byte order) or another
    // family.
    struct InterfaceAddress
    {
        bool ipv4 = false;
        quint32 value = 0;
    };
    // The choice of GetIPAddress over the addresses in the order the system lists them.
    static QString PickIPAddress(const QList<InterfaceAddress>& addresses);

    // --- Instance counting ----------------------------------------------------------------------

    // Counts this process in: the new count (1 for the only instance), -1 on any failure.  A file
    // left behind by instances that are gone is deleted first, so counting starts again from 0.
    static int AddInstance(const QString& name);
    // The count in the file, for a process that counted itself in; -1 otherwise or on failure.
    static int NumberOfInstances(const QString& name);
    // Counts this process out: the count left (0 when the file was deleted), -1 on failure.
    static int ReleaseInstance(const QString& name);
    // The instance file of the name; its folder is created.  The location is the file layer's
    // (Utilities/InstanceFileLocation.cpp enters it at start-up); without it the path is empty
    // and counting fails.
    static QString InstanceFilePath(const QString& name);
    using InstanceFileLocation = QString (*)(const QString& name);
    static void SetInstanceFileLocation(InstanceFileLocation location);
};
