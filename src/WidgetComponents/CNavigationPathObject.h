#pragma once
// One favourite location of the navigation bar: its path, row and row name, described by its
// UserName, which the user gives and which is unique among the bar's favourites.

#include "SmartSystem/CDumbObject.h"

class CNavigationPathObject : public CDumbObject
{
    ZV_CLASS(CNavigationPathObject)
    Q_DECLARE_TR_FUNCTIONS(CNavigationPathObject)

public:
    static constexpr qint32 kNavPathKey = zv::KeyIdOf("NavPath");
    static constexpr qint32 kNavRowKey = zv::KeyIdOf("NavRow");
    static constexpr qint32 kNavRowNameKey = zv::KeyIdOf("NavRowName");

    CNavigationPathObject();
    explicit CNavigationPathObject(const QString& name);
    ~CNavigationPathObject() override;

    // The packet entry names the editor and the bar exchange locations with.
    static QString NavPathKey() { return QStringLiteral("NavPath"); }
    static QString NavRowKey() { return QStringLiteral("NavRow"); }
    static QString NavRowNameKey() { return QStringLiteral("NavRowName"); }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
