#pragma once
// Writing a file that replaces a user's file.
//
// What is written goes to a temporary file beside the target; Commit replaces the target by it in
// one step, and only when every write succeeded and the whole content reached the disk: the
// device's buffer is flushed and the file synchronised first, so a small file on a full disk
// (whose bytes all wait in the buffer until then) is refused rather than renamed over the target
// short or empty.  A failed write, a failed flush or sync, a failed replacement, Cancel or
// destruction without Commit leave the target as it was and remove the temporary file.  The
// ordinary form is QSaveFile; tests put a factory in its place that makes devices failing at a
// chosen write or at the commit, to check that every save road reports the failure and keeps the
// user's file.
//
// GUI thread only (the factory is process-wide).

#include <QtCore/QString>

#include <functional>
#include <memory>

class QByteArray;
class QIODevice;

class CReplacingFile
{
public:
    virtual ~CReplacingFile() = default;

    // Opens the temporary file for writing; false with ErrorString when it cannot be made.
    virtual bool Open() = 0;
    // The device to write, open after a successful Open.
    virtual QIODevice* Device() = 0;
    // Replaces the target by what was written; false when a write or the replacement failed (the
    // target is then unchanged and no temporary file is left).
    virtual bool Commit() = 0;
    // Drops what was written; the target stays as it was.
    virtual void Cancel() = 0;
    virtual QString ErrorString() const = 0;
    // After a failed Open, Commit or ReplaceWith: one sentence naming the target and the cause (the
    // device is full, the folder cannot be written, the name is not allowed, or the system's text).
    virtual QString DescribeFailure() const = 0;
    // Replaces the target by a file written whole beforehand (staged, in the target's own folder,
    // closed).  The ordinary form renames the staged file over the target in one step, so its
    // bytes are not written a second time; this base form writes them through Open, Device and
    // Commit, so a replacing file that fails on purpose fails here as in every other save.  True
    // when the target now holds the staged bytes; the staged file may then still exist (the
    // caller removes it).  False when the replacement failed: the target is unchanged and the
    // staged file is kept.
    virtual bool ReplaceWith(const QString& staged);

    // A replacing file for the target, from the factory in use.
    static std::unique_ptr<CReplacingFile> Create(const QString& target);
    // Replaces the target by the bytes in one step: true when the target now holds them.  False
    // with the one-sentence cause in failure (when given) otherwise; the target is then unchanged.
    static bool WriteWhole(const QString& target, const QByteArray& bytes, QString* failure = nullptr);

    using Factory = std::function<std::unique_ptr<CReplacingFile>(const QString& target)>;
    // Puts a factory in place of the ordinary one; an empty factory restores the ordinary one.
    static void SetFactory(Factory factory);
    // The ordinary form, whatever factory is in use.
    static std::unique_ptr<CReplacingFile> CreateSaveFile(const QString& target);
};
