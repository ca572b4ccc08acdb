#pragma once
// One colour of the colour palette: the colour value in Color and its red, green and blue
// components in keys of their own, kept in step whichever side is edited.

#include "SmartSystem/CDumbObject.h"

class CColorPaletteItem : public CDumbObject
{
    ZV_CLASS(CColorPaletteItem)
    Q_DECLARE_TR_FUNCTIONS(CColorPaletteItem)

public:
    static constexpr qint32 kRedColorKey = zv::KeyIdOf("RedColor");
    static constexpr qint32 kGreenColorKey = zv::KeyIdOf("GreenColor");
    static constexpr qint32 kBlueColorKey = zv::KeyIdOf("BlueColor");

    CColorPaletteItem();
    // The palette passes "Color%1" and an empty description; UserName starts as the name.
    CColorPaletteItem(const QString& name, const QString& description);

    // A change of Color sets the three components from its bits; a change of a component sets
    // Color = red x 65536 + green x 256 + blue (top byte 0).  Values read from an archive or a
    // copy (notify control 4) and unchanged values are left alone.
    void OnPropertyChanged(CDataTransfer* packet) override;
    // Items stored before the components were kept take them from Color.
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The components of Color, announced to the partners only (mode 3).
    void SetComponentsFromColor();

    // The key of a property-change packet whose value really changed and was not read from an
    // archive or a copy (notify control 4); 0 for any other packet.  The palette and its items
    // react only to such changes.
    static qint32 ChangedKeyOf(const CDataTransfer* packet);

private:
    void SetUp();
};
