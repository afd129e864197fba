#pragma once

// The photo dialog: the live picture of a video input of the PC, the input chosen in a list and
// remembered as `webcam` in the program's key; "Ok" keeps the last frame, at the input's own
// size, as a JPEG in Picture. The capture stays made between openings and is made again only when
// another input is chosen.

#include "Manager/ui/PhotoCamera.h"

#include <QByteArray>
#include <QDialog>
#include <QVideoFrame>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QPushButton;
class QVideoWidget;

namespace kvlmanager {

class TDataB;

class TFormFoto : public QDialog {
    Q_OBJECT
public:
    TFormFoto(TDataB& dataB, std::unique_ptr<PhotoCamera> camera, QWidget* parent = nullptr);
    ~TFormFoto() override;

    // The JPEG of the frame taken with the last Ok; empty after Cancel.
    QByteArray Picture;

    // The register's "Nuova Foto": the dialog shown modally, the JPEG on Ok.
    std::function<std::optional<QByteArray>()> Capture();

    // The handlers, also for tests.
    void FormShow();
    void InputChanged();
    void BTN_okClick();
    void BTN_cancelClick();
    // The last frame the input delivered; invalid when there is none.
    const QVideoFrame& LastFrame() const { return lastFrame_; }

    QVideoWidget* IMG_video = nullptr;
    QComboBox* CBX_input = nullptr;
    QPushButton* BTN_ok = nullptr;
    QPushButton* BTN_cancel = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();

    TDataB& dataB_;
    std::unique_ptr<PhotoCamera> camera_;
    QVideoFrame lastFrame_;
};

} // namespace kvlmanager
