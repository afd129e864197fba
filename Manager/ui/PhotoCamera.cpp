/*
 * Feeds a video sink with frames, either from a camera through a QMediaCaptureSession or from a
 * test picture painted on a timer. Inputs() takes the device list whose positions Connect() uses,
 * Connect() chooses the source, and Run() and Stop() switch the delivery on and off. Both sources
 * end at the same sink, held as a QPointer so that a sink destroyed earlier reads as null. Painted
 * pictures reach it through FrameFromImage(), which copies them into a video frame.
 */
#include "PhotoCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDateTime>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

namespace kvlmanager {

namespace {

constexpr int PatternIntervalMs = 100;
const QSize PatternSize(1280, 720);

QImage patternPicture(int tick) {
    QImage image(PatternSize, QImage::Format_RGBX8888);
    QPainter p(&image);
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    const int w = PatternSize.width() / 8;
    for (int i = 0; i < 8; ++i)
        p.fillRect(i * w, 0, w, PatternSize.height(), bars[i]);
    // Something that moves, so that a frozen picture shows.
    const int x = (tick * 16) % (PatternSize.width() - 80);
    // The block moves 16 pixels a tick and wraps at 1200 (1280 - 80), so it stays inside the
    // picture: tick 74 gives x = 1184, tick 75 gives 0 again, one sweep in 7.5 seconds.
    p.fillRect(x, PatternSize.height() - 120, 80, 80, Qt::darkGray);
    QFont font = p.font();
    font.setPixelSize(64);
    p.setFont(font);
    p.setPen(Qt::black);
    p.fillRect(0, 280, PatternSize.width(), 160, QColor(255, 255, 255, 200));
    p.drawText(QRect(0, 280, PatternSize.width(), 160), Qt::AlignCenter,
               QStringLiteral("Test pattern %1")
                   .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    return image;
}

class SystemPhotoCamera : public PhotoCamera {
public:
    explicit SystemPhotoCamera(bool testPattern) : testPattern_(testPattern) {
        pattern_.setInterval(PatternIntervalMs);
        QObject::connect(&pattern_, &QTimer::timeout, [this] { playPattern(); });
    }
    ~SystemPhotoCamera() override { Disconnect(); }

    QStringList Inputs() override {
        devices_ = QMediaDevices::videoInputs();
        QStringList out;
        for (const QCameraDevice& d : devices_)
            out << d.description();
        if (testPattern_)
            out << QStringLiteral("Test pattern");
        return out;
    }

    bool Connect(int index, QVideoSink* sink) override {
        // The old capture goes first, so a refused index also leaves input_ at -1 and Run()
        // returns false.
        Disconnect();
        if (index < 0 || !sink)
            return false;
        sink_ = sink;
        // Positions refer to the list from the last Inputs() call. With two cameras, 0 and 1 are
        // devices and 2 is the test pattern, when that is enabled.
        if (index < devices_.size()) {
            camera_ = std::make_unique<QCamera>(devices_[index]);
            if (camera_->error() != QCamera::NoError) {
                camera_.reset();
                return false;
            }
            // A camera that fails or goes away leaves no old picture to be taken for a new one.
            QObject::connect(camera_.get(), &QCamera::errorOccurred, [this] { lost(); });
            QObject::connect(camera_.get(), &QCamera::activeChanged, [this](bool active) {
                if (!active && running_)
                    lost();
            });
            session_.setCamera(camera_.get());
            session_.setVideoSink(sink);
        } else if (!testPattern_ || index != devices_.size()) {
            return false;
        }
        input_ = index;
        return true;
    }

    int ConnectedInput() const override { return input_; }

    void Disconnect() override {
        Stop();
        // The session lets go of the camera before the camera is destroyed.
        session_.setCamera(nullptr);
        session_.setVideoSink(nullptr);
        camera_.reset();
        input_ = -1;
    }

    bool Run() override {
        if (input_ < 0)
            return false;
        running_ = true;
        if (camera_) {
            camera_->start();
            return camera_->error() == QCamera::NoError;
        }
        // The first picture goes out at once instead of after the first timer interval.
        playPattern();
        pattern_.start();
        return true;
    }

    void Stop() override {
        // Cleared before the camera stops, so that the activeChanged handler doesn't take an
        // ordinary stop for a lost camera and blank the sink.
        running_ = false;
        pattern_.stop();
        if (camera_)
            camera_->stop();
    }

private:
    void playPattern() {
        if (sink_)
            sink_->setVideoFrame(FrameFromImage(patternPicture(tick_++)));
    }
    void lost() {
        if (sink_)
            sink_->setVideoFrame(QVideoFrame());
    }

    bool testPattern_;
    QList<QCameraDevice> devices_;
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QPointer<QVideoSink> sink_;
    QTimer pattern_;
    int tick_ = 0;
    int input_ = -1;
    bool running_ = false;
};

} // namespace

std::unique_ptr<PhotoCamera> SystemCamera(bool testPattern) {
    return std::make_unique<SystemPhotoCamera>(testPattern);
}

QVideoFrame FrameFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_RGBX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int stride = frame.bytesPerLine(0);
    const auto line = qsizetype(rgb.width()) * 4;
    // Rows are copied one at a time because the frame's stride may be larger than the 4 bytes per
    // pixel of the picture, 5120 bytes for a width of 1280.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * stride, rgb.constScanLine(y), size_t(line));
    frame.unmap();
    return frame;
}

} // namespace kvlmanager
