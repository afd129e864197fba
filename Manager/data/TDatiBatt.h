#pragma once

// The heat record kept on each node of the management program's race tree: a copy of the heat's
// `batt` row with its group, read by the heat actions, the heat editor and the prints. A group
// node's record carries only its group (`idGruppo`, 0 for the node of the heats without a group)
// and an empty `idBatt`.

#include "Common/util/RaceCodes.h"

#include <QDateTime>
#include <QString>

namespace kvlmanager {

struct TDatiBatt {
    QString idBatt;
    QString descriz;
    int gDurata = 0;       // laps
    double tDurata = 0;    // day fraction
    double tDurataDrv = 0; // day fraction
    QDateTime orario;      // invalid when NULL
    double tMinimo = 0;    // day fractions
    double tMin = 0;
    double tMax = 0;
    double tWup = 0;
    int tipoG = 0; // kvl::HeatType
    int tipoQ = 0; // kvl::QualificationRule
    float valQ = 0;
    bool vediQ = false;
    QString campoQ;
    int tpMerge = -1; // kvl::MergeType; -1 when NULL
    int settore = 0;
    int nMedia = 0;
    QString note;
    kvl::HeatOptions opzioni = 0; // decoded
    int idGruppo = 0;
    QString gruppo;
    QString meteo;
    QString temp;
    QString track;

    bool IsHeat() const { return !idBatt.isEmpty(); }
    // A combined heat: sorted by name after the ordinary heats and deleted without the lap
    // question. Our schema stores 0 for ordinary heats.
    bool IsCombined() const { return tpMerge > 0; }
};

} // namespace kvlmanager
