#pragma once

// A list of captions and values, one row a setting, each value edited by the editor its row
// asks for: plain text, a pick list (a drop-down that also takes typed text) or a text with a
// button. When the user finishes editing a value the list says so (validated), as the page saves
// at that moment.

#include <QStringList>
#include <QTableWidget>

namespace kvlmanager {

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

signals:
    void validated(int row);
    void editButtonClicked(int row);

protected:
    void commitData(QWidget* editor) override;
};

} // namespace kvlmanager
