#pragma once
// One line of the application log as the log viewer shows it.
//
// While the log's viewer is open the log keeps its lines as children of this class: the lines of
// the file when the viewer opens, then every line written.  An entry holds the time, date and text
// fields of the line as they stand in the file (the text with its escapes) and whether the line's
// check value agrees with the chain.  Entries live in memory only; the log never saves them.

#include "SmartSystem/CDumbObject.h"

#include <QtGui/QPixmap>

class CSmartLogEntry : public CDumbObject
{
    ZV_CLASS(CSmartLogEntry)
    Q_DECLARE_TR_FUNCTIONS(CSmartLogEntry)

public:
    static constexpr qint32 kLogDateKey = zv::KeyIdOf("LogDate");
    static constexpr qint32 kLogDescriptionKey = zv::KeyIdOf("LogDescription");
    static constexpr qint32 kLogMatchingCRCKey = zv::KeyIdOf("LogMatchingCRC");
    static constexpr qint32 kLogMemoryKey = zv::KeyIdOf("LogMemory");
    static constexpr qint32 kLogTimeKey = zv::KeyIdOf("LogTime");

    CSmartLogEntry();
    CSmartLogEntry(const QString& name, const QString& description);
    ~CSmartLogEntry() override;

    QString GetTime() const { return GetStringProperty(kLogTimeKey); }
    QString GetDate() const { return GetStringProperty(kLogDateKey); }
    QString GetText() const { return GetStringProperty(kLogDescriptionKey); }
    bool IsMatchingCRC() const { return GetBoolProperty(kLogMatchingCRCKey); }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpEntry();
};
