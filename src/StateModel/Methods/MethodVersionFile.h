#pragma once
// The version file of a method folder: the method's version number and whether it is read-only.
//
// The file is "ProjectVersion.xml" directly in the method folder: an XML declaration (standalone),
// the root "ProjectProperties" with the children "Version" (decimal text) and "Mode" ("ReadOnly"
// or "Writeable").  Reading is lenient: element names and texts are compared in upper case, the
// properties element is found wherever it stands, unknown elements are passed over, and a
// malformed file keeps the values read before the fault (the fault goes to the diagnostic output
// only).  An older plain-text "Version.txt" (version on the first line, "readonly" anywhere in
// the second) is read and replaced by an XML file with its values; it is deleted only once the
// XML file was written (or, when both exist, read), so a failed write loses no read-only mode.  A folder without a version file
// gets one, written with the version the caller gives.  Nothing here shows a message.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace zv::method {

// "Project" + "Version.xml".
QString VersionFileName();

// Reads the version file of the folder into version and readOnly (preset to newFileVersion and
// false), converting "Version.txt" and creating the XML file when missing (with newFileVersion
// and the read-only mode found).  False when a file cannot be opened or created.
bool ReadVersionFile(const QString& folder, qint32 newFileVersion, qint32& version, bool& readOnly);

// Writes the XML version file of the folder; false when it cannot be written.
bool WriteVersionFile(const QString& folder, qint32 version, bool readOnly);

}  // namespace zv::method
