// Making the controls of a window: every control is named after its design name, so tests and
// tools find it, and placed by its design geometry.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace tdw {

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

template <typename T>
T* Place(T* widget, const char* name, QRect place) {
  widget->setGeometry(place);
  return Named(widget, name);
}

}  // namespace tdw
