#pragma once

// The video inputs the photo dialog takes pictures from. The system's cameras come through Qt
// Multimedia; tests put a camera of their own in its place. A camera delivers its frames into the
// sink it was connected to, and an empty frame when it stops delivering (a camera unplugged).

#include <QStringList>
#include <QVideoFrame>

#include <memory>

class QImage;
class QVideoSink;

namespace kvlmanager {

class PhotoCamera {
public:
    virtual ~PhotoCamera() = default;
    // The names of the video inputs, in the order the system gives them.
    virtual QStringList Inputs() = 0;
    // Makes the capture of input `index` into `sink`; false when there is no such input or it
    // cannot be opened.
    virtual bool Connect(int index, QVideoSink* sink) = 0;
    // The input of the capture made, -1 for none.
    virtual int ConnectedInput() const = 0;
    virtual void Disconnect() = 0;
    // Starts delivering frames; false when the input fails.
    virtual bool Run() = 0;
    virtual void Stop() = 0;
};

// The system's video inputs; with `testPattern` a further input "Test pattern" that plays a
// generated picture, for trying the dialog without a camera.
std::unique_ptr<PhotoCamera> SystemCamera(bool testPattern);

// A frame holding a copy of the picture.
QVideoFrame FrameFromImage(const QImage& image);

} // namespace kvlmanager
