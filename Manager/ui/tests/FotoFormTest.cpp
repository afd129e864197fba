// The photo dialog on a camera of the test's own, offscreen: the frame taken at its own size, the
// input remembered, the capture kept between openings, and the register's "Nuova Foto" on it.

#include "Manager/data/NomiRegister.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/PhotoCamera.h"
#include "Manager/ui/TFormFoto.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QVideoSink>
#include <QVideoWidget>

using namespace kvlmanager;

namespace {

// Inputs by name; each delivers one frame of its size when it runs.
class FakeCamera : public PhotoCamera {
public:
    struct Input {
        QString name;
        QSize size;
    };
    // The position in this list is the index that Connect() takes and that the tests store under
    // "webcam".
    QList<Input> inputs;
    QStringList log;
    QVideoSink* sink = nullptr;

    // Built anew on each call, so inputs cleared by a test are gone at the next opening.
    QStringList Inputs() override {
        QStringList out;
        for (const Input& i : inputs)
            out << i.name;
        return out;
    }
    bool Connect(int index, QVideoSink* s) override {
        // Logged before the range check, so a refused attempt shows as well. A refusal leaves the
        // current connection and sink untouched.
        log << QStringLiteral("connect %1").arg(index);
        if (index < 0 || index >= inputs.size())
            return false;
        connected = index;
        sink = s;
        return true;
    }
    int ConnectedInput() const override { return connected; }
    void Disconnect() override {
        // Logged before the reset, so the entry names the input being left, as in "disconnect 1".
        log << QStringLiteral("disconnect %1").arg(connected);
        connected = -1;
        sink = nullptr;
    }
    // Needs a successful Connect() first, as it uses both the index and the sink. The frame is
    // delivered during the call, so a test can press Ok right after without waiting.
    bool Run() override {
        log << QStringLiteral("run");
        QImage frame(inputs[connected].size, QImage::Format_RGB32);
        frame.fill(connected == 0 ? Qt::red : Qt::blue);
        sink->setVideoFrame(FrameFromImage(frame));
        return true;
    }
    void Stop() override { log << QStringLiteral("stop"); }
    // The camera is unplugged: its frames end.
    void vanish() { sink->setVideoFrame(QVideoFrame()); }

    int connected = -1;
};

class FotoForm : public ::testing::Test {
protected:
    // The dialog takes ownership of the camera. The plain pointer is kept so tests can read its
    // log and change its inputs, and is valid only as long as `foto` lives.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        auto fake = std::make_unique<FakeCamera>();
        camera = fake.get();
        camera->inputs = {{"HD camera", QSize(1280, 720)}, {"Small camera", QSize(640, 480)}};
        foto = std::make_unique<TFormFoto>(*dataB, std::move(fake));
    }
    void TearDown() override {
        foto.reset();
        dataB.reset();
    }
    // Opens the dialog as "Nuova Foto" does, without waiting in its loop.
    void show() {
        // open() returns at once, where exec() would block until somebody closed the dialog.
        foto->open();
        ASSERT_TRUE(foto->isVisible());
    }
    // -99 stands for a missing key and so differs from the -1 that means no input chosen.
    int stored() { return dataB->INI_dati().readInteger("webcam", -99); }

    std::unique_ptr<TDataB> dataB;
    FakeCamera* camera = nullptr;
    std::unique_ptr<TFormFoto> foto;
    QStringList shown;
};

TEST_F(FotoForm, OkKeepsTheFrameAtTheInputsOwnSize) {
    EXPECT_EQ(foto->windowTitle(), "Image capture");
    // The view stays 320 by 240 while the picture taken below is 1280 by 720: the size must come
    // from the frame, not from the widget.
    EXPECT_EQ(foto->IMG_video->size(), QSize(320, 240));
    // First use: no input chosen, nothing runs.
    show();
    EXPECT_EQ(foto->CBX_input->count(), 2);
    EXPECT_EQ(foto->CBX_input->currentIndex(), -1);
    EXPECT_EQ(camera->connected, -1);
    EXPECT_EQ(stored(), -1);

    foto->CBX_input->setCurrentIndex(0);
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit foto->CBX_input->activated(0);
    EXPECT_EQ(stored(), 0);
    foto->BTN_okClick();
    EXPECT_EQ(foto->result(), QDialog::Accepted);
    const QImage taken = QImage::fromData(foto->Picture, "JPEG");
    EXPECT_EQ(taken.size(), QSize(1280, 720));
    // FF D8 opens every JPEG stream; this checks the stored bytes themselves, apart from what the
    // decoder accepts.
    EXPECT_TRUE(foto->Picture.startsWith("\xFF\xD8"));
    EXPECT_EQ(camera->log.last(), "stop");

    // Cancel after an Ok leaves no picture.
    show();
    foto->BTN_cancelClick();
    EXPECT_EQ(foto->result(), QDialog::Rejected);
    EXPECT_TRUE(foto->Picture.isEmpty());
}

TEST_F(FotoForm, TheCaptureIsKeptBetweenOpeningsAndRebuiltForAnotherInput) {
    dataB->INI_dati().writeInteger("webcam", 1);
    show();
    EXPECT_EQ(foto->CBX_input->currentIndex(), 1);
    foto->BTN_okClick();
    EXPECT_EQ(QImage::fromData(foto->Picture).size(), QSize(640, 480));
    show();
    foto->BTN_cancelClick();
    // One connect for two openings: the second only runs and stops the capture that was kept.
    EXPECT_EQ(camera->log, QStringList({"connect 1", "run", "stop", "run", "stop"}));

    // Another input while the dialog is open switches at once.
    camera->log.clear();
    show();
    foto->CBX_input->setCurrentIndex(0);
    emit foto->CBX_input->activated(0);
    // The first run belongs to the opening on input 1. The old input is released before the new
    // one is connected, and the new one runs without reopening the dialog.
    EXPECT_EQ(camera->log, QStringList({"run", "disconnect 1", "connect 0", "run"}));
    foto->BTN_okClick();
    EXPECT_EQ(QImage::fromData(foto->Picture).size(), QSize(1280, 720));
}

TEST_F(FotoForm, NoDeviceAVanishedOneOrAnIndexPastTheListGiveNoPicture) {
    // The remembered input is gone: none is chosen.
    dataB->INI_dati().writeInteger("webcam", 5);
    show();
    EXPECT_EQ(foto->CBX_input->currentIndex(), -1);
    EXPECT_FALSE(foto->LastFrame().isValid());
    // Ok without a frame ends as Rejected, so a caller never gets an accepted but empty picture.
    foto->BTN_okClick();
    EXPECT_EQ(foto->result(), QDialog::Rejected);
    EXPECT_TRUE(foto->Picture.isEmpty());

    // The camera goes while the dialog is open.
    foto->CBX_input->setCurrentIndex(0);
    show();
    foto->CBX_input->setCurrentIndex(0);
    emit foto->CBX_input->activated(0);
    // Proves that a frame was there, so the rejection below can only come from its loss.
    ASSERT_TRUE(foto->LastFrame().isValid());
    camera->vanish();
    foto->BTN_okClick();
    EXPECT_EQ(foto->result(), QDialog::Rejected);
    EXPECT_TRUE(foto->Picture.isEmpty());

    // No device at all.
    camera->inputs.clear();
    // Clearing the list does not end the connection made earlier; the fake has to drop it too.
    camera->Disconnect();
    show();
    EXPECT_EQ(foto->CBX_input->count(), 0);
    foto->BTN_okClick();
    EXPECT_EQ(foto->result(), QDialog::Rejected);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FotoForm, NuovaFotoStoresTheJpegAndCancelKeepsThePhoto) {
    TFormMain main(*dataB);
    auto* nomi = new TFormNomi(*dataB, main, nullptr);
    main.SetPage(TFormMain::pgNomi, nomi);
    test::DialogRecorder ui;
    nomi->SetDialogs(ui.dialogs());
    bool ok = true;
    // Stands in for the modal loop: it opens the dialog and presses a button at once. `ok` is
    // captured by reference, so setting it to false later turns the same capture into a Cancel,
    // reported as nullopt.
    nomi->SetPhotoCapture([&]() -> std::optional<QByteArray> {
        foto->open();
        if (ok)
            foto->BTN_okClick();
        else
            foto->BTN_cancelClick();
        return foto->result() == QDialog::Accepted ? std::optional(foto->Picture) : std::nullopt;
    });
    EXPECT_TRUE(nomi->ACT_nuovaFoto->isEnabled());
    QVariantMap row;
    row["cognome"] = "Rossi";
    // Saved under id 0, the row gets a new id, which is 1 in this fresh database; the photo
    // queries below rely on it.
    SaveNome(dataB->database(), 0, row, {});
    main.show();
    main.ShowPage(TFormMain::pgNomi);
    nomi->RefreshGrid();
    ASSERT_EQ(nomi->CurrentId(), 1);

    // With an input remembered, the camera runs as soon as the dialog opens, and Ok finds a frame
    // without any choice.
    dataB->INI_dati().writeInteger("webcam", 0);
    nomi->ACT_nuovaFoto->trigger();
    const QByteArray photo = Q_foto(dataB->database(), 1);
    EXPECT_EQ(QImage::fromData(photo).size(), QSize(1280, 720));

    ok = false;
    nomi->ACT_nuovaFoto->trigger();
    // Compares the bytes, so a photo that was cleared or encoded again would fail.
    EXPECT_EQ(Q_foto(dataB->database(), 1), photo);
    EXPECT_TRUE(ui.errors.isEmpty());
}

} // namespace
