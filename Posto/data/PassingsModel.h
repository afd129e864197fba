#pragma once

// The passings of the loaded heat as the page "In Corso" shows them: the rows of `posto` of one
// heat (bound, never pasted into the text), optionally without the invalid ones, in `prog` order;
// the cell texts, colours and hints, the frozen view ("Blocca"), the font zoom, the passing count
// and which commands the grid's menu offers for a selection.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvlposto {

struct PassingRow {
    qint64 rowid = 0;
    QString idx;
    int prog = 0;
    int idNome = 0;
    int transp = 0;
    int giro = 0;
    qint64 usRx = 0;
    qint64 corrT = 0;
    int hits = 0;
    int strength = 0;
    bool batLow = false;
    bool invalid = false;
    bool manu = false;
    bool toSend = false;
    QString nota;
};

// Which commands the grid's menu enables (PopupMenu1Popup).
struct PassingMenu {
    bool assDissFC = false;
    bool assegna = false;
    bool addLap = false;
    bool inValid = false;
    bool sgancia = false;
    bool delMan = false;
    bool modPasso = false;
    bool nota = false;
};

class PassingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColProg,
        ColIdNome,
        ColTransp,
        ColGiro,
        ColUsRx,
        ColHits,
        ColStrength,
        ColBatLow,
        ColNota,
        ColumnCount
    };
    // Roles for the mini-HTML delegate: text colour and background as 0xRRGGBB, font style bits
    // (1 bold, 8 underlined while selected).
    enum Role { TextColorRole = Qt::UserRole + 1, BackgroundRole, FontStyleRole };

    static constexpr int kGrey = 0x808080;
    static constexpr int kRed = 0xFF0000;
    static constexpr int kNotSent = 0x700C01;
    static constexpr int kMinFont = 6;
    static constexpr int kMaxFont = 26;

    // `db` gives the post's connection (it throws when there is none).
    explicit PassingsModel(std::function<QSqlDatabase()> db, QObject* parent = nullptr);

    void SetTimeSeparator(QChar sep) { sep_ = sep; }
    // The master address: unsent rows are marked only while there is a station to send to.
    void SetStationAddress(const QString& address) { station_ = address; }

    // SetPassingsFilter: the heat's rows (none for an empty id), without the invalid ones when
    // asked; reloads at once.
    void SetFilter(const QString& heatId, bool hideInvalid);
    const QString& heatId() const { return heat_; }
    // Reloads every row of the filter (after commands and copies); a frozen view too.
    void Refresh();
    // Takes the rows the intake appended since the last look; nothing while frozen.
    void TakeNewRows();
    // "Blocca": a frozen view shows what it showed until it is thawed.
    void SetFrozen(bool frozen);
    bool frozen() const { return frozen_; }
    // The competitors' names (after a copy or an import).
    void ReloadCompetitors();

    const PassingRow& row(int r) const { return rows_.at(r); }
    int rowOf(const QString& idx) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    QString CellText(int r, int column) const;
    // The usRx hint; with exactly two selected rows the difference of their times.
    QString CellHint(int r, int column, const QList<int>& selectedRows) const;
    static QString UsRxText(qint64 usRx, QChar sep);
    // "Tot.: n", empty without rows.
    QString TotalText() const;
    PassingMenu MenuEnabling(bool heatLoaded, const QList<int>& selectedRows) const;
    // Alt+wheel: a new font size.
    static int Zoom(int size, int delta, bool alt);

signals:
    void refreshed();

private:
    QList<PassingRow> query(qint64 afterRowid);
    QString competitorText(int idNome) const;

    std::function<QSqlDatabase()> db_;
    QList<PassingRow> rows_;
    QHash<int, QString> names_;
    QString heat_;
    QString station_;
    QChar sep_ = QLatin1Char(':');
    qint64 lastRowid_ = 0;
    bool hideInvalid_ = false;
    bool frozen_ = false;
};

} // namespace kvlposto
