// The marks before the site list's lines that tell a site's fetch status: nothing while it
// answers, a red dot while it fails, a grey one once it is backed off. Every line bears an icon of
// the same size (an empty one for no mark), so that the lines' fields stay under their column
// heads, which stand that much further right. User-interface thread only.
#pragma once

#include <QIcon>
#include <QSize>

#include "core/platform.h"

namespace tdw {

// The room a mark takes before a line's text, its spacing included, in twips.
inline constexpr int kSiteMarkTwips = 210;

QSize SiteMarkSize();
QIcon SiteMarkIcon(SiteMark mark);

}  // namespace tdw
