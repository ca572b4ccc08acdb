#pragma once
// The active archive set aside for a while: while one of these lives no archive is active (work
// runs as it runs outside an archive, and another archive may begin and end), and the archive set
// aside, with its indent and the version read, is active again when it goes.  For work between two
// steps of an archive that must not see it.  GUI thread only, as the archive is.

#include <QtCore/QtGlobal>

class CArchive;

class CArchiveSetAside
{
public:
    CArchiveSetAside();
    ~CArchiveSetAside();
    CArchiveSetAside(const CArchiveSetAside&) = delete;
    CArchiveSetAside& operator=(const CArchiveSetAside&) = delete;

private:
    CArchive* m_archive;
    int m_indentLevel;
    qint16 m_fileVersionRead;
};
