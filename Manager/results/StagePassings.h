#pragma once

// The passings page of the race view without its window: every passing of the remote posts,
// newest first, read a page at a time from where the last page ended (the work of one page does
// not grow with the table), with the texts and colours of its cells.

#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvlmanager {

struct PassingRow {
    QString idx;
    QString idBatt;
    int idNome = 0;
    int transp = 0;
    int tipo = 0;
    int settore = 0;
    int giro = 0;
    qint64 usRx = 0;
    int hits = 0;
    int strength = 0;
    bool batLow = false;
    bool invalid = false;
    bool manu = false;
    QString nota;
};

// The cell's look: colours invalid where the grid's own stay.
struct PassingLook {
    QColor text;
    QColor background;
    bool bold = false;
    bool struck = false;
};

class StagePassings {
public:
    enum Column {
        colSettore,
        colTipo,
        colBatt,
        colNome,
        colTransp,
        colGiro,
        colOra,
        colHS,
        colBattery,
        colNota,
        ColumnCount
    };

    struct Thresholds {
        int hits1 = 0, hits2 = 0, strength1 = 0, strength2 = 0;
    };

    StagePassings(QStringList loopTypeNames, Thresholds thresholds)
        : loopTypeNames_(std::move(loopTypeNames)), thresholds_(thresholds) {}

    static QStringList Headers();

    // Rereads the competitor and heat lists the texts look names up in.
    void LoadLookups(const QSqlDatabase& db);
    // Up to `count` passings after `last` (from the newest when none), newest first.
    static QList<PassingRow> Fetch(const QSqlDatabase& db, const PassingRow* last, int count);

    QString Text(const PassingRow& row, int column) const;
    // `row` 0-based in the grid; `selected`: the current cell.
    PassingLook Look(const PassingRow& row, int rowIndex, int column, bool selected) const;

    static QString TranspText(int transp);
    static QString HitsText(int hits, int strength);
    static QString TimeText(qint64 usRx);

private:
    QStringList loopTypeNames_;
    Thresholds thresholds_;
    QHash<int, QString> names_;
    QHash<QString, QString> heats_;
};

} // namespace kvlmanager
