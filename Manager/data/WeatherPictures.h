#pragma once

// The weather pictures of a heat (PNG_meteo): picture 0 a 16x16 blank that stands for a free text,
// 1 to 6 sun, partly cloudy, cloudy, rain, wind and hurricane at 96x96. One set, kept as Qt
// resources of this library, for the heat editor's picker and the prints.

#include <QString>
#include <QStringList>

namespace kvlmanager {

inline constexpr int WeatherPictureCount = 6;

// The resource path of picture `index` (0..6); picture 0 for any other index.
QString WeatherPicturePath(int index);

// The Italian captions of pictures 1..6, as the prints find a stored weather text.
const QStringList& WeatherCaptionsItalian();

} // namespace kvlmanager
