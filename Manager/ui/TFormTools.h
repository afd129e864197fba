#pragma once

// Page 4 of the main window: messages for the results displays with the relay's histories
// ("Messaggi"), and the database's backups, restore, emptying, repair and track layouts
// ("Database"). The commands' logic lives in Manager/data (DatabaseTools, DisplayMessages).

#include "Manager/data/DatabaseTools.h"
#include "Manager/ui/PageDialogs.h"

#include <QList>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvlmanager {

class DisplayMessages;
class SappControl;
class TCaptionStrip;
class TDataB;
class TDataNet;
class TFormMain;

// A list of the relay's message history: lines with font colour marks, several selectable, Ctrl+C
// copies the selected lines.
class THistoryList : public QListWidget {
    Q_OBJECT
public:
    explicit THistoryList(QWidget* parent = nullptr);
    // Replaces the lines (as received) and scrolls to the last.
    void SetLines(const QStringList& lines);
    QStringList Lines() const { return lines_; }
    // What Ctrl+C puts on the clipboard.
    QString CopyText() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QStringList lines_;
};

class TFormTools : public QWidget {
    Q_OBJECT
public:
    enum Tab { tabMessaggi = 0, tabDatabase, TabCount };

    // `net` may be null (no relay link: the messages go nowhere).
    TFormTools(TDataB& dataB, TFormMain& main, SappControl& sapp, TDataNet* net,
               QWidget* parent = nullptr);
    ~TFormTools() override;

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Asks which tracks to export; nothing on Cancel.
    void SetTrackPicker(std::function<std::optional<QStringList>(const QStringList&)> pick) {
        pickTracks_ = std::move(pick);
    }
    DatabaseTools& tools() { return tools_; }

    void FormShow();
    void LoadBackupList();
    // The record of the selected node, if it carries one.
    const kvl::BackupInfo* SelectedBackup() const;
    // Selects the node of a backup.
    bool SelectBackup(const QString& store, const QString& name);

    void ACT_backupExecute();
    void ACT_ripristinaExecute();
    void ACT_esportaExecute();
    void ACT_importaExecute();
    void ACT_eliminaExecute();
    void ACT_vuotaExecute();
    void ACT_riparaExecute();
    void ACT_pisteOutExecute();
    void ACT_pisteInExecute();
    // Files dropped on the page: the first is imported.
    void DropFiles(const QStringList& files);

    void FillScrollHistory(const QStringList& lines);
    void FillShowHistory(const QStringList& lines);

    TCaptionStrip* LMDPanelFill1 = nullptr;
    QTabWidget* PGC_tools = nullptr;
    QTreeWidget* TRV_dati = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CHB_salvaPunti = nullptr;
    QAction* ACT_backup = nullptr;
    QAction* ACT_ripristina = nullptr;
    QAction* ACT_esporta = nullptr;
    QAction* ACT_importa = nullptr;
    QAction* ACT_elimina = nullptr;
    QAction* ACT_ripara = nullptr;
    QAction* ACT_vuota = nullptr;
    QAction* ACT_pisteOut = nullptr;
    QAction* ACT_pisteIn = nullptr;

    QPlainTextEdit* MEM_msgScorri = nullptr;
    QSlider* TRB_scorr = nullptr;
    QLabel* LAB_msgVeloce = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    THistoryList* HTMListBox1 = nullptr;
    QLineEdit* EDI_showMessageTit = nullptr;
    QPlainTextEdit* MEM_showMessage = nullptr;
    QCheckBox* CHB_centrato = nullptr;
    QSlider* TRB_immed = nullptr;
    QLabel* LAB_msgDurata = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    THistoryList* HTMListBox2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMessaggi();
    void buildDatabase();
    void retranslate();
    void TRV_datiChange();
    void updateLabels();
    void reportError(int code, const QString& detail);
    void copyFailed(const QString& detail);
    // The description of a backup, or its time when it has none.
    static QString BackupQuestionText(const kvl::BackupInfo& backup);

    TDataB& dataB_;
    TFormMain& main_;
    DatabaseTools tools_;
    std::unique_ptr<DisplayMessages> messages_;
    PageDialogs dialogs_;
    std::function<std::optional<QStringList>(const QStringList&)> pickTracks_;
    QList<kvl::BackupInfo> backups_;
    QTreeWidgetItem* manualRoot_ = nullptr;
    QTreeWidgetItem* automaticRoot_ = nullptr;
    QToolBar* TLB_db = nullptr;
    QLabel* LAB_velocita = nullptr;
    QLabel* LAB_durata = nullptr;
    QLabel* LAB_titolo = nullptr;
    QLabel* LAB_ultimi1 = nullptr;
    QLabel* LAB_ultimi2 = nullptr;
};

} // namespace kvlmanager
