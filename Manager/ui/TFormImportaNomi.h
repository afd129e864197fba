#pragma once

// Page 6 of the main window: competitors imported from a spreadsheet or CSV file. The file is
// shown in a preview grid whose first row says which field each column feeds (remembered for the
// next file); "Importa" appends a competitor per row, optionally after emptying the races. The
// conversions and the writing are in Manager/data (NomiImport, NomiImportGrid).

#include "Manager/data/NomiImportGrid.h"
#include "Manager/ui/PageDialogs.h"

#include "Common/sheet/Workbook.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;

namespace kvlmanager {

class TCaptionStrip;
class TDataB;
class TFormMain;

class TFormImportaNomi : public QWidget {
    Q_OBJECT
public:
    TFormImportaNomi(TDataB& dataB, TFormMain& main, QWidget* parent = nullptr);
    ~TFormImportaNomi() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }

    NomiImportGrid& grid() { return grid_; }
    void FormShow();
    // False, with the reader's error shown, when the file could not be read: the grid stays as
    // it was.
    bool LoadFile(const QString& file);
    void SizeColumns();
    void LoadColumnChoices();
    void SaveColumnChoices();
    // Competitors added, or -1 when no column feeds a name (shown).
    int ImportRows();
    // Reads the sheet of that name of the file loaded.
    void ChangeSheet(const QString& name);

    void ACT_apriFileExecute();
    void ACT_importaExecute();

    QStringList MappingList;

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QToolBar* TLB_importa = nullptr;
    QAction* ACT_apriFile = nullptr;
    QAction* ACT_importa = nullptr;
    QLabel* LAB_foglio = nullptr;
    QComboBox* CBX_foglio = nullptr;
    QCheckBox* CHB_azzera = nullptr;
    QCheckBox* CHB_azzeraNomi = nullptr;
    QTableView* STG_nomi = nullptr;
    QMenu* POP_griglia = nullptr;
    QAction* ACT_cancRiga = nullptr;
    QAction* ACT_cancInizio = nullptr;
    QAction* ACT_cancFine = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void showRowCount();
    // The sheet combo with its label, only for a workbook of several sheets.
    void showSheetChoice(bool shown);
    // The grid's current row, or -1.
    int currentRow() const;
    // Step 1 of the import: false when the import must not go on.
    bool resetDatabase();

    TDataB& dataB_;
    TFormMain& main_;
    PageDialogs dialogs_;
    NomiImportGrid grid_;
    std::optional<kvl::Workbook> workbook_;
    QAction* sheetChoice_ = nullptr;
    QAction* sheetSeparator_ = nullptr;
};

} // namespace kvlmanager
