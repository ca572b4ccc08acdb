#pragma once
// Making objects of classes that other parts of the program register (graph widgets, canvas
// rows), by class name through the class registry, so that the model's lists need none of their
// headers.  A class that is not registered, or is no persisted object, gives null and one line in
// the application log naming it.

#include <QtCore/QString>

class CDumbObject;

namespace zv {

CDumbObject* CreateRegisteredObject(const char* className);

}  // namespace zv
