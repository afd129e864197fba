#pragma once

// The cells of the live race grid: mini-HTML with the model's colours and comment markers, and in
// column 8 the lap-progress bar (lime with "LAP" for a lap just driven, green for what is left of
// the best lap).

#include "Common/ui/MiniHtml.h"

namespace kvltime {

class RaceGridDelegate : public kvl::ui::MiniHtmlDelegate {
public:
    explicit RaceGridDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace kvltime
