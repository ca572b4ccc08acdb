#pragma once
// A special-folders provider for tests: every location is a plain text the test sets, normally a
// folder inside a QTemporaryDir.  The guard installs it and puts the previous provider back.

#include "Platform/CSpecialFolders.h"

#include <memory>
#include <utility>

class CFakeSpecialFolders : public CSpecialFolders
{
public:
    QString applicationFilePath;
    QString userDocuments;
    QString userData;
    QString userProgramData;
    QString desktop;
    QString sharedData;

    QString ApplicationFilePath() const override { return applicationFilePath; }
    QString UserDocuments() const override { return userDocuments; }
    QString UserData() const override { return userData; }
    QString UserProgramData() const override { return userProgramData; }
    QString Desktop() const override { return desktop; }
    QString SharedData() const override { return sharedData; }

    // All locations in sub-folders of root, named after what they stand for.
    static std::unique_ptr<CFakeSpecialFolders> Below(const QString& root)
    {
        auto folders = std::make_unique<CFakeSpecialFolders>();
        folders->applicationFilePath = root + QStringLiteral("/bin/zorvane");
        folders->userDocuments = root + QStringLiteral("/Documents");
        folders->userData = root + QStringLiteral("/config");
        folders->userProgramData = root + QStringLiteral("/data/Zorvane");
        folders->desktop = root + QStringLiteral("/Desktop");
        folders->sharedData = root + QStringLiteral("/shared");
        return folders;
    }
};

class CSpecialFoldersGuard
{
public:
    explicit CSpecialFoldersGuard(std::unique_ptr<CFakeSpecialFolders> folders) : m_fake(folders.get())
    {
        m_previous = CSpecialFolders::Install(std::move(folders));
    }
    ~CSpecialFoldersGuard() { CSpecialFolders::Install(std::move(m_previous)); }
    CSpecialFoldersGuard(const CSpecialFoldersGuard&) = delete;
    CSpecialFoldersGuard& operator=(const CSpecialFoldersGuard&) = delete;

    CFakeSpecialFolders& fake() { return *m_fake; }

private:
    CFakeSpecialFolders* m_fake;
    std::unique_ptr<CSpecialFolders> m_previous;
};
