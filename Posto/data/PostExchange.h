#pragma once

// The post's exchange files with the station, for a post that cannot reach it: its passings out
// as "posto.txt" (the table export the station's passing import reads) and the station's backup
// "nomibatt" in (heats, competitors, transponders); and the quick race-number window, which
// records a passing for the competitor whose race number is typed.

#include "PostPrompts.h"
#include "TDM_gara.h"
#include "TDataB.h"

#include <QString>

#include <functional>
#include <optional>

namespace kvlposto {

class PostExchange {
public:
    PostExchange(TDataB& dataB, PostPrompts& prompts);

    // "Esporta passaggi": true when the chosen file was written (whole, or the old one kept).
    bool ACT_esportaExecute();
    // "Importa dati": true when the heats, competitors and transponders were replaced; a file
    // that is no such backup changes nothing.
    bool ACT_importaExecute();

private:
    TDataB& dataB_;
    PostPrompts& prompts_;
};

// TFormNGara without its widgets.
class QuickNumber {
public:
    // `decoderTime`: decoder 1's time, nullopt without decoder 1.
    QuickNumber(TDataB& dataB, TDM_gara& gara, std::function<std::optional<qint64>()> decoderTime);

    const QString& text() const { return text_; }
    const QString& LAB_nome() const { return name_; }
    bool okEnabled() const { return found_ >= 0; }

    // EDI_numChange.
    void SetText(const QString& text);
    // A key typed in the window or routed to it: a digit is appended, Enter presses OK, "." and
    // Delete empty the field, backspace takes the last digit; true when the key was taken.
    bool Key(QChar c);
    void Clear() { SetText(QString()); }
    // BUT_okClick: a manual passing of the competitor (stored when the heat waits or runs);
    // the field is emptied. True when a passing was handed to the intake.
    bool BUT_okClick();

private:
    TDataB& dataB_;
    TDM_gara& gara_;
    std::function<std::optional<qint64>()> decoderTime_;
    QString text_;
    QString name_ = QStringLiteral("-");
    int found_ = -1;
};

} // namespace kvlposto
