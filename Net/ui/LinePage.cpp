/*
 * Holds the field tables and pixel layouts of the two row pages and builds a page from them.
 * design() joins a field table with its places, and RowsPage makes the title labels and the rows
 * from that one list, so a field index means the same field in all of them. A resize of the box
 * fits the row widths first and then calls boxResized. layout() stands outside that chain: its
 * caller passes the slots and the page start, and it shows the rows that FitRows selects.
 */
#include "LinePage.h"

#include "Net/board/PageLayout.h"

#include <QVBoxLayout>

namespace kvlnet {

// The position of an entry is its field index, used by LabelRow::data and RowsPage::title. The
// places in LinePageDesign follow the same order, and the RowsPage constructor relies on the
// position label being index 7, so an entry cannot be moved or inserted alone.
const std::array<LineField, LineFieldCount>& LineFields() {
    static const std::array<LineField, LineFieldCount> fields{{
        {"LAB2_nome", "LAB2_Tnome", "Driver", "pilota", 3},
        {"LAB2_giri", "LAB2_Tgiri", "Laps", "giri", 6},
        {"LAB2_totale", "LAB2_Ttotale", "Tempo totale", "totale", 7},
        {"LAB2_classe", "LAB2_Tclasse", "Classe", "classe", 30},
        {"LAB2_last", "LAB2_Tlast", "Last lap", "ultimo giro", 5},
        {"LAB2_best", "LAB2_Tbest", "Best", "tempo migliore", 8},
        {"LAB2_nBest", "LAB2_TnBest", "LBL", "giro migliore", 9},
        {"LAB2_posiz", "LAB2_Tposiz", "Pos", "posizione", 2},
        {"LAB2_kart", "LAB2_Tkart", "N.", "ngara", 1},
        {"LAB2_dista", "LAB2_Tdista", "Gap", "distacco", 10},
        {"LAB2_gap", "LAB2_Tgap", "Diff. prev.", "gap", 11},
        {"LAB2_int_1", "LAB2_Tint_1", "T1", "intermedio 1", 23},
        {"LAB2_int_2", "LAB2_Tint_2", "T2", "intermedio 2", 24},
        {"LAB2_vel_1", "LAB2_Tvel_1", "Last speed 1", "velocita 1", 27},
        {"LAB2_topVel", "LAB2_TtopVel", "Top speed", "velocita massima", 29},
        {"LAB2_mezzo", "LAB2_Tmezzo", "Vehicle", "mezzo", 33},
        {"LAB2_int_3", "LAB2_Tint_3", "T3", "intermedio 3", 25},
        {"LAB2_int_4", "LAB2_Tint_4", "T4", "intermedio 4", 26},
        {"LAB2_vel_2", "LAB2_Tvel_2", "Last speed 2", "velocita 2", 28},
        {"LAB2_team", "LAB2_Tteam", "Team", "team", 16},
        {"LAB2_prev1", "LAB2_Tprev1", "Prev.1", "prev.1", 36},
        {"LAB2_prev2", "LAB2_Tprev2", "Prev.2", "prev.2", 37},
        {"LAB2_user1", "LAB2_Tuser1", "User 1", "user 1", 40},
        {"LAB2_user2", "LAB2_Tuser2", "User 2", "user 2", 41},
        {"LAB2_club", "LAB2_Tclub", "Club", "club", 42},
    }};
    return fields;
}

// Same rule as LineFields, with the places in PitPageDesign; here the position label is index 4.
const std::array<LineField, PitFieldCount>& PitFields() {
    static const std::array<LineField, PitFieldCount> fields{{
        {"LABP_nome", "LABP_Tnome", "Driver", "Pit pilota", 3},
        {"LABP_stint", "LABP_Tstint", "Stint", "Pit stint", 35},
        {"LABP_tempo", "LABP_Ttempo", "Time", "Pit tempo totale", 15},
        {"LABP_pitIn", "LABP_TpitIn", "Pit IN", "Pit orario Pit", 18},
        {"LABP_posiz", "LABP_Tposiz", "Pos", "Pit posizione", 0},
        {"LABP_ngara", "LABP_Tngara", "N.", "Pit n. gara", 1},
        {"LABP_team", "LABP_Tteam", "Team", "Pit team", 16},
    }};
    return fields;
}

namespace {

// Each place is left, width and a visible flag. `places` is indexed without a check, so it needs
// at least N entries in the order of `fields`.
template <size_t N>
std::vector<LabelDesign> design(const std::array<LineField, N>& fields,
                                const std::vector<std::array<int, 3>>& places) {
    std::vector<LabelDesign> out;
    for (size_t i = 0; i < N; ++i) {
        LabelDesign d;
        d.name = QString::fromLatin1(fields[i].label);
        d.titleName = QString::fromLatin1(fields[i].title);
        d.caption = QString::fromLatin1(fields[i].caption);
        d.left = places[i][0];
        d.width = places[i][1];
        d.visible = places[i][2] != 0;
        // Alignment follows the field code, not the index: code 30 (class) goes left, code 1
        // (number) is centred and code 7 (total time) falls through to the right. A new text field
        // with a code below 40 has to be named here, or it is right-aligned.
        const int code = fields[i].code;
        // Numbers and times read best right-aligned, names from the left.
        d.align = code == 3 || code == 16 || code == 30 || code == 33 || code >= 40 ? Qt::AlignLeft
                  : code == 2 || code == 1 || code == 0 ? Qt::AlignHCenter
                                                        : Qt::AlignRight;
        out.push_back(d);
    }
    return out;
}

} // namespace

// The design layout at 1920 pixels: the fields a board shows without a style are visible.
std::vector<LabelDesign> LinePageDesign() {
    // The visible fields fill the row from 4 to 1530 without overlapping. Most hidden ones share
    // the left edge 1534, so showing several of them needs new places first. The widest end at
    // 1674, just short of the state picture that LabelRow puts at 1680.
    return design(LineFields(), {
                                    {130, 440, 1},  {576, 80, 1},   {660, 180, 1},  {1500, 90, 0},
                                    {844, 150, 1},  {998, 150, 1},  {1152, 70, 1},  {4, 56, 1},
                                    {62, 64, 1},    {1226, 150, 1}, {1380, 150, 1}, {1534, 120, 0},
                                    {1534, 120, 0}, {1534, 120, 0}, {1534, 120, 0}, {1534, 120, 0},
                                    {1534, 120, 0}, {1534, 120, 0}, {1534, 120, 0}, {1534, 140, 0},
                                    {1534, 120, 0}, {1534, 120, 0}, {1534, 120, 0}, {1534, 120, 0},
                                    {1534, 140, 0},
                                });
}

std::vector<LabelDesign> PitPageDesign() {
    return design(PitFields(), {
                                   {130, 520, 1},
                                   {654, 110, 1},
                                   {768, 200, 1},
                                   {972, 170, 1},
                                   {4, 56, 1},
                                   {62, 64, 1},
                                   {1146, 500, 1},
                               });
}

void RowBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // An empty std::function throws when called, and resizes can arrive before the page has set
    // its callback.
    if (resized)
        resized();
}

// `heading` selects the pit variant: it adds the panel on top, gives all rows the same start
// colour and changes the index of the position label. The box takes the stretch, so it receives
// all height left over by the fixed panels.
RowsPage::RowsPage(const std::vector<LabelDesign>& design, bool lineExtras, bool heading,
                   QWidget* parent)
    : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    if (heading) {
        auto* pit = BoardLabel(this, 30, true, Qt::white, Qt::AlignHCenter);
        pit->setText(QStringLiteral("PITSTOP"));
        pit->setStyleSheet(QStringLiteral("background: #c00000; color: white;"));
        pit->setFixedHeight(44);
        v->addWidget(pit);
    }
    titlePanel_ = new QWidget(this);
    titlePanel_->setFixedHeight(26);
    for (const LabelDesign& d : design) {
        QLabel* t = BoardLabel(titlePanel_, 14, false, QColor(0xC0, 0xC0, 0xC0), d.align);
        t->setObjectName(d.titleName);
        t->setText(d.caption);
        t->setGeometry(d.left, 0, d.width, 26);
        t->setVisible(d.visible);
        titles_.push_back(t);
    }
    v->addWidget(titlePanel_);
    box_ = new RowBox(this);
    v->addWidget(box_, 1);
    const QColor odd(0x57, 0x57, 0x57);
    for (int r = 0; r < RowCount; ++r) {
        // The last row is the only one built with title labels. It starts hidden like the others,
        // and the loops up to PanelCount are meant for the driver rows.
        const bool reference = r == RowCount - 1;
        // On the lines page, rows with an odd index start grey and the others black, which gives
        // alternating stripes.
        const QColor start = heading ? odd : (r % 2 == 1 ? odd : QColor(Qt::black));
        auto* row = new LabelRow(box_, design, start, lineExtras, reference);
        row->move(0, LineRowTop(r));
        row->setVisible(false);
        // The position label of a row counts the rows.
        const int posiz = heading ? 4 : 7;
        row->data(posiz)->setText(QString::number(r + 1));
        rows_.push_back(row);
    }
    // Set after rows_ is filled, because the callback indexes it. The widths are fitted before
    // boxResized runs, so a listener already finds the rows at their new size.
    box_->resized = [this] {
        for (int r = 0; r < PanelCount; ++r)
            rows_[size_t(r)]->fitWidth(box_->width());
        if (boxResized)
            boxResized();
    };
}

// Passes the current row geometry and box height to FitRows, so it has to run again after the box
// or the rows change size. The returned count is the number of rows that fit, which can be more
// than the number shown when few slots are in use.
int RowsPage::layout(int slotsInUse, int pageStart, int limit) {
    std::vector<QRect> rects;
    rects.reserve(PanelCount);
    for (int r = 0; r < PanelCount; ++r)
        rects.push_back(rows_[size_t(r)]->geometry());
    const PageFit fit = FitRows(rects, box_->height(), slotsInUse, pageStart, limit);
    for (int r = 0; r < PanelCount; ++r)
        rows_[size_t(r)]->setVisible(fit.shown[size_t(r)]);
    count_ = fit.count;
    return count_;
}

} // namespace kvlnet
