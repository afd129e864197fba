// The tracks of the live track page: their storage on the race database that kvldb serves, as
// the board's remote session reaches it, and the editor on the page, driven offscreen through its
// menu, its dialogs' answers and mouse events on the view.

#include "Net/data/TDataB.h"
#include "Net/data/TrackStore.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"

#include "Common/settings/Registry.h"
#include "Common/util/Translation.h"

#include "ServedDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

// Exercises track storage by calling TrackStore and reading the tables back with plain SQL, and
// the track page by triggering menu actions and sending mouse events to a TFormMain. Served starts
// the database before it opens the data module on it; Editor only borrows that module, so each
// test declares the module's owner first. Editor replaces the window's dialog callbacks with
// lambdas over its own fields: a test sets text, pictureFile, pick or yes before it triggers an
// action, then reads errors, questions and picks. The storage tests need no window, and the last
// two editor tests run without a database.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace kvlnet;
using kvl::test::ServedDatabase;

namespace {

// Every row of a query, its values joined by "|".
QStringList rows(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    // A function that returns a value cannot use ASSERT, so a failed query is recorded here and
    // the list comes back empty. A test that expects no rows therefore still fails when its SQL is
    // wrong.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList out;
    while (q.next()) {
        QStringList values;
        // A NULL column turns into an empty string, so NULL and '' look the same in the joined
        // row.
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

// Gives the query for one track's points in recorded order; without ORDER BY the database may
// return the rows in any order. The id goes into the SQL text unescaped, which works because ids
// consist of braces, hex digits and hyphens.
QString pointsOf(const QString& idx) {
    return QStringLiteral("SELECT prog, posX, posY FROM pisteXY WHERE idPista = '%1' ORDER BY prog")
        .arg(idx);
}

// The board's data module on a database kvldb made (with `sql` run on it first) and serves.
struct Served {
    // Declared before dataB, so it is destroyed after it: the module lets go of the database while
    // the server object still exists.
    ServedDatabase served;
    TDataB dataB;
    bool start(const QStringList& sql = {}) {
        QString error;
        if (!served.start(sql))
            return false;
        // Reached only once the server has started. On failure the reason is reported here and the
        // caller's ASSERT_TRUE ends the test.
        const bool ok = dataB.DataBCreate(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Runs also when start failed, so DataBDestroy has to accept a module that was not opened.
    ~Served() { dataB.DataBDestroy(); }
    // The leading :: is needed because this member hides the free function of the same name.
    QStringList rows(const QString& sql) { return ::rows(dataB.database(), sql); }
};

TEST(TrackStorage, CreateTrimsTheNameAndRefusesASecondOfIt) {
    Served s;
    ASSERT_TRUE(s.start());
    TrackStore store(s.dataB);
    QString idx, error;
    ASSERT_EQ(store.CreateTrack("  Monza ", "jpeg", &idx, &error), TrackStore::Created::Ok)
        << error.toStdString();
    // The id is text in braces with uppercase hex groups of 8-4-4-4-12. The same text links
    // piste.idx to pisteXY.idPista.
    EXPECT_TRUE(QRegularExpression(R"(^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$)")
                    .match(idx)
                    .hasMatch())
        << idx.toStdString();
    EXPECT_EQ(s.rows("SELECT idx, nome, disegno FROM piste"), QStringList{idx + "|Monza|jpeg"});
    QString other;
    // The stored name is already trimmed, so "Monza" collides with the earlier "  Monza ". A
    // refused create must leave the caller's id untouched.
    EXPECT_EQ(store.CreateTrack("Monza", "x", &other), TrackStore::Created::Duplicate);
    EXPECT_TRUE(other.isEmpty());
    // A name of blanks is stored empty, once.
    EXPECT_EQ(store.CreateTrack("   ", "x", &other), TrackStore::Created::Ok);
    EXPECT_EQ(store.CreateTrack("", "x", &other), TrackStore::Created::Duplicate);
    ASSERT_TRUE(s.dataB.LoadTrackNames());
    // Two tracks are stored but three names come back: the list has an empty entry of its own in
    // front, followed by the blank-named track and Monza.
    EXPECT_EQ(s.dataB.TrackNames, (QStringList{"", "", "Monza"}));
}

TEST(TrackStorage, PathIsReplacedWholeOrNotAtAll) {
    Served s;
    // The database refuses the third point of a path that starts off the picture.
    ASSERT_TRUE(s.start({"CREATE TRIGGER refuseThird BEFORE INSERT ON pisteXY "
                         "WHEN NEW.prog = 3 AND NEW.posX < 0 "
                         "BEGIN SELECT RAISE(ABORT, 'third point refused'); END"}));
    TrackStore store(s.dataB);
    QString idx, error;
    ASSERT_EQ(store.CreateTrack("Adria", "jpeg", &idx), TrackStore::Created::Ok);
    ASSERT_TRUE(store.ReplacePath(idx, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, &error))
        << error.toStdString();
    // Shorter than the path before it on purpose: had the old rows only been overwritten, points 4
    // and 5 would still be there.
    ASSERT_TRUE(store.ReplacePath(idx, {{10, 11}, {20, 21}, {30, 31}}, &error))
        << error.toStdString();
    const QStringList second{"1|10|11", "2|20|21", "3|30|31"};
    EXPECT_EQ(s.rows(pointsOf(idx)), second);

    // Points 1 and 2 pass the trigger; point 3 has posX -3 and aborts. In SQLite, ABORT undoes
    // only the failing statement, so anything done earlier in the same replacement must be rolled
    // back by the store.
    EXPECT_FALSE(store.ReplacePath(idx, {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}}, &error));
    EXPECT_TRUE(error.contains("third point refused")) << error.toStdString();
    // The old path has to survive in full. Had its removal not been undone, this would be empty or
    // hold some of the negative points.
    EXPECT_EQ(s.rows(pointsOf(idx)), second);
    const std::optional<TDataB::TrackRecord> found = s.dataB.FindTrack("Adria");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, (std::vector<QPoint>{{10, 11}, {20, 21}, {30, 31}}));

    // An empty path is valid input and means the track keeps no rows in pisteXY.
    ASSERT_TRUE(store.ReplacePath(idx, {}, &error));
    EXPECT_TRUE(s.rows("SELECT * FROM pisteXY").isEmpty());

    // Long paths go many points a statement: every point comes back, numbered in order.
    for (const int size : {250, 501}) {
        std::vector<QPoint> path;
        path.reserve(size_t(size));
        // Every point differs from the others, so one lost, repeated or swapped shows up when the
        // whole vector is compared.
        for (int i = 0; i < size; ++i)
            path.emplace_back(i, 1000 - i);
        ASSERT_TRUE(store.ReplacePath(idx, path, &error)) << error.toStdString();
        EXPECT_EQ(s.dataB.FindTrack("Adria")->path, path) << size;
        // For 250 points the row is "1|250|250". The query has no WHERE, so points left over from
        // the previous path would raise the count.
        EXPECT_EQ(s.rows("SELECT MIN(prog), MAX(prog), COUNT(*) FROM pisteXY"),
                  QStringList{QStringLiteral("1|%1|%1").arg(size)});
    }
}

TEST(TrackStorage, DeleteTakesThePointsThenTheTrack) {
    Served s;
    // A track row may only go once it has no points left.
    ASSERT_TRUE(s.start({"CREATE TRIGGER pointsFirst BEFORE DELETE ON piste "
                         "WHEN EXISTS (SELECT 1 FROM pisteXY WHERE idPista = OLD.idx) "
                         "BEGIN SELECT RAISE(ABORT, 'points left'); END"}));
    TrackStore store(s.dataB);
    QString adria, lonato, error;
    ASSERT_EQ(store.CreateTrack("Adria", "a", &adria), TrackStore::Created::Ok);
    ASSERT_EQ(store.CreateTrack("Lonato", "l", &lonato), TrackStore::Created::Ok);
    ASSERT_TRUE(store.ReplacePath(adria, {{1, 1}, {2, 2}}));
    ASSERT_TRUE(store.ReplacePath(lonato, {{7, 7}}));
    ASSERT_TRUE(store.DeleteTrack("Adria", &error)) << error.toStdString();
    EXPECT_EQ(s.rows("SELECT nome FROM piste"), QStringList{"Lonato"});
    // Lonato's single point remains, which shows that the delete is limited to the points of the
    // named track.
    EXPECT_EQ(s.rows("SELECT idPista, prog FROM pisteXY"), QStringList{lonato + "|1"});
    // A name that no longer exists changes nothing.
    EXPECT_TRUE(store.DeleteTrack("Adria", &error));
    EXPECT_EQ(s.rows("SELECT nome FROM piste"), QStringList{"Lonato"});
}

// The main window with its dialogs answered by the test.
struct Editor {
    // Held by reference: the data module must outlive the editor.
    TDataB& dataB;
    // Declared before form, which is built on it, so the window is destroyed first.
    TDataNet net{1}; // no relay
    std::unique_ptr<TFormMain> form;
    // No value means the dialog was cancelled; an empty string would be an answer.
    std::optional<QString> text;
    // Empty stands for a cancelled file dialog.
    QString pictureFile;
    std::optional<QString> pick;
    bool yes = true;
    // errors and questions grow over the whole test, so a check against the full list also proves
    // that nothing was reported earlier. picks holds just the latest list offered.
    QStringList errors, questions, picks;

    explicit Editor(TDataB& db) : dataB(db) {
        // The expected messages are Italian. The language is set before the window is built,
        // whatever an earlier test left behind.
        kvl::SetLanguage(1);
        dataB.LoadSettings();
        form = std::make_unique<TFormMain>(dataB, net);
        // The lambdas read the fields when the dialog would open, not now, so a test can change
        // its answer between two actions.
        form->askText = [this](const QString&, const QString&, const QString&) { return text; };
        form->askPictureFile = [this] { return pictureFile; };
        form->askPick = [this](const QString&, const QStringList& entries) {
            picks = entries;
            return pick;
        };
        form->askYesNo = [this](const QString& q) {
            questions << q;
            return yes;
        };
        form->showError = [this](const QString& e) { errors << e; };
        form->resize(1920, 1080);
        form->show();
        EXPECT_TRUE(form->FormShow());
    }
    BoardPageSet& pages() { return *form->pages(); }
    TrackView* view() { return pages().trackView(); }
    const TFormMain::TrackMenu& menu() { return form->trackMenu(); }
    // The screen point inside picture pixel (x, y) (the picture is shown larger than it is).
    QPoint screenOf(int x, int y) { return {view()->XBmp2Scr(x) + 1, view()->YBmp2Scr(y) + 1}; }
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
        // Qt separates the button that caused an event from those held after it. A move has no
        // causing button, and a release is caused by the left one but no longer holds it.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(view()->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
        // sendEvent returns after the view has handled the event, so the effect can be checked on
        // the next line.
        QApplication::sendEvent(view(), &e);
    }
    // Presses at the first point and then moves to it as well, because only moves record points:
    // two entries give two points. An empty list is a press and release at pixel (1, 1), which
    // records an empty path.
    void drag(const std::vector<QPoint>& moves) {
        const QPoint first = moves.empty() ? screenOf(1, 1) : moves.front();
        mouse(QEvent::MouseButtonPress, first, Qt::LeftButton);
        for (const QPoint& p : moves)
            mouse(QEvent::MouseMove, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, moves.empty() ? first : moves.back(), Qt::NoButton);
    }
};

// Square, so the page shows it with margins left and right.
QString bluePicture(const QTemporaryDir& dir) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = dir.filePath("track.jpg");
    EXPECT_TRUE(picture.save(file, "JPEG"));
    return file;
}

// Uses thresholds instead of exact values, since the picture has been through lossy JPEG. Yellow
// (255, 255, 0) passes; the blue background fails on all three channels.
bool yellow(const QColor& c) {
    return c.red() > 200 && c.green() > 200 && c.blue() < 60;
}

TEST(TrackEditor, CreateRecordAndShowAPath) {
    // Written before the window exists. The new database has no track of that name, and
    // CurrentTrackId is checked to be empty further down.
    kvl::Registry("Net").writeString("pistaRT", "Monza");
    Served s;
    ASSERT_TRUE(s.start());
    QTemporaryDir dir;
    Editor ed(s.dataB);
    ASSERT_EQ(ed.form->currentPage(), BoardPage::Realtime);
    EXPECT_TRUE(ed.form->dotsTimerActive());
    // The hot spot tells the two cursors apart: (15, 15) outside edit mode, (1, 30) for the
    // pencil.
    EXPECT_EQ(ed.view()->cursor().hotSpot(), QPoint(15, 15));

    // A cancelled picture dialog creates nothing.
    ed.text = "  Monza ";
    ed.menu().Apri1->trigger();
    EXPECT_TRUE(s.rows("SELECT * FROM piste").isEmpty());
    EXPECT_TRUE(ed.pages().CurrentTrackId.isEmpty());

    ed.pictureFile = bluePicture(dir);
    ed.menu().Apri1->trigger();
    ASSERT_EQ(s.rows("SELECT nome FROM piste"), QStringList{"Monza"});
    const QString idx = s.rows("SELECT idx FROM piste").value(0);
    EXPECT_EQ(ed.pages().CurrentTrackName, "Monza");
    EXPECT_EQ(ed.pages().CurrentTrackId, idx);
    EXPECT_EQ(ed.view()->picture().size(), QSize(100, 100));
    EXPECT_TRUE(ed.errors.isEmpty());
    ed.text = "Monza";
    ed.menu().Apri1->trigger();
    EXPECT_EQ(ed.errors, QStringList{"Nome pista già esistente"});
    EXPECT_EQ(s.rows("SELECT nome FROM piste"), QStringList{"Monza"});

    // Edit mode: the pencil, no dots; one point a move, off the picture too, yellow on it.
    ed.menu().Edit1->trigger();
    ASSERT_TRUE(ed.menu().Edit1->isChecked());
    EXPECT_TRUE(ed.questions.isEmpty()); // no path yet to overwrite
    EXPECT_FALSE(ed.form->dotsTimerActive());
    EXPECT_EQ(ed.view()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(ed.view()->cursor().hotSpot(), QPoint(1, 30));
    const QRect shown = ed.view()->pictureRect();
    // The margin must be wider than 5 pixels so that the point 5 pixels left of the picture still
    // lies inside the view.
    ASSERT_GT(shown.left(), 5);
    ed.mouse(QEvent::MouseButtonPress, ed.screenOf(10, 20), Qt::LeftButton);
    ed.mouse(QEvent::MouseMove, ed.screenOf(10, 20), Qt::LeftButton);
    ed.mouse(QEvent::MouseMove, QPoint(shown.left() - 5, ed.screenOf(0, 50).y()), Qt::LeftButton);
    ed.mouse(QEvent::MouseMove, ed.screenOf(30, 40), Qt::LeftButton);
    // The colours are checked before the release, because the release stores the path and reloads
    // the picture without the drawn line.
    EXPECT_TRUE(yellow(ed.view()->picture().pixelColor(10, 20)));
    EXPECT_TRUE(yellow(ed.view()->picture().pixelColor(30, 40)));
    ed.mouse(QEvent::MouseButtonRelease, ed.screenOf(30, 40), Qt::NoButton);
    const QStringList stored = s.rows(pointsOf(idx));
    // One press and three moves give three rows: the press itself records nothing.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], "1|10|20");
    // The exact value depends on how far the picture is enlarged, so just the sign is checked. In
    // a row such as "2|-3|50", section 1 is x and section 2 is y; points off the picture are
    // stored as they are, not clipped.
    EXPECT_LT(stored[1].section('|', 1, 1).toInt(), 0);
    EXPECT_EQ(stored[1].section('|', 2), "50");
    EXPECT_EQ(stored[2], "3|30|40");
    // Stored: the track comes back from the database, clean, and the dots run again.
    EXPECT_FALSE(ed.menu().Edit1->isChecked());
    EXPECT_TRUE(ed.form->dotsTimerActive());
    EXPECT_EQ(ed.view()->cursor().hotSpot(), QPoint(15, 15));
    EXPECT_EQ(ed.view()->path().size(), 3u);
    EXPECT_FALSE(yellow(ed.view()->picture().pixelColor(10, 20)));

    ed.menu().VediNascondipercorso1->trigger();
    EXPECT_TRUE(yellow(ed.view()->picture().pixelColor(10, 20)));
    ed.menu().VediNascondipercorso1->trigger();
    EXPECT_FALSE(yellow(ed.view()->picture().pixelColor(10, 20)));

    // Overwriting a path is asked; No leaves edit mode off.
    ed.yes = false;
    ed.menu().Edit1->trigger();
    EXPECT_EQ(ed.questions, QStringList{"Confermi la sovrascrittura del percorso?"});
    EXPECT_FALSE(ed.menu().Edit1->isChecked());
    EXPECT_TRUE(ed.form->dotsTimerActive());
    // Yes: the shown path is hidden for the drawing, and a click without a move empties it.
    ed.yes = true;
    // Switches the path on first, so that entering edit mode has something to hide.
    ed.menu().VediNascondipercorso1->trigger();
    ed.menu().Edit1->trigger();
    EXPECT_TRUE(ed.menu().Edit1->isChecked());
    EXPECT_FALSE(ed.menu().VediNascondipercorso1->isChecked());
    EXPECT_FALSE(yellow(ed.view()->picture().pixelColor(10, 20)));
    ed.drag({});
    EXPECT_TRUE(s.rows(pointsOf(idx)).isEmpty());
    EXPECT_FALSE(ed.menu().Edit1->isChecked());
    EXPECT_TRUE(ed.view()->path().empty());
}

TEST(TrackEditor, DeletingTheShownTrackLeavesNothingToRecordUnder) {
    Served s;
    ASSERT_TRUE(s.start());
    TrackStore store(s.dataB);
    QString adria, lonato;
    ASSERT_EQ(store.CreateTrack("Lonato", "l", &lonato), TrackStore::Created::Ok);
    ASSERT_EQ(store.CreateTrack("Adria", "a", &adria), TrackStore::Created::Ok);
    ASSERT_TRUE(store.ReplacePath(adria, {{1, 1}, {2, 2}}));
    Editor ed(s.dataB);
    ed.pick = "Adria";
    ed.menu().Caricapista1->trigger();
    // Lonato was created first, so this order shows that the names are offered sorted, not in
    // order of creation.
    EXPECT_EQ(ed.picks, (QStringList{"Adria", "Lonato"}));
    // The stored picture is the text "a", which is no image, yet the track still becomes current
    // and its path is loaded.
    EXPECT_EQ(ed.pages().CurrentTrackId, adria);
    EXPECT_EQ(ed.view()->path().size(), 2u);

    ed.yes = false;
    ed.menu().Elimina1->trigger();
    // Declining must leave both tracks in place. The question opens with the track's name on a
    // line of its own.
    EXPECT_EQ(ed.questions, QStringList{"Adria\r\nConfermi l'eliminazione della pista?"});
    EXPECT_EQ(s.rows("SELECT nome FROM piste ORDER BY nome"), (QStringList{"Adria", "Lonato"}));
    ed.yes = true;
    ed.menu().Elimina1->trigger();
    EXPECT_EQ(s.rows("SELECT nome FROM piste"), QStringList{"Lonato"});
    EXPECT_TRUE(s.rows("SELECT * FROM pisteXY").isEmpty());
    EXPECT_EQ(ed.pages().CurrentTrackName, "");
    EXPECT_EQ(ed.pages().CurrentTrackId, "");
    EXPECT_TRUE(ed.view()->path().empty());

    // Drawing now stores nothing anywhere, and edit mode stays on.
    ed.menu().Edit1->trigger();
    ASSERT_TRUE(ed.menu().Edit1->isChecked());
    // Two moves would make two rows if there were a current track id to store them under.
    ed.drag({ed.screenOf(5, 5), ed.screenOf(6, 6)});
    EXPECT_TRUE(s.rows("SELECT * FROM pisteXY").isEmpty());
    EXPECT_TRUE(ed.menu().Edit1->isChecked());

    // A track picked and then missing from the database is no current track either.
    ed.menu().Edit1->trigger();
    ed.pick = "Lonato";
    ed.menu().Caricapista1->trigger();
    EXPECT_EQ(ed.pages().CurrentTrackId, lonato);
    // No track of this name was created here. The id of Lonato, current until now, has to be
    // dropped, or a later drawing would be stored under the wrong track.
    ed.pick = "Monza";
    ed.menu().Caricapista1->trigger();
    EXPECT_EQ(ed.pages().CurrentTrackId, "");
}

TEST(TrackEditor, TestRunFromTheMenu) {
    TDataB dataB; // no database: the track is handed to the page
    Editor ed(dataB);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ed.pages().ShowTrack("T", "{T}", picture, {{1, 1}, {2, 2}, {3, 3}});
    ed.text = "30";
    ed.menu().Start1->trigger();
    EXPECT_EQ(ed.view()->TestLapSeconds, 30);
    // Three points spread over 30 s, or 30000 ms, make 0.0001 points per millisecond.
    EXPECT_FLOAT_EQ(ed.view()->TestPointsPerMs, 3.0f / 30000);
    EXPECT_TRUE(ed.view()->testVisible);
    // Answers that start nothing still stop the running test.
    for (const std::optional<QString>& answer :
         {std::optional<QString>("0"), std::optional<QString>("-3"), std::optional<QString>("abc"),
          std::optional<QString>()}) {
        // Starts a valid test before each answer, so the zero checked below comes from that answer
        // and not from the round before.
        ed.text = "30";
        ed.menu().Start1->trigger();
        ed.text = answer;
        ed.menu().Start1->trigger();
        // Zero lap seconds means no test is running.
        EXPECT_EQ(ed.view()->TestLapSeconds, 0) << answer.value_or("(cancelled)").toStdString();
    }
    // An empty path: the dot shows and the test ends at the first tick, the dot left standing.
    ed.pages().ShowTrack("E", "{E}", picture, {});
    ed.text = "30";
    ed.menu().Start1->trigger();
    EXPECT_EQ(ed.view()->TestLapSeconds, 30);
    // Runs the tick by hand, so the result does not depend on when the timer fires.
    ed.pages().Dots();
    EXPECT_EQ(ed.view()->TestLapSeconds, 0);
    EXPECT_TRUE(ed.view()->testVisible);
    // Stopping from the menu also hides the dot, unlike a test that ends by itself.
    ed.menu().Stop1->trigger();
    EXPECT_FALSE(ed.view()->testVisible);
}

TEST(TrackEditor, MenuInItsOrderInThreeLanguages) {
    TDataB dataB;
    Editor ed(dataB);
    const auto captions = [&ed] {
        QStringList out;
        for (const QAction* a : ed.menu().menu->actions())
            out << (a->isSeparator() ? "-" : a->text() + (a->isCheckable() ? "[x]" : ""));
        return out.join(" / ");
    };
    // The English caption "Show / Hide path" contains the joining text itself, so these strings
    // can be compared whole but not split back into entries.
    const std::pair<int, QString> languages[] = {
        {1, "Nuova pista / Elimina pista / Edit[x] / - / Vedi pista test / "
            "Vedi/Nascondi percorso[x] / - / Start test / Stop test"},
        {2, "New track / Delete track / Edit[x] / - / Show test track / Show / Hide path[x] / - / "
            "Start test / Stop test"},
        {3, "Neuer Track / Spur löschen / Edit[x] / - / Teststrecke anzeigen / "
            "Pfad ein-/ausblenden[x] / - / Start test / Stop test"},
    };
    for (const auto& [language, expected] : languages) {
        kvl::SetLanguage(language);
        // Delivers the pending language change events to all receivers at once. No event loop runs
        // here, so otherwise the menu could still show the previous captions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(captions(), expected) << language;
    }
    // The language applies to the whole process, so it is put back for the tests that run
    // afterwards.
    kvl::SetLanguage(1);
}

} // namespace
