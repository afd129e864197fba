#pragma once

// The automatic finals dialog: finals A to I filled from the results of the qualifying heats
// picked in the race tree, by the normal, split or cross distribution, with the parameters of a
// chosen heat. Made once at start-up; the grid, the distribution and the split value stay between
// openings.

#include "Manager/data/AutoFinals.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;

namespace kvlmanager {

class TDataB;
class TGridView;

class TFormAutoFin : public QDialog, public AutoFinalsDialog {
    Q_OBJECT
public:
    enum Column { colTipo = 0, colPiloti, colProve, colNome, ColumnCount };

    explicit TFormAutoFin(TDataB& dataB, QWidget* parent = nullptr);

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Runs 2 and later are the heat editor's copies of the first.
    void SetHeatCopier(CopyHeatFn copy) { copyHeat_ = std::move(copy); }

    void Execute(const QList<TDatiBatt>& qualifyingHeats) override;

    // The heats the finals are made from, in the order they were picked.
    QList<TDatiBatt> QualifyingHeats;
    // The group of the finals: that of qualifying heat 1 (read at each creation).
    int FinalsGroup = 0;

    FinalsKind Distribution() const;
    FinalRows Rows() const;
    TGridView* grid() const { return STG_finali; }
    QStandardItemModel* model() const { return model_; }

    QComboBox* CBX_paramGara = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RAB_normale = nullptr;
    QRadioButton* RAB_split = nullptr;
    QRadioButton* RAB_cross = nullptr;
    QSpinBox* EDI_split = nullptr;
    QLabel* LAB_split = nullptr;
    QLabel* LAB_param = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void FormShow();
    void RadioGroup1Click();
    void Button1Click();

    TDataB& dataB_;
    PageDialogs dialogs_;
    CopyHeatFn copyHeat_;
    QList<QPair<QString, QString>> HeatList; // name, idBatt; index i is the drop-down's item i
    TGridView* STG_finali = nullptr;
    QStandardItemModel* model_ = nullptr;
};

} // namespace kvlmanager
