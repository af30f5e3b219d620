// Making the controls of a window: every control is named after its design name, so tests and
// tools find it, and placed by its design geometry.
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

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

// Binds each label to the control it stands before (label name, control name), so that screen
// readers name the control by the label's text.
inline void BindLabels(QWidget* window,
                       std::initializer_list<std::pair<const char*, const char*>> labelled) {
  for (const auto& [label, control] : labelled) {
    window->findChild<QLabel*>(QString::fromLatin1(label))
        ->setBuddy(window->findChild<QWidget*>(QString::fromLatin1(control)));
  }
}

}  // namespace tdw
