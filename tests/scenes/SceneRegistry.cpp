#include "SceneRegistry.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace zvscenes {
namespace {

// Function-local so that the registrars of every scene file may run before or after this file's
// own statics.
std::vector<SceneEntry>& Entries()
{
    static std::vector<SceneEntry> entries;
    return entries;
}

QStringList& Duplicates()
{
    static QStringList names;
    return names;
}

}  // namespace

bool RegisterScene(SceneEntry entry)
{
    auto& entries = Entries();
    const bool taken = std::any_of(entries.begin(), entries.end(),
                                   [&](const SceneEntry& e) { return e.name == entry.name; });
    if (taken) {
        Duplicates().append(entry.name);
        return false;
    }
    entries.push_back(std::move(entry));
    return true;
}

std::vector<SceneEntry> AllScenes()
{
    std::vector<SceneEntry> sorted = Entries();
    std::sort(sorted.begin(), sorted.end(),
              [](const SceneEntry& a, const SceneEntry& b) { return a.name < b.name; });
    return sorted;
}

QStringList DuplicateSceneNames()
{
    return Duplicates();
}

}  // namespace zvscenes
