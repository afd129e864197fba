/*
 * Finds a field's position by scanning fields() in order, ignoring case; the first match wins.
 */
#include "Dataset.h"

namespace kvl::report {

int Dataset::fieldIndex(const QString& name) const {
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace kvl::report
