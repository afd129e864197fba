#pragma once

// The correction dialog as its callers see it: one instance for the program's life whose members
// keep their values from one use to the next. A caller presets the members it needs, calls a
// mode, and after mrOk reads the members back and does the writing itself. The program's is the
// window TFormGT; tests script their own.

#include <QString>

#include <cstdint>

namespace kvlmanager {

class CorrectionDialog {
public:
    enum Result { mrOk = 1, mrCancel = 2 };

    virtual ~CorrectionDialog() = default;

    double tempo = 0; // day fraction; negative: entered with a leading "-"
    int32_t giri = 0;
    float punti = 0;
    int32_t posiz = 0;
    QString nota;
    int32_t idNome = -1;    // chosen competitor, -1: none or the list was not shown
    QString idBatt;         // chosen stage heat, empty: none
    int32_t tipoPosto = -1; // chosen LoopType, -1: none or not shown
    int32_t settore = 0;

    // Each shows its fields and returns mrOk or mrCancel.
    virtual int ShowTimeLaps(const QString& caption, const QString& heading) = 0;
    virtual int ShowPoints(const QString& caption, const QString& heading) = 0;
    virtual int ShowPositions(const QString& caption, const QString& heading) = 0;
    virtual int ShowTime(const QString& caption, const QString& heading) = 0;
    virtual int ShowDriver(const QString& caption, const QString& heading) = 0;
    virtual int ShowTranspDriver(const QString& caption, int transp) = 0;
    virtual int ShowAddPassing(const QString& caption) = 0;
};

} // namespace kvlmanager
