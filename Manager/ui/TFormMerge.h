#pragma once

// The merge settings dialog: the description and note of a combined heat, its type with the
// options of that type, and for the points types the points scales, the reassignment rows and
// the tie rules. Made once at start-up and reused, so the controls keep the last use's choices
// (description, note and the average count are cleared on every show). On Accepted its merge
// definition (the MergeDefinition part of it) holds what the controls say.

#include "Manager/results/MergeDefinition.h"
#include "Manager/results/MergeSettings.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/PageDialogs.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvlmanager {

class TDataB;

class TFormMerge : public QDialog, public MergeDefinition, public MergeDialog {
    Q_OBJECT
public:
    explicit TFormMerge(TDataB& dataB, QWidget* parent = nullptr);
    ~TFormMerge() override;

    // The definition of the last OK.
    const MergeDefinition& definition() const { return *this; }
    // The main window's merge action: shows the dialog modally; the definition on OK.
    std::optional<MergeDefinition> Execute() override;

    std::array<QStringList, 8> lstPunti;
    QStringList lstPosizioni;
    QStringList lstTempi;

    // The clock of the description made for an empty one (tests set their own).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    PageDialogs dialogs;

    QLineEdit* EDI_descriz = nullptr;
    QPlainTextEdit* MEM_note = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RAB_bestLap = nullptr;
    QCheckBox* CHB_2meglio = nullptr;
    QComboBox* CBX_split = nullptr;
    QRadioButton* RAB_bestSum = nullptr;
    QCheckBox* CHB_conMedia = nullptr;
    QSpinBox* EDI_nBest = nullptr;
    QRadioButton* RAB_media = nullptr;
    QCheckBox* CHB_soloSomma = nullptr;
    QSpinBox* EDI_nMedia = nullptr;
    QRadioButton* RAB_giriTempo = nullptr;
    QRadioButton* RAB_giriTempoSum = nullptr;
    QRadioButton* RAB_puntiSum = nullptr;
    QCheckBox* CHB_team = nullptr;
    QSpinBox* EDI_nPunti = nullptr;
    QRadioButton* RAB_punti = nullptr;
    QCheckBox* CHB_abc = nullptr;
    QRadioButton* RAB_posTempo = nullptr;
    QRadioButton* RAB_eqPos = nullptr;
    QRadioButton* RAB_regolari = nullptr;
    QSpinBox* EDI_nRegolari = nullptr;
    QSpinBox* EDI_rifRego = nullptr;
    QGroupBox* GBX_punti = nullptr;
    std::array<QComboBox*, 8> CBX_pCampo{};
    std::array<QComboBox*, 8> CBX_pValore{};
    std::array<QComboBox*, 8> CBX_pPunti{};
    QComboBox* CBX_splitPunti = nullptr;
    QComboBox* CBX_splitPunti2 = nullptr;
    QComboBox* CBX_posizioni = nullptr;
    QComboBox* CBX_tempi = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // The type chosen by the radio buttons.
    MergeChoice choice() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void FormShow();
    void FillFieldCombos();
    void LoadPointsScales(int row);
    void RAB_mediaClick();
    void CBX_pCampo1Change(int row);
    void CBX_splitPuntiChange();
    void CBX_splitPunti2Change();
    void Button1Click();
    void setShown(QWidget* w, bool visible);
    FieldCaptions captions() const;
    MergeControls controls() const;

    TDataB& dataB_;
    QHash<QWidget*, QLabel*> labels_;
    std::array<QRadioButton*, 10> radios_{};
};

} // namespace kvlmanager
