#pragma once
// One entry of the lists that folder browsers show: a file, folder or drive with the name to show
// for it and the index of its picture among the standard pictures (CFileUtils::GetStandardPixmap).

#include <QtCore/QFileInfo>
#include <QtCore/QString>

class CFileInfo : public QFileInfo
{
public:
    // The display name is the path as given; no picture (-1) until one is set.
    explicit CFileInfo(const QString& path = QString());
    virtual ~CFileInfo();
    CFileInfo(const CFileInfo&) = default;
    CFileInfo& operator=(const CFileInfo&) = default;

    const QString& DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString& name) { m_displayName = name; }
    int IconIndex() const { return m_iconIndex; }
    void SetIconIndex(int index) { m_iconIndex = index; }

private:
    QString m_displayName;
    int m_iconIndex = -1;
};
