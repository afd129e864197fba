#pragma once

// The qualification rule of a heat (batt.tipoQ, valQ, vediQ, campoQ): the limit taken from a
// reference entry, the entries that did not reach it, and the text that describes the limit.

#include <QString>

#include <vector>

namespace kvltime {

struct QualifyingEntry {
    int idNome = 0; // 0: a free slot
    int position = 0;
    int laps = 0; // with corrections
    double bestLap = 0;
    double bestAverage = 0;
    QString fieldValue; // the entry's value of the campoQ column
};

struct QualifyingRule {
    int tipoQ = 0; // 0 none, 1 minimum % (floor), 2 minimum % (ceiling), 3 maximum %
    float valQ = 0;
    bool vediQ = false;   // only describe the limit
    bool byField = false; // campoQ set: a reference per value of the column, the last one counts
    bool byBestLap = false;
    bool byAverage = false;
};

struct QualifyingResult {
    std::vector<bool> notQualified; // by entry, in the order given
    QString description;
};

// Without a reference entry (nobody in first place, or no value of the column qualifies) nobody is
// flagged: a limit of 0 would flag the whole field.
QualifyingResult ApplyQualifyingRule(const QualifyingRule& rule,
                                     const std::vector<QualifyingEntry>& entries);

} // namespace kvltime
