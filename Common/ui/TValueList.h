#pragma once

// A list of captions and values, one row a setting, each value edited by the editor its row
// asks for: plain text (with an optional length limit), a pick list (a drop-down that also takes
// typed text, unless the list takes picks only) or a text with a button. When the user finishes
// editing a value the list says so (validated).

#include <QStringList>
#include <QTableWidget>

namespace kvl::ui {

class TValueList : public QTableWidget {
    Q_OBJECT
public:
    enum class Editor { Plain, PickList, Button };

    explicit TValueList(QWidget* parent = nullptr);

    // One row per caption; values empty.
    void SetCaptions(const QStringList& captions);
    void SetRowEditor(int row, Editor editor, const QStringList& pickList = {});
    QStringList PickList(int row) const;
    Editor RowEditor(int row) const;
    // The most characters a plain row's editor takes; 0 = no limit.
    void SetRowMaxLength(int row, int maxLength);
    int RowMaxLength(int row) const;

    // Pick-list rows take only an entry of their list: typed keys are discarded there.
    void SetPicksOnly(bool picksOnly);
    bool PicksOnly() const { return picksOnly_; }
    // The key column at a fixed width with its captions in bold on the button face.
    void SetKeyColumn(int width, bool bold);

    void SetValues(const QStringList& values);
    QStringList Values() const;
    QString Value(int row) const;
    void SetValue(int row, const QString& value);

    // A row that cannot be selected cannot be edited either.
    void SetRowSelectable(int row, bool selectable);
    bool RowSelectable(int row) const;
    // Makes the row current and gives the list the focus.
    void SelectRow(int row);

    // Puts `text` into the row as the user would (an editor closing with it).
    void EnterValue(int row, const QString& text);
    // Closes an open editor without taking its text.
    void DiscardEditor();
    // Closes an open editor, taking its text.
    void CommitEditor();

signals:
    void validated(int row);
    // The user changed the text of an open editor (before it closes).
    void edited(int row);
    void editButtonClicked(int row);

protected:
    void commitData(QWidget* editor) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void styleKey(QTableWidgetItem* key) const;
    bool picksOnly_ = false;
    bool boldKeys_ = false;
    int keyWidth_ = 0; // 0: as wide as the captions
};

// True for a key press that would type a character into an editor.
bool TypesText(const QKeyEvent* e);

} // namespace kvl::ui
