#pragma once

// The result change of one competitor of a combined heat without its window: the members the
// caller presets and reads back, and the fields the dialog shows. A negative laps or time
// preset hides its fields. The hours are not wrapped at a day: sums of combined heats pass 24 h.

#include <cstdint>

namespace kvlmanager {

class ResultChange {
public:
    int32_t giri = 0;
    double tempo = 0; // day fraction
    float punti = 0;

    struct Fields {
        bool giriVisible = true;
        bool tempoVisible = true;
        int hh = 0, mm = 0, ss = 0, ms = 0;
        int giri = 0;
        double punti = 0;
        enum Focus { fcGiri, fcHours, fcDefault } focus = fcDefault;
    };

    // Limits of the fields.
    static constexpr int kMaxHours = 99999;
    static constexpr int kMaxLaps = 99999;
    static constexpr double kMaxPoints = 999999.9;

    // The members into the fields, as the dialog opens.
    Fields FormShow() const;
    // "Ok": the fields into the members.
    void BUT_salvaClick(const Fields& f);
};

} // namespace kvlmanager
