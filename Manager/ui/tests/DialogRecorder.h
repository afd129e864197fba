#pragma once

// The pages' dialogs for tests: questions answered as set, every text recorded.

#include "Manager/ui/PageDialogs.h"

#include <QStringList>

namespace kvlmanager::test {

struct DialogRecorder {
    PageDialogs dialogs() {
        PageDialogs d;
        d.askYesNo = [this](const QString& text) {
            asked << text;
            return answer;
        };
        d.askYesNoDefaultNo = [this](const QString& text) {
            asked << text;
            askedDefaultNo << text;
            return answer;
        };
        d.warn = [this](const QString& text) { warned << text; };
        d.inform = [this](const QString& text) { informed << text; };
        d.error = [this](const QString& text) { errors << text; };
        d.input = [this](const QString&, const QString& prompt,
                         const QString&) -> std::optional<QString> {
            asked << prompt;
            return typed;
        };
        d.openFile = [this](const QString&, const QString&, const QString&) { return chosenFile; };
        d.saveFile = d.openFile;
        return d;
    }

    bool answer = true;           // to every question
    std::optional<QString> typed; // into every input box; nothing: Cancel
    QString chosenFile;           // in every file dialog; empty: Cancel
    QStringList asked, warned, informed, errors;
    QStringList askedDefaultNo; // also in `asked`
};

} // namespace kvlmanager::test
