#pragma once

// The eight commands of the passings grid's menu: what each asks through the prompts and the
// passing editor, which rows of `posto` it changes, and which changes go to the station
// (`toSend`). Each returns what the grid does afterwards: reload, and the row to keep by `idx`.

#include "PassingEditor.h"
#include "PassingsModel.h"
#include "PostPrompts.h"
#include "TDM_gara.h"
#include "TDataB.h"

#include <QList>
#include <QString>

namespace kvlposto {

struct CommandResult {
    bool refresh = false;
    QString keepIdx; // the row to make current again ("" the same position)
};

class PassingCommands {
public:
    PassingCommands(TDataB& dataB, TDM_gara& gara, PassingsModel& model, PostPrompts& prompts,
                    PassingEditor& editor);

    CommandResult ACT_notaExecute(int currentRow);
    CommandResult ACT_addLapExecute(const QList<int>& selected);
    CommandResult ACT_inValidExecute(const QList<int>& selected);
    CommandResult ACT_assDissFCExecute(const QList<int>& selected);
    CommandResult ACT_delManExecute(const QList<int>& selected);
    CommandResult ACT_assegnaDBGExecute(const QList<int>& selected);
    CommandResult ACT_sganciaExecute(const QList<int>& selected);
    CommandResult ACT_modPassoExecute(const QList<int>& selected);

    // "[numGara] nome cognome"; "" for a competitor that is not in `nomi`.
    QString CompetitorText(int idNome);

private:
    // The one selected row of a loaded heat; nullptr otherwise.
    const PassingRow* single(const QList<int>& selected) const;
    bool heatLoaded() const { return !gara_.gara.heatId.isEmpty(); }

    TDataB& dataB_;
    TDM_gara& gara_;
    PassingsModel& model_;
    PostPrompts& prompts_;
    PassingEditor& editor_;
};

} // namespace kvlposto
