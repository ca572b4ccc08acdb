#pragma once
// The entry a column just made by its group (named, no description) writes into the group's
// children block of the binary form, as a pattern for any name: the bytes between the places where
// the name stands (the class definition, Name and UserName), each place holding the name as the
// stream writes a text (its length in bytes, then UTF-16 big-endian).
//
// A group reads an entry that equals the pattern for its name as a pending column, without making
// an object of it, and writes its pending columns from the pattern; both give the bytes a column
// object would read and write.  The pattern is taken once from what a fresh column writes: a column
// is written under two names, cut where the name stands, and kept only when the two agree and the
// entry, read into a column and written again, gives the same bytes.  Otherwise it is unusable and
// every column is an object, as before.

#include <QtCore/QString>

#include <string>
#include <vector>

class FreshColumnEntry
{
public:
    // The pattern of the process, taken on first use (GUI thread).
    static const FreshColumnEntry& Get();

    bool IsUsable() const { return m_usable; }
    qint32 GetClassId() const { return m_classId; }
    qint16 GetObjectVersion() const { return m_objectVersion; }

    // Whether the bytes begin with the whole entry of a fresh column of a name that is not empty
    // (the name into `name`, the entry's length into `length`); false when they hold anything
    // else or end before the entry does.
    bool Match(const char* data, qint64 size, QString& name, qint64& length) const;
    // Appends the entry of a fresh column of the name (not empty).
    void Append(std::string& bytes, const QString& name) const;
    // The bytes of the entry for the name, as Append gives them.
    QByteArray EntryBytes(const QString& name) const;

private:
    FreshColumnEntry();

    std::vector<std::string> m_pieces;  // the bytes before, between and after the name's places
    qint64 m_fixedBytes = 0;            // the pieces' bytes together
    qint32 m_classId = 0;
    qint16 m_objectVersion = 0;
    bool m_usable = false;
};
