/*
 * Puts a stored layout onto the live labels of a page and reads a look back from them. ApplyLayout
 * walks the steps in order and writes each into the title label of its field and the data labels
 * of the driver rows; ShownLook and ReferenceLook go the other way and return one FieldLook per
 * field. The labels hold all the state, so a later step for the same field and value overrides an
 * earlier one.
 */
#include "RowStyles.h"

#include "Net/board/PageLayout.h"

#include "Common/ui/ColorNumber.h"

namespace kvlnet {

namespace {

qint64 textColour(const QLabel* l) {
    return kvl::ui::ColorToNumber(l->palette().color(QPalette::WindowText));
}

FieldLook look(const QLabel* title, const QLabel* data) {
    FieldLook f;
    f.title = title ? title->text() : QString();
    f.left = data->x();
    f.width = data->width();
    // isHidden() rather than isVisible(): a label on a page that is not on screen still counts as
    // visible unless it was hidden itself.
    f.visible = !data->isHidden();
    f.color = textColour(data);
    return f;
}

} // namespace

void ApplyLayout(RowsPage& page, const std::vector<LayoutStep>& steps, bool titleTags) {
    // Stored lefts count from the row's edge, while titles are placed in page coordinates. With
    // the row at x 10, a left of 120 puts the title at 130 and the data labels at 120.
    const int rowLeft = page.row(0)->x();
    const int fields = page.row(0)->labelCount();
    for (const LayoutStep& s : steps) {
        // A step for a field this page does not have is skipped; the later steps still apply.
        if (s.field < 0 || s.field >= fields)
            continue;
        QLabel* title = page.title(s.field);
        switch (s.value) {
        case LayoutValue::Title:
            title->setText(s.text);
            break;
        case LayoutValue::Left:
            title->move(ReadWholeNumber(s.text, title->x() - rowLeft) + rowLeft, title->y());
            for (int r = 0; r < PanelCount; ++r) {
                QLabel* l = page.row(r)->data(s.field);
                l->move(ReadWholeNumber(s.text, l->x()), l->y());
            }
            break;
        case LayoutValue::Width:
            title->resize(ReadWholeNumber(s.text, title->width()), title->height());
            for (int r = 0; r < PanelCount; ++r) {
                QLabel* l = page.row(r)->data(s.field);
                l->resize(ReadWholeNumber(s.text, l->width()), l->height());
            }
            break;
        case LayoutValue::Visible: {
            const bool shown = ReadBoolean(s.text, !title->isHidden());
            title->setVisible(shown);
            if (titleTags)
                title->setProperty("styleVisible", shown);
            for (int r = 0; r < PanelCount; ++r) {
                QLabel* l = page.row(r)->data(s.field);
                l->setVisible(ReadBoolean(s.text, !l->isHidden()));
            }
            break;
        }
        case LayoutValue::Color:
            for (int r = 0; r < PanelCount; ++r) {
                QLabel* l = page.row(r)->data(s.field);
                const QColor c =
                    kvl::ui::ColorFromNumber(ReadWholeNumber(s.text, int(textColour(l))));
                // A label that already shows the colour keeps its palette, which spares a palette
                // change and repaint.
                if (l->palette().color(QPalette::WindowText) == c)
                    continue;
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, c);
                l->setPalette(p);
            }
            break;
        }
    }
}

std::vector<FieldLook> ShownLook(const RowsPage& page) {
    std::vector<FieldLook> out;
    const LabelRow* first = page.row(0);
    out.reserve(size_t(first->labelCount()));
    for (int f = 0; f < first->labelCount(); ++f)
        out.push_back(look(page.title(f), first->data(f)));
    return out;
}

std::vector<FieldLook> ReferenceLook(const RowsPage& page) {
    std::vector<FieldLook> out;
    const LabelRow* reference = page.referenceRow();
    out.reserve(size_t(reference->labelCount()));
    for (int f = 0; f < reference->labelCount(); ++f)
        out.push_back(look(reference->title(f), reference->data(f)));
    return out;
}

} // namespace kvlnet
