#pragma once

#include <QWidget>

class QLabel;

namespace kvl::ui {

// The splash shown while the program starts: borderless, centred, cut to its picture's outline.
class TfStartApp : public QWidget {
    Q_OBJECT
public:
    explicit TfStartApp(const QString& title, QWidget* parent = nullptr);
    static QPixmap Background(const QString& title);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap background_;
    QLabel* LAB_ver;
};

} // namespace kvl::ui
