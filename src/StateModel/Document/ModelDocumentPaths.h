#pragma once
// Where model documents and templates go, and how the words of the document commands read.
//
// A model document lies in the folder "Fitted Models" of the current method, a template in
// "Model Templates", and every saved template gets a copy in the template folder's "History".
// Without a current method the user's documents folder of the program takes the place of the
// method's sub-folder (and templates get no history copy).  Folders end in "/" before a file
// name is appended; comparisons with the extension ignore letter case.
//
// An optional word argument ("SHOW", "REPLACE", "UPDATE", "UPDATEPATH") counts when its text,
// upper-cased and trimmed, equals the word exactly; any other text (such as "NoShow") is the
// negative, and an absent argument means the command's default.  Plain functions, free of the
// object tree.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace zv::modeldoc {

inline constexpr const char* kFittedModelsFolder = "Fitted Models";
inline constexpr const char* kModelTemplatesFolder = "Model Templates";
inline constexpr const char* kHistoryFolder = "History";
inline constexpr const char* kDefaultModelName = "Model.zv";
inline constexpr const char* kDefaultTemplateName = "TemplateModel.zv";

// The sub-folder of the method folder, ending in "/"; the user's documents folder of the program
// when methodFolder is empty.
QString DocumentFolder(const QString& methodFolder, const QString& subFolder);
// The template history folder of the method, ending in "/"; empty without a method.
QString HistoryFolder(const QString& methodFolder);
// The name with "." + extension appended unless it already ends so (letter case ignored).
QString WithExtension(const QString& name, const QString& extension);
// The default file name of a model document: the trimmed specimen name, else the opened document
// name, else "Model.zv"; the extension appended when the name lacks it.
QString DefaultModelName(const QString& specimenName, const QString& openedName, const QString& extension);
// The file name part of a path (with its extension, without folder).
QString FileNamePart(const QString& path);
// The path relative to the method folder, with "/" separators; empty when the path lies outside
// it or there is no method folder.
QString PathInsideFolder(const QString& path, const QString& folder);

// Whether the argument is present (not null) and, upper-cased and trimmed, equals the word.
bool IsWord(const QVariant* argument, const char* word);
// Whether the argument is present and not null.
bool IsPresent(const QVariant* argument);
// Whether the argument is present and not empty after trimming.
bool IsNonEmpty(const QVariant* argument);

}  // namespace zv::modeldoc
