#pragma once
// Saves an object through the archive and reads it into another, in either form: BINARY through a
// memory archive, XML through a file in a temporary folder.

#include "SmartSystem/ArchiveTestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace archivetest {

inline const char* FormatName(int format)
{
    return format == CArchive::kXml ? "XML" : "BINARY";
}

// The error code of the read (0 when it went through); damage, when given, changes the stored
// bytes before they are read.  A failed save fails the calling test.
inline int RoundTrip(CDumbObject* from, CDumbObject* into, int format,
                     const std::function<void(QByteArray&)>& damage = {})
{
    if (format != CArchive::kXml) {
        QByteArray bytes = SaveBytes(from);
        EXPECT_FALSE(bytes.isEmpty());
        if (damage)
            damage(bytes);
        return LoadBytes(into, bytes);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("object.xml"));
    EXPECT_EQ(SaveFile(from, path, format), 0);
    if (damage) {
        QByteArray bytes = ReadAll(path);
        damage(bytes);
        EXPECT_TRUE(WriteAll(path, bytes));
    }
    return LoadFile(into, path, format);
}

inline constexpr int kBothFormats[] = {CArchive::kBinary, CArchive::kXml};

}  // namespace archivetest
