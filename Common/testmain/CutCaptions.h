#pragma once

// What a window shows cut: labels, buttons, tab titles and header sections narrower than their
// text, each as "object name: text". Tests call it at the width a window must serve, in every
// language. ShownCaptions: the words a window shows, to compare one language with another.

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace kvl::test {

inline QStringList CutCaptions(QWidget* window) {
    QStringList cut;
    const auto note = [&cut](const QWidget* w, const QString& text) {
        cut << w->objectName() + QStringLiteral(": ") + text;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->text().isEmpty() && !l->wordWrap() && !l->hasScaledContents() &&
                l->width() < l->minimumSizeHint().width())
                note(l, l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
                note(b, b->text());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i) &&
                    t->tabRect(i).width() < t->fontMetrics().horizontalAdvance(t->tabText(i)))
                    note(t, t->tabText(i));
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i) && h->sectionSize(i) > 0 &&
                    h->sectionSize(i) < h->sectionSizeHint(i))
                    note(h, h->model()->headerData(i, Qt::Horizontal).toString());
        }
    }
    return cut;
}

// The texts of three letters or more shown by the window's labels, buttons, tabs and headers.
inline QSet<QString> ShownCaptions(QWidget* window) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z\\x{00C0}-\\x{017F}]{3}"));
    QSet<QString> texts;
    const auto add = [&](const QString& text) {
        if (text.contains(word))
            texts.insert(text.trimmed());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i));
        else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    add(h->model()->headerData(i, h->orientation()).toString());
    }
    return texts;
}

} // namespace kvl::test
