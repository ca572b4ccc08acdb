// Registrations run from static initialisers in each source file.  If the build ever let the
// linker drop an object file that nothing references, its classes would silently vanish from the
// registry; these tests create, by identifier alone, one class from every source folder that
// registers classes, and check every factory in the registry.

#include "SmartSystem/CIdentificationSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FolderClass
{
    const char* folder;
    const char* className;
};

// One registered class per source folder.  Add a row when a folder gets its first class.
const FolderClass kFolderClasses[] = {
    {"ActionSystem", "CCommandProcessor"},
    {"Analysis", "CSmartMinimization"},
    {"SmartSystem", "CDataTransfer"},
    {"Graphics", "CSmartTransform"},
    {"Analysis", "CHistogramAnalyses"},
    {"Information", "CInfoSection"},
    {"ErrorHandling", "CAllErrors"},
    {"filesystem", "CFCSKeywords"},
    {"Data", "CData"},
    {"Configuration", "CConfiguration"},
    {"App", "CAppNetworkProxy"},
    {"WidgetComponents", "CSmartMainWindow"},
    {"InformationSystem", "CInfoEquationManager"},
    {"Help", "CHelpEditor"},
};

TEST(Registration, OneClassFromEverySourceFolderIsCreatedByIdentifier)
{
    for (const FolderClass& row : kFolderClasses) {
        SCOPED_TRACE(row.folder);
        const qint32 id = CIdentificationSystem::NameToId(QString::fromLatin1(row.className));
        std::unique_ptr<CIdentificationSystem> object(CIdentificationSystem::CreateObject(id));
        ASSERT_NE(object, nullptr) << row.className << " is not in the class registry";
        EXPECT_EQ(object->GetClassID(), id);
        EXPECT_EQ(object->GetClassName(), QString::fromLatin1(row.className));
    }
}

TEST(Registration, EveryFactoryMakesAnObjectOfItsOwnClass)
{
    const QList<qint32> ids = CIdentificationSystem::RegisteredClassIds();
    ASSERT_FALSE(ids.isEmpty());
    for (qint32 id : ids) {
        const CClassEntry* entry = CIdentificationSystem::FindClassEntry(id);
        ASSERT_NE(entry, nullptr);
        if (!entry->factory)
            continue;  // abstract bases register without a factory
        SCOPED_TRACE(entry->className.toStdString());
        EXPECT_EQ(id, CIdentificationSystem::NameToId(entry->className));
        std::unique_ptr<CIdentificationSystem> object(entry->factory());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), id);
        std::unique_ptr<CIdentificationSystem> again(object->CreateNew());
        EXPECT_EQ(again->GetClassID(), id);
    }
}

}  // namespace
