#pragma once
// The standard pictures of CFileUtils (drives, folders, desktop, documents, files) as the file
// layer sees them: 13 images of the given size, by index
// (floppy, CD, hard disk, four network drives, home, desktop, folder, open folder, closed folder,
// file).  The widgets layer makes them from the style and enters the maker at start-up
// (WidgetComponents/StandardFileImagesFromStyle.cpp); without it, or without a style, the
// images are null.

#include <QtGui/QImage>

#include <array>

namespace zv {
using StandardFileImages = std::array<QImage, 13>;
using StandardFileImagesMaker = StandardFileImages (*)(int size);
void SetStandardFileImagesMaker(StandardFileImagesMaker maker);
// The images made by the maker, null images without one.
StandardFileImages MakeStandardFileImages(int size);
}  // namespace zv
