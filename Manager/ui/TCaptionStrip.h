#pragma once

// The caption strip along the top of a page: the page's name in large letters; a click leaves the
// page. The caption turns red while the mouse is over it.

#include <QColor>
#include <QLabel>

namespace kvlmanager {

class TCaptionStrip : public QLabel {
    Q_OBJECT
public:
    explicit TCaptionStrip(QWidget* parent = nullptr);
    QColor CaptionColor() const { return color_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void setCaptionColor(const QColor& color);
    QColor color_;
};

} // namespace kvlmanager
