#pragma once
// The property change a change packet ("PropID", "PropChanged", "NotifyControl") announces, as the
// canvas objects react to it: values read from an archive or a copy (notify control 4) are not
// reacted to.

#include <QtCore/QtGlobal>

#include <optional>

class CDataTransfer;

namespace zv::canvas {

struct PropertyChange
{
    qint32 key = 0;
    bool changed = false;  // the value in use really changed
    bool read = false;     // the value was read from an archive or a copy
};

// Nothing for no packet, a packet without key, or a value that was read rather than set.
std::optional<PropertyChange> ReadPropertyChange(const CDataTransfer* packet);
// The same, but a value that was read is announced too (marked `read`): for state the object
// keeps outside its properties, which a read value must reach as a set one does.
std::optional<PropertyChange> ReadPropertyChangeOrRead(const CDataTransfer* packet);

}  // namespace zv::canvas
