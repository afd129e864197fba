#pragma once

// The heat groups dialog: adds, names, orders and deletes the groups of the race tree.

#include "Manager/data/GroupListModel.h"
#include "Manager/ui/PageDialogs.h"

#include <QDialog>

class QAction;
class QToolBar;

namespace kvlmanager {

class TDataB;
class TGridView;

class TFormGruppi : public QDialog {
    Q_OBJECT
public:
    explicit TFormGruppi(TDataB& dataB, QWidget* parent = nullptr);

    void SetDialogs(PageDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // A new group after the last one: its id, or 0 when the name exists in any case or the
    // database failed. Reports nothing: the caller does.
    static int AddGroup(TDataB& dataB, const QString& gruppo);

    GroupListModel* model() const { return TAB_gruppi; }
    TGridView* grid() const { return DBG_gruppi; }

    QAction* ACT_up = nullptr;
    QAction* ACT_dn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void FormShow();
    void move(bool up);
    void deleteGroup();

    TDataB& dataB_;
    PageDialogs dialogs_;
    GroupListModel* TAB_gruppi = nullptr;
    TGridView* DBG_gruppi = nullptr;
    QToolBar* toolBar_ = nullptr;
};

} // namespace kvlmanager
