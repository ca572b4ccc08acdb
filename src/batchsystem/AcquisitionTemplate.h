#pragma once
// Acquisition templates of the mass cytometer: the XML file (".tem") the instrument acquires
// with, and the copy of it that newer instrument software embeds in the FCS files it writes.
//
// WriteAcquisitionTemplate rewrites a template for a method: every channel ("MassChannels") whose
// "Label" is one of the method's labels and whose Element + Mass + "Di" names the paired channel
// (letter case ignored there, never in the label) gets "ReadOnly" set to "true"; the template's
// name ("Params"/"TemplateName") becomes the new file's name without ".tem", and the custom field
// ("CustomField"/"CustomFieldValue") the caller's value.  Only the first child element of a name
// is used at each place; an empty element stays empty.  Everything else passes through unchanged.
// The new file replaces an existing one only once it is written completely.
//
// The document is built, and written back, by recursion over its elements, so a template nested
// deeper than kMaxTemplateNesting is refused before any of it is built: ScanAcquisitionTemplate
// reads the file once as a stream, counting the depth, and stops at the first element past the
// limit (a template nested a million deep is refused after reading its first few hundred tags).
//
// InspectCytometerVersion recovers the embedded template: instrument software 6.7.1015 and later
// puts the first and the last byte offset of it in the HEADER, bytes 98 to 117 and 118 to 137,
// as decimal numbers of 20 characters.  The range is trusted only when it lies inside the file
// and is at most kMaxEmbeddedTemplateBytes long, so a damaged or crafted file cannot make it read
// past its end or allocate without bound.
//
// Plain functions without state or widgets; neither shows a message nor writes to the log: a
// refusal is a code of the error table, which the caller shows.

#include "ErrorHandling/CErrorCodes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QIODevice;

// The largest embedded template read; real ones are a few hundred kilobytes.
inline constexpr qint64 kMaxEmbeddedTemplateBytes = 16 * 1024 * 1024;
// The deepest nesting of elements a template may have, the root being level 1; real ones are three
// levels deep.
inline constexpr int kMaxTemplateNesting = 256;

// What a scan of a template found, and where it stopped.
struct TemplateScan
{
    CErrorCodes::ERROR_CODE code = CErrorCodes::NoError;
    qint64 line = 0;    // the line where the scan stopped (0 for NoError)
    qint64 column = 0;  // the column there
    QString writeFailure;  // CannotBeWritten: the new file and the system's cause, in one sentence
};

// Reads the device from its place to the end as an XML stream, building nothing.  NoError when it
// is well-formed and no element lies deeper than kMaxTemplateNesting; TemplateNestedTooDeeply at
// the first element past the limit (the scan stops there); TemplateNotWellFormed for a device
// that is no well-formed XML.  Time is linear in the bytes read; memory stays bounded by the limit.
TemplateScan ScanAcquisitionTemplate(QIODevice* device);

// channelNames and labels run in parallel (entry k of each belongs to one measurement: its short
// name such as Y89Di and its long name).  Reads sourceFolder + sourceFileName and writes
// destinationFolder + newFileName (the folders end with a separator).  False, with no file read
// or written, when either list is empty or starts with an empty entry; false when the source is
// missing, unreadable, no well-formed XML or nested too deeply, or the new file cannot be written
// (an existing file of that name is then left as it was).  refusal, when given, receives what the
// error table calls the failure (NoError on success and for the empty lists): FileDoesntExist,
// CannotBeOpened, TemplateNotWellFormed, TemplateNestedTooDeeply (with the line of the element
// past the limit) or CannotBeWritten (with the file and the cause in writeFailure).
bool WriteAcquisitionTemplate(const QString& customValue, const QStringList& channelNames, const QStringList& labels,
                              const QString& sourceFileName, const QString& sourceFolder, const QString& newFileName,
                              const QString& destinationFolder, TemplateScan* refusal = nullptr);

// The software version in a "$CYT" value ("Helios 6.7.1015"): the whole number just before its
// first "." and the two numbers after, each 0 when it is no number.  False when the text has no
// "." or fewer than three parts.
bool ParseCytometerVersion(const QString& cytometer, int& major, int& minor, int& patch);

// cytometer is the data set's "$CYT" keyword (empty when absent), device the file it was read
// from (null when none).  True, with the bytes from the first to the last HEADER offset (both
// included) in embedded, when the version is 6.7.1015 or later, 0 < first < last < the file's
// size and the range is at most kMaxEmbeddedTemplateBytes long.  A device that was closed is
// opened read-only for the call and closed again on every way out; an open one keeps its place.
bool InspectCytometerVersion(const QString& cytometer, QIODevice* device, QByteArray& embedded);
