/*
 * Gives the resource path of a weather picture and the Italian captions of the pictures.
 */
#include "WeatherPictures.h"

namespace kvlmanager {

QString WeatherPicturePath(int index) {
    if (index < 0 || index > WeatherPictureCount)
        index = 0;
    return QStringLiteral(":/kvl/meteo/meteo%1.png").arg(index);
}

const QStringList& WeatherCaptionsItalian() {
    // Picture 0 has no caption, so captions[i] belongs to picture i + 1.
    static const QStringList captions{QStringLiteral("Sole"),     QStringLiteral("Coperto"),
                                      QStringLiteral("Nuvoloso"), QStringLiteral("Pioggia"),
                                      QStringLiteral("Vento"),    QStringLiteral("Uragano")};
    return captions;
}

} // namespace kvlmanager
