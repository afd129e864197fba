/*
 * Shows the live picture of a chosen video input in a modal dialog and turns the last frame into a
 * JPEG on Ok. Each opening goes through FormShow, which empties the view, fills the input list and
 * lets InputChanged connect and run the camera. Frames reaching the video sink are kept in
 * lastFrame_, from which BTN_okClick makes Picture. Ok and Cancel both stop the camera without
 * disconnecting it, so the next opening can run the same connection.
 */
#include "TFormFoto.h"

#include "Manager/data/TDataB.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

namespace kvlmanager {

namespace {

const QSize ViewSize(320, 240);

QString webcamValue() {
    return QStringLiteral("webcam");
}

} // namespace

TFormFoto::TFormFoto(TDataB& dataB, std::unique_ptr<PhotoCamera> camera, QWidget* parent)
    : QDialog(parent), dataB_(dataB), camera_(std::move(camera)) {
    setObjectName(QStringLiteral("FormFoto"));
    auto* layout = new QVBoxLayout(this);
    IMG_video = new QVideoWidget(this);
    IMG_video->setObjectName(QStringLiteral("IMG_video"));
    IMG_video->setFixedSize(ViewSize);
    // The whole frame, stretched or shrunk to the view.
    IMG_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    layout->addWidget(IMG_video, 0, Qt::AlignHCenter);
    CBX_input = new QComboBox(this);
    CBX_input->setObjectName(QStringLiteral("CBX_input"));
    layout->addWidget(CBX_input);
    auto* buttons = new QHBoxLayout;
    BTN_ok = new QPushButton(this);
    BTN_ok->setObjectName(QStringLiteral("BTN_ok"));
    BTN_ok->setDefault(true);
    BTN_cancel = new QPushButton(this);
    BTN_cancel->setObjectName(QStringLiteral("BTN_cancel"));
    buttons->addStretch(1);
    buttons->addWidget(BTN_ok);
    buttons->addWidget(BTN_cancel);
    layout->addLayout(buttons);

    // The blank frame that InputChanged puts into the sink arrives here too, so a switch of input
    // also drops the old input's frame.
    connect(IMG_video->videoSink(), &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame) { lastFrame_ = frame; });
    // activated reports the user's choice and not a change made by code, so FormShow has to call
    // InputChanged itself.
    connect(CBX_input, &QComboBox::activated, this, &TFormFoto::InputChanged);
    connect(BTN_ok, &QPushButton::clicked, this, &TFormFoto::BTN_okClick);
    connect(BTN_cancel, &QPushButton::clicked, this, &TFormFoto::BTN_cancelClick);
    retranslate();
}

TFormFoto::~TFormFoto() = default;

std::function<std::optional<QByteArray>()> TFormFoto::Capture() {
    return [this]() -> std::optional<QByteArray> {
        if (exec() != QDialog::Accepted)
            return std::nullopt;
        return Picture;
    };
}

void TFormFoto::retranslate() {
    //% "Image capture"
    setWindowTitle(qtTrId("foto.caption"));
    //% "Video input selection"
    CBX_input->setPlaceholderText(qtTrId("foto.CBX_input"));
    CBX_input->setToolTip(qtTrId("foto.CBX_input"));
    //% "Ok"
    BTN_ok->setText(qtTrId("foto.BTN_ok"));
    //% "Cancel"
    BTN_cancel->setText(qtTrId("foto.BTN_cancel"));
}

void TFormFoto::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormFoto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show, such as a restore after minimising, comes from the window system and
    // must not blank the picture.
    if (!e->spontaneous())
        FormShow();
}

void TFormFoto::FormShow() {
    // A frame of an earlier opening is no picture of this one.
    IMG_video->videoSink()->setVideoFrame(QVideoFrame());
    lastFrame_ = QVideoFrame();
    const QStringList inputs = camera_->Inputs();
    CBX_input->clear();
    CBX_input->addItems(inputs);
    const int stored = dataB_.INI_dati().readInteger(webcamValue(), -1);
    // With two inputs a stored 0 or 1 is selected; a stored 2, or the -1 read when nothing is
    // stored, selects nothing.
    CBX_input->setCurrentIndex(stored >= 0 && stored < inputs.size() ? stored : -1);
    InputChanged();
}

void TFormFoto::InputChanged() {
    const int index = CBX_input->currentIndex();
    // Choosing the input that is already connected keeps the connection and goes on to Run.
    if (camera_->ConnectedInput() >= 0 && camera_->ConnectedInput() != index) {
        camera_->Disconnect();
        IMG_video->videoSink()->setVideoFrame(QVideoFrame());
    }
    dataB_.INI_dati().writeInteger(webcamValue(), index);
    // No input, a busy or missing device: the view simply stays empty.
    if (camera_->ConnectedInput() < 0 && !camera_->Connect(index, IMG_video->videoSink()))
        return;
    camera_->Run();
}

void TFormFoto::BTN_okClick() {
    Picture.clear();
    // The image is made before the camera stops, so it does not depend on what stopping does to
    // the sink.
    const QImage image = lastFrame_.isValid() ? lastFrame_.toImage() : QImage();
    camera_->Stop();
    if (image.isNull()) {
        // Nothing to take: the competitor keeps the photo he has.
        QDialog::reject();
        return;
    }
    // The writer fills Picture through the buffer, so a failed write may leave part of a JPEG
    // there, which is cleared below.
    QBuffer buffer(&Picture);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image)) {
        Picture.clear();
        QDialog::reject();
        return;
    }
    accept();
}

void TFormFoto::BTN_cancelClick() {
    reject();
}

// Escape and closing the window also end here, so the camera stops on those ways out too.
void TFormFoto::reject() {
    camera_->Stop();
    Picture.clear();
    QDialog::reject();
}

} // namespace kvlmanager
