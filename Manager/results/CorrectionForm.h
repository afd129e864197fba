#pragma once

// The correction dialog without its window: what each mode shows, the competitor and heat lists
// it fills from the database, the race-number search, and the fields read back into the members.
// The window (TFormGT) shows `view()` and `fields`, and on OK puts what was typed into `fields`
// and calls OKBtnClick. Only the form of the time text is checked here; whether a value makes
// sense is the caller's business.

#include "Manager/results/CorrectionDialog.h"
#include "Manager/results/Corrections.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvlmanager {

class CorrectionForm : public CorrectionDialog {
public:
    enum Mode { mdTimeLaps, mdPoints, mdPositions, mdTime, mdDriver, mdTranspDriver, mdAddPassing };

    // `loopTypeNames`: the post types offered, in LoopType order.
    CorrectionForm(DatabaseSource db, QStringList loopTypeNames);

    int ShowTimeLaps(const QString& caption, const QString& heading) override;
    int ShowPoints(const QString& caption, const QString& heading) override;
    int ShowPositions(const QString& caption, const QString& heading) override;
    int ShowTime(const QString& caption, const QString& heading) override;
    int ShowDriver(const QString& caption, const QString& heading) override;
    int ShowTranspDriver(const QString& caption, int transp) override;
    int ShowAddPassing(const QString& caption) override;

    // --- what the dialog shows ---
    struct View {
        Mode mode = mdTime;
        QString caption;
        QString heading; // mini-HTML
        bool tempo = false, giri = false, punti = false, posiz = false, nGara = false,
             settore = false, piloti = false, batt = false, tipoPosto = false, nota = false;
        int dropDownExtra = 0; // pixels the competitor drop-down is wider than the list
    };
    const View& view() const { return view_; }
    const QStringList& driverItems() const { return driverItems_; }
    const QList<int>& listNomi() const { return listNomi_; }
    const QStringList& heatItems() const { return heatItems_; }
    const QStringList& listBatt() const { return listBatt_; }
    const QStringList& loopTypeNames() const { return loopTypeNames_; }

    // --- the fields as the user leaves them ---
    struct Fields {
        QString tempo;
        QString giri;
        QString punti;
        QString posiz;
        QString nGara;
        QString settore; // stays from one use to the next
        QString nota;    // lines separated by "\n"
        int pilota = -1;
        int batt = -1;
        int tipoPosto = -1; // stays from one use to the next
    };
    Fields fields;

    // The race number typed: the first competitor by surname and name whose race number is the
    // text (a number right-aligned in four characters), or no item.
    void EDI_nGaraChange(const QString& text);
    // The fields into the members. False when the time text is not a time: the dialog stays
    // open (it shows InvalidTimeText) and no member changes.
    bool OKBtnClick();
    static QString InvalidTimeText();
    // The time text of the members' time, hours uncapped.
    static QString FormatTime(double tempo);

    static constexpr int kTimeMaxChars = 13;
    static constexpr int kLapsMaxChars = 6;
    static constexpr int kPointsMaxChars = 6;
    static constexpr int kPositionsMaxChars = 3;
    static constexpr int kRaceNumberMaxChars = 4;
    static constexpr int kSectorMaxChars = 2;

    // Lists of the modes, public for the tests of their texts.
    void FillDriversByNumber();
    void FillDrivers();
    void FillStageHeats();

protected:
    // Shows the dialog modally with the view and the fields; mrOk or mrCancel. OK has already
    // gone through OKBtnClick.
    virtual int Execute() = 0;

private:
    void ResetControls(Mode mode, const QString& caption, const QString& heading);
    void FormShow();
    int present();
    int itemOfId(int id) const;

    DatabaseSource db_;
    QStringList loopTypeNames_;
    View view_;
    QStringList driverItems_;
    QList<int> listNomi_;
    QStringList heatItems_;
    QStringList listBatt_;
};

} // namespace kvlmanager
