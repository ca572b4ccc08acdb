#pragma once
// A method manager over a library of its own: a temporary folder holding "Project Library/",
// where MakeMethod makes method folders.

#include "StateModel/Methods/ZV_MethodManager.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace methodtest {

class MethodLibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        library = root.path() + QStringLiteral("/Project Library/");
        ASSERT_TRUE(QDir().mkpath(library));
        manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    }
    QString MakeMethod(const QString& name)
    {
        const QString path = library + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QTemporaryDir root;
    QString library;
    CZV_MethodManager manager{QStringLiteral("Project Manager"), QStringLiteral("Project management system")};
};

}  // namespace methodtest
