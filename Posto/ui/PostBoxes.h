#pragma once

// The post's prompts as boxes: errors never stop the post (its link and its decoders keep
// serving while a box is open), questions are Yes/No with No the default, files are chosen in
// the platform's dialogs.

#include "Posto/data/PostPrompts.h"

class QWidget;

namespace kvlposto {

class PostBoxes : public PostPrompts {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void error(const QString& text) override;
    void warning(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> ask(const QString& title, const QString& prompt,
                               const QString& text) override;
    void busy(bool on) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;

private:
    QWidget* parent_ = nullptr;
    bool busy_ = false;
};

} // namespace kvlposto
