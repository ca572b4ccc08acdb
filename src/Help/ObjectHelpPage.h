#pragma once
// The quick-help page an object's properties dialog gets when no help file is written for it.
//
// The page is made of what the object says about itself: its UserName and description, then each
// row of its properties dialog in order (a heading row as a heading, any other row as an entry
// named by the row's alias, else the key's alias, else the key name, with the prompt and its
// value range, read-only when the row is locked or the key carries the system mark), then the
// dialog's three buttons under "Actions".  Rows the dialog does not list (state hidden) are left
// out.

#include <QtCore/QString>

class CDumbObject;

namespace zv::help {

QString BuildObjectHelpPage(CDumbObject* object);

}  // namespace zv::help
