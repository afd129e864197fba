#include "ReportFont.h"

#include <cmath>

namespace kvl::report {

QFont ReportFont(const PreparedStyle& style) {
    QFont f(style.family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(style.sizePx * UnitsPerPixel))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Metrics without hinting are the same at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

} // namespace kvl::report
