// The program keeps UTF-8 std::string; Qt wants QString.
#pragma once

#include <QString>

#include <string>

namespace tdw {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string U8(const QString& text) { return text.toStdString(); }

}  // namespace tdw
