#pragma once

#include <QComboBox>

#include <functional>

namespace kvltime {

// A list that fills itself just before it drops down.
class DropDownList : public QComboBox {
public:
    std::function<void()> beforeDropDown;
    using QComboBox::QComboBox;
    void showPopup() override {
        if (beforeDropDown)
            beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace kvltime
