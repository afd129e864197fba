#pragma once

// The automatic heats dialog: each row of its grid names a set of competitors (everyone, or those
// whose chosen column holds a chosen value), how many go into one heat, how many runs each heat
// has, the heat whose parameters they copy and the first part of their names. Made once at
// start-up; the grid keeps its rows between openings.

#include "Manager/data/AutoHeats.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QLabel;
class QPushButton;
class QStandardItemModel;

namespace kvlmanager {

class TDataB;
class TGridView;

class TFormAutoBat : public QDialog, public AutoHeatsDialog {
    Q_OBJECT
public:
    enum Column {
        colCampo = 0,
        colValore,
        colTotale,
        colOgniQuanti,
        colProve,
        colCopia,
        colNome,
        ColumnCount
    };

    explicit TFormAutoBat(TDataB& dataB, QWidget* parent = nullptr);

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Runs 2 and later are the heat editor's copies of the first.
    void SetHeatCopier(CopyHeatFn copy) { copyHeat_ = std::move(copy); }
    void SetRandomIndex(RandomIndexFn random) { random_ = std::move(random); }

    void Execute() override;

    // The entries of a drop-down cell, read afresh each time it opens.
    QStringList STGGetEditorProp(int row, int column) const;
    // A value was chosen in a row: its count of competitors.
    void STGComboChange(int row);
    // Writes the heats of every row; returns how many (first runs only).
    int CreateHeats();

    TGridView* grid() const { return STG; }
    QStandardItemModel* model() const { return model_; }
    // name, idBatt of every heat, in race-tree order (refilled at each opening).
    const QList<QPair<QString, QString>>& heatList() const { return HeatList; }

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void FormShow();
    void appendRow(const QString& nome);
    void STGAutoAddRow();
    void STGDeleteRow();
    void Button1Click();
    AutoHeatRow rowAt(int row) const;

    TDataB& dataB_;
    PageDialogs dialogs_;
    CopyHeatFn copyHeat_;
    RandomIndexFn random_;
    QList<QPair<QString, QString>> HeatList;
    QStringList lastFailures_;
    TGridView* STG = nullptr;
    QStandardItemModel* model_ = nullptr;
};

} // namespace kvlmanager
