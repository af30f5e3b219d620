// Window geometry is designed in twips; the screen has 15 twips per pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tdw {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

inline QRect TwipRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

inline QSize TwipSize(int width, int height) { return QSize(Px(width), Px(height)); }

// Where the site, options and version windows open: 400 twips right of and below `corner`.
inline QPoint BesideCorner(QPoint corner) { return corner + QPoint(Px(400), Px(400)); }

}  // namespace tdw
