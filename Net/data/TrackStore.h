#pragma once

// The tracks of the live track page in the race database (`piste`, `pisteXY`), on the board's
// session: create, replace a path, delete. Reading a track and the names list are TDataB's
// (FindTrack, LoadTrackNames). Every value is bound; every change is whole or not at all.

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <vector>

namespace kvlnet {

class TDataB;

class TrackStore {
public:
    explicit TrackStore(TDataB& dataB) : dataB_(dataB) {}

    enum class Created { Ok, Duplicate, Failed };
    // A new track of the trimmed `name` with its picture (JPEG bytes); its key (a new GUID) in
    // `idx`. Duplicate when a track of that trimmed name exists (blank names included).
    Created CreateTrack(const QString& name, const QByteArray& jpeg, QString* idx,
                        QString* error = nullptr);
    // The track's path becomes `path`, numbered from 1; on a failure the old path stays whole.
    bool ReplacePath(const QString& idx, const std::vector<QPoint>& path, QString* error = nullptr);
    // The first track of that name with its points (points first); a name that no longer exists
    // changes nothing and is no failure.
    bool DeleteTrack(const QString& name, QString* error = nullptr);

private:
    TDataB& dataB_;
};

} // namespace kvlnet
