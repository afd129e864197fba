#pragma once

// The page "Decoder": how far each decoder's clock was from the PC clock when the decoders were
// started (the header ASP_decoder), and every raw passing the decoders sent (DBG_pass).

#include "Time/console/views/PassingsModel.h"

#include <QWidget>

class QLabel;
class QMenu;
class QTableView;

namespace kvltime {

class PassingsPage : public QWidget {
    Q_OBJECT
public:
    PassingsPage(PassingsModel& model, QWidget* parent = nullptr);

    PassingsModel& passingsModel() const { return model_; }
    // PAG_passaggiShow: the header from the offsets, the rows read again, the last one current.
    void PAG_passaggiShow(const std::array<int32_t, kDecoderLines>& offsetsMs,
                          const std::array<bool, kDecoderLines>& resync);
    // Rows stored since: added, the view following the last row when it was on it.
    void CheckNewRows();
    void MoveToLastRow();
    QList<int> selectedRows() const;

    QLabel* ASP_decoder = nullptr;
    QTableView* DBG_pass = nullptr;
    // Its commands are the console's; the menu opens only when it has some.
    QMenu* POP_passaggi = nullptr;

signals:
    void statusChanged();

private:
    PassingsModel& model_;
};

} // namespace kvltime
