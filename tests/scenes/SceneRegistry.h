#pragma once
// The scenes of the picture program (zorvane_scenes): named, realistic states of the program's
// windows, pages, graphs and reports, rendered to PNG for a look by eye and checked by a test for
// size and content.  Each group of scenes lives in a file of its own in this folder and enters its
// scenes with the macros below; nothing else needs to know them.
//
// A widget scene builds a top-level widget; the program gives it the scene's size, shows it, lets it
// lay out and paint, and saves it as "<scene>.png".  A file scene writes its own files into the
// folder: "<scene>.png" of the scene's size, or "<scene>.pdf", which scripts/screenshot.sh turns
// into "<scene>-<page>.png".  A scene that changes the application's palette or font need not put
// it back: the program restores both after every scene.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zvscenes {

struct SceneContext
{
    QString folder;  // where the scene's files go (exists)
    QString name;    // the scene's name, the stem of its files
    QSize size;      // the size the scene was entered with
    QString PngPath() const { return folder + QLatin1Char('/') + name + QStringLiteral(".png"); }
    QString PdfPath() const { return folder + QLatin1Char('/') + name + QStringLiteral(".pdf"); }
};

using WidgetSceneFn = std::function<std::unique_ptr<QWidget>(const SceneContext&)>;
// Writes the scene's files; returns an empty text on success, else what went wrong.
using FileSceneFn = std::function<QString(const SceneContext&)>;

struct SceneEntry
{
    QString group;
    QString name;
    QSize size;
    bool writesPdf = false;  // a file scene whose output is a PDF (its pages become PNGs)
    WidgetSceneFn widget;
    FileSceneFn file;
    // A scene that reads the shared FCS corpus: "all" leaves it out, with one line, when the corpus
    // is absent (a bare checkout); named on its own it fails and says why.
    bool needsCorpus = false;
};

// Lets windows just shown lay out and paint (about 300 ms of events).
void SettleWindows();
// Saves the window's picture at path: from the screen with its frame under a real display, from
// the widget itself on the offscreen platform.  Empty on success, else what went wrong.
QString ShootWindow(QWidget* window, const QString& path);

// Runs ask, which shows a modal message box through the real prompt service; the box, as soon as
// it is up, is pictured in the middle of a sheet of the scene's size (written to the scene's PNG)
// and closed with its button of the text close.  Empty on success, else what went wrong.
QString ShootModalBoxOnSheet(const SceneContext& scene, const std::function<void()>& ask, const QString& close);

// Enters a scene; a name entered twice is refused (false) and reported when the program starts.
bool RegisterScene(SceneEntry entry);
// Every scene entered, in the order of their names.
std::vector<SceneEntry> AllScenes();
// Names entered more than once (a mistake of the scene files).
QStringList DuplicateSceneNames();

}  // namespace zvscenes

#define ZV_SCENE_CONCAT_(a, b) a##b
#define ZV_SCENE_CONCAT(a, b) ZV_SCENE_CONCAT_(a, b)

// ZV_WIDGET_SCENE("group", "scene-name", width, height) { ...; return widget; }
// The body receives `const zvscenes::SceneContext& scene` and returns std::unique_ptr<QWidget>.
#define ZV_WIDGET_SCENE(group, name, width, height)                                                       \
    static std::unique_ptr<QWidget> ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)(const zvscenes::SceneContext&); \
    static const bool ZV_SCENE_CONCAT(zvSceneReg_, __LINE__) = zvscenes::RegisterScene(                   \
        {QStringLiteral(group), QStringLiteral(name), QSize(width, height), false,                        \
         &ZV_SCENE_CONCAT(zvSceneFn_, __LINE__), {}});                                                    \
    static std::unique_ptr<QWidget> ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)(                                \
        [[maybe_unused]] const zvscenes::SceneContext& scene)

// ZV_FILE_SCENE("group", "scene-name", width, height) { ...write scene.PngPath()...; return {}; }
// The body receives `const zvscenes::SceneContext& scene` and returns QString (empty on success).
#define ZV_FILE_SCENE(group, name, width, height)                                                         \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)(const zvscenes::SceneContext&);                  \
    static const bool ZV_SCENE_CONCAT(zvSceneReg_, __LINE__) = zvscenes::RegisterScene(                   \
        {QStringLiteral(group), QStringLiteral(name), QSize(width, height), false, {},                    \
         &ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)});                                                        \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)([[maybe_unused]] const zvscenes::SceneContext& scene)

// ZV_CORPUS_FILE_SCENE("group", "scene-name", width, height): a file scene that reads the FCS corpus.
#define ZV_CORPUS_FILE_SCENE(group, name, width, height)                                                  \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)(const zvscenes::SceneContext&);                  \
    static const bool ZV_SCENE_CONCAT(zvSceneReg_, __LINE__) = zvscenes::RegisterScene(                   \
        {QStringLiteral(group), QStringLiteral(name), QSize(width, height), false, {},                    \
         &ZV_SCENE_CONCAT(zvSceneFn_, __LINE__), true});                                                  \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)([[maybe_unused]] const zvscenes::SceneContext& scene)

// ZV_PDF_SCENE("group", "scene-name", width, height): a file scene that writes scene.PdfPath();
// width and height are the expected size of one page at 80 dpi.
#define ZV_PDF_SCENE(group, name, width, height)                                                          \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)(const zvscenes::SceneContext&);                  \
    static const bool ZV_SCENE_CONCAT(zvSceneReg_, __LINE__) = zvscenes::RegisterScene(                   \
        {QStringLiteral(group), QStringLiteral(name), QSize(width, height), true, {},                     \
         &ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)});                                                        \
    static QString ZV_SCENE_CONCAT(zvSceneFn_, __LINE__)([[maybe_unused]] const zvscenes::SceneContext& scene)
