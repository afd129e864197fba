#pragma once

// A drop-down list that fills itself just before it drops down.

#include <QComboBox>

#include <functional>

namespace kvl::ui {

class DropDownList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforeDropDown;
    void showPopup() override {
        if (beforeDropDown)
            beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace kvl::ui
