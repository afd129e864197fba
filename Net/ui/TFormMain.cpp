/*
 * Builds the race board window and drives it from incoming messages, timers and the operator's
 * menus. WMNetData decodes messages into the race record gara_ and refreshes what shows it, while
 * ShowBoardPage picks the page; timers move the clock, paging, effects and dots. The page starts
 * for pictures and lines are shared by the refreshes and the paging timer. FormShow must follow
 * the constructor to load layouts, start the time link and reveal the pages. The column menu
 * writes a new field, font or colour to the registry, columns_ and the grid model.
 */
#include "TFormMain.h"

#include "Net/board/PitLane.h"
#include "Net/data/TDataB.h"
#include "Net/ui/StyleEditor.h"
#include "Net/ui/TFormSelCampo.h"
#include "Net/ui/TFormSetup.h"

#include "Common/settings/Registry.h"
#include "Common/ui/ColorNumber.h"
#include "Common/ui/MiniHtmlText.h"
#include "Common/util/TextUtil.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

namespace kvlnet {

namespace {

// Sizes are in pixels, not points, so the text keeps its height whatever the screen's resolution
// setting is.
QFont pixelFont(const QString& family, int px, bool bold = false) {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const QFont& font, const QString& css) {
    auto* l = new QLabel(parent);
    l->setFont(font);
    l->setStyleSheet(css);
    // Plain text format keeps Qt from reading a text with angle brackets as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The "messaggio" object of an operator message's body; empty when the body is none.
QJsonObject messageObject(const QStringList& lines) {
    // A body that is not JSON, has no object at the top or lacks the key turns into an empty
    // object on the way, so callers test isEmpty() and nothing else.
    const QJsonDocument doc = QJsonDocument::fromJson(lines.join(u'\n').toUtf8());
    return doc.object().value(QLatin1StringView("messaggio")).toObject();
}

} // namespace

// The race record is made in the initialiser list because the page set built further down takes a
// reference to it.
TFormMain::TFormMain(TDataB& dataB, TDataNet& dataNet, QWidget* parent)
    : QWidget(parent), dataB_(dataB), dataNet_(dataNet), gara_(NewRaceRecord()) {
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    PAN_titolo = new QWidget(this);
    PAN_titolo->setFixedHeight(70);
    buildTitlePanel(PAN_titolo);
    outer->addWidget(PAN_titolo);

    PGC_tutte = new QStackedWidget(this);
    STG_gara = new QTableView;
    gridModel_ = new GridModel(STG_gara);
    STG_gara->setModel(gridModel_);
    STG_gara->setItemDelegate(new GridPictureDelegate(STG_gara));
    STG_gara->setShowGrid(false);
    STG_gara->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    STG_gara->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    STG_gara->setSelectionMode(QAbstractItemView::NoSelection);
    STG_gara->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STG_gara->setFocusPolicy(Qt::NoFocus);
    STG_gara->verticalHeader()->hide();
    STG_gara->setStyleSheet(
        QStringLiteral("QTableView { background: black; border: none; }"
                       "QHeaderView::section { background: black; color: silver; border: none; }"));
    // With no screen reported, the pages are built for a width of 1280.
    const QScreen* screen = QGuiApplication::primaryScreen();
    pageSet_ =
        std::make_unique<BoardPageSet>(*gara_, dataB_, screen ? screen->geometry().width() : 1280);
    pages_ = pageSet_.get();
    // The stack is filled in the order of the BoardPage values, because setCurrentIndex() and
    // currentPage() convert between page and index by a plain cast. A new page must keep both
    // orders equal.
    for (BoardPage page : {BoardPage::Gara, BoardPage::Grafica, BoardPage::Pit, BoardPage::Grafica2,
                           BoardPage::Realtime, BoardPage::Blank}) {
        QWidget* w = page == BoardPage::Gara ? STG_gara : pages_->pageWidget(page);
        // A page without a widget gets an empty one in its place; leaving it out would shift the
        // index of every page after it.
        PGC_tutte->addWidget(w ? w : new QWidget);
    }
    // A table's mouse presses arrive at its viewport, so the filter for the column menu sits there
    // and not on the table.
    STG_gara->viewport()->installEventFilter(this);
    buildColumnMenu();
    // The stack stays blank and hidden until startUp() has set up grid, layouts and link.
    PGC_tutte->setCurrentIndex(int(BoardPage::Blank));
    PGC_tutte->setVisible(false);
    outer->addWidget(PGC_tutte, 1);

    SCT_messaggio = new ScrollStrip(this);
    SCT_messaggio->setFixedHeight(68);
    outer->addWidget(SCT_messaggio);
    SMD_messaggio = new MessageDialog(this);

    popupMain = new QMenu(this);
    ACT_setup = popupMain->addAction(QString(), this, [this] { ACT_setupExecute(); });
    action_size = popupMain->addAction(QString(), this, [this] { action_sizeExecute(); });
    popupMain->addSeparator();
    ACT_esci = popupMain->addAction(QString(), this, [this] { close(); });
    ACT_esci->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    ACT_esci->setShortcutContext(Qt::WindowShortcut);
    // The menu is not open as a rule, so the action is also added to the window, where its
    // shortcut works at any time.
    addAction(ACT_esci);
    auto* popup = new QAction(this);
    popup->setShortcut(QKeySequence(Qt::Key_F4));
    popup->setShortcutContext(Qt::WindowShortcut);
    connect(popup, &QAction::triggered, this, [this] { ACT_popupExecute(); });
    addAction(popup);
    buildTrackMenu();
    // Comes after the column and track menus are built, since it sets the captions of their
    // actions too.
    retranslate();

    TIM_orario.setInterval(1000);
    connect(&TIM_orario, &QTimer::timeout, this, [this] { TIM_orarioTimer(); });
    TIM_orario.start();
    connect(&TIM_scroll, &QTimer::timeout, this, [this] { TIM_scrollTimer(); });
    TIM_effetti.setInterval(50);
    // Twenty times a second; picture effects rest while the window is in its resizable state.
    connect(&TIM_effetti, &QTimer::timeout, this, [this] {
        if (!resizable_)
            pages_->Effects(currentPage(), pageStartPictures_, pageStartLines_);
    });
    TIM_effetti.start();
    TIM_pallini.setInterval(25);
    connect(&TIM_pallini, &QTimer::timeout, this, [this] {
        // Like the effects, the dots stand still while the operator sizes the window.
        if (resizable_)
            return;
        const int moved = pages_->Dots();
        // At most one line a second: the dots move 40 times a second.
        if (trace && moved > 0 && (!dotsTrace_.isValid() || dotsTrace_.elapsed() >= 1000)) {
            // Starting the clock here opens a new one-second window, in which further moves are
            // not traced.
            dotsTrace_.start();
            trace(QStringLiteral("dots moved %1").arg(moved));
        }
    });
    // Both paged views begin at the same slot; afterwards the paging timer moves whichever one is
    // chosen.
    pageStartPictures_ = FirstPageStart(dataB_.settings.garaPilota1);
    pageStartLines_ = pageStartPictures_;
    // Only this picture has a default file; the other three stay empty unless the registry names
    // one.
    LoadBoardPicture(PicGridFine, QStringLiteral("bitmapGridFine"), QStringLiteral("gridFine.bmp"));
    LoadBoardPicture(PicInfoFine, QStringLiteral("bitmapInfoFine"), QString());
    LoadBoardPicture(PicInfoLast, QStringLiteral("bitmapInfoLast"), QString());
    LoadBoardPicture(PicInfoNorm, QStringLiteral("bitmapInfoNorm"), QString());
    formSetup_ = new TFormSetup(dataB_, this);
    // The dialog is reached through a hook, so it can be replaced without touching startUp() or
    // ACT_setupExecute().
    openSettings = [this] { formSetup_->exec(); };
    // The layout pages edit the rows as the board shows them; the choice lists offer what the
    // documents hold; closing the dialog applies the chosen layouts, edited or not.
    auto* styles = new StyleEditor(dataB_, LayoutKind::Styles, *pageSet_->linePage(), formSetup_);
    auto* pits = new StyleEditor(dataB_, LayoutKind::Pits, *pageSet_->pitPage(), formSetup_);
    formSetup_->SetLayoutPages(styles, pits);
    // The editors are built empty; their trees are filled when the setup form calls this hook.
    formSetup_->fillLayoutPages = [styles, pits] {
        styles->LoadGrid();
        pits->LoadGrid();
    };
    connect(styles, &StyleEditor::valueStored, formSetup_, &TFormSetup::LayoutValueStored);
    connect(pits, &StyleEditor::valueStored, formSetup_, &TFormSetup::LayoutValueStored);
    // The names are read at each call, so the choice list includes layouts created since the form
    // was built.
    formSetup_->styleNames = [this] { return dataB_.StyleNames; };
    formSetup_->pitStyleNames = [this] { return dataB_.PitStyleNames; };
    afterSetup = [this] {
        ApplyStyle(dataB_.settings.stile);
        ApplyPitStyle(dataB_.settings.stilePit);
    };
}

void TFormMain::LoadBoardPicture(BoardPicture which, const QString& valueName,
                                 const QString& defaultFile) {
    const QString name =
        kvl::Registry(QStringLiteral("Net\\bitmapPath")).readString(valueName, defaultFile);
    // No name means no picture is wanted; the entry stays as it was.
    if (name.isEmpty())
        return;
    // A bare name is a file beside the program.
    const QString path = QDir::isAbsolutePath(name) ? name : dataB_.programFolder + name;
    // Loaded into a local image first, so a missing or unreadable file leaves the present picture
    // alone.
    QImage image;
    if (QFileInfo::exists(path) && image.load(path))
        pictures_[which] = image;
}

// The file is tried first, then its path is stored, and only then is the picture replaced. A
// failure at either step returns false with the old picture still in use.
bool TFormMain::SetBoardPicture(const QString& file) {
    QImage image;
    if (!QFileInfo::exists(file) || !image.load(file))
        return false;
    kvl::Registry paths(QStringLiteral("Net\\bitmapPath"));
    if (!paths.writeString(QStringLiteral("bitmapGridFine"), file))
        return false;
    pictures_[PicGridFine] = image;
    return true;
}

void TFormMain::ResetBoardPicture() {
    kvl::Registry(QStringLiteral("Net\\bitmapPath"))
        .writeString(QStringLiteral("bitmapGridFine"), QString());
    pictures_[PicGridFine] = QImage();
}

TFormMain::~TFormMain() = default;

void TFormMain::buildTitlePanel(QWidget* panel) {
    panel->setObjectName(QStringLiteral("PAN_titolo"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QStringLiteral("#PAN_titolo, #PAN_titolo QWidget { background: black; }"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(0);
    ASL_gara = new HtmlLabel(panel);
    ASL_gara->setFixedHeight(28);
    ASL_gara->setFont(pixelFont(QStringLiteral("Arial"), 24));
    ASL_gara->setColors(Qt::white, Qt::black);
    ASL_gara->setAlignment(Qt::AlignHCenter);
    ASL_gara->setAutoFillBackground(true);
    ASL_gara->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a0a0a0, stop:1 #404040);"
        "border-radius: 8px;"));
    v->addWidget(ASL_gara);
    auto* row = new QHBoxLayout;
    v->addLayout(row, 1);
    LAB_resta =
        label(panel, pixelFont(QStringLiteral("Tahoma"), 13), QStringLiteral("color: white;"));
    HAB_resta = new HtmlLabel(panel);
    HAB_resta->setFont(pixelFont(QStringLiteral("Lato"), 32));
    HAB_resta->setMinimumWidth(260);
    LAB_vsc = label(panel, pixelFont(QStringLiteral("Tahoma"), 29, true),
                    QStringLiteral("color: black; background: yellow;"));
    // The flag text, the flag picture and the wet race mark stay hidden until a title message
    // calls for them.
    LAB_vsc->hide();
    IEV_stato = new QLabel(panel);
    IEV_stato->setFixedSize(52, 32);
    // Flag pictures of any size are fitted into the 52 x 32 label.
    IEV_stato->setScaledContents(true);
    IEV_stato->hide();
    LAB_wetRace = label(panel, pixelFont(QStringLiteral("Tahoma"), 13, true),
                        QStringLiteral("color: yellow;"));
    LAB_wetRace->setText(QStringLiteral("WET RACE"));
    LAB_wetRace->hide();
    Label1 = label(panel, pixelFont(QStringLiteral("Tahoma"), 13), QStringLiteral("color: white;"));
    HAB_orario = new HtmlLabel(panel);
    HAB_orario->setFont(pixelFont(QStringLiteral("Lato"), 32));
    HAB_orario->setColors(Qt::white, Qt::black);
    HAB_orario->setMinimumWidth(160);
    row->addWidget(LAB_resta);
    row->addWidget(HAB_resta);
    row->addWidget(LAB_vsc);
    row->addWidget(IEV_stato);
    row->addWidget(LAB_wetRace);
    // The stretch takes up the spare width, which pushes the local time to the right edge.
    row->addStretch(1);
    row->addWidget(Label1);
    row->addWidget(HAB_orario);
    LAB_resta->setText(QStringLiteral("Resta"));
}

// Sets the captions that stay in place between messages. Texts composed per message, such as the
// laps to go, take the new language with the next title message.
void TFormMain::retranslate() {
    //% "&Setup"
    ACT_setup->setText(qtTrId("net.ACT_setup"));
    //% "Resizeable"
    action_size->setText(qtTrId("net.action_size"));
    //% "&Exit"
    ACT_esci->setText(qtTrId("net.ACT_esci"));
    popupMain->setTitle(QStringLiteral("Ver: ") + dataB_.version);
    //% "Field.."
    ACT_field->setText(qtTrId("net.ACT_field"));
    //% "Font.."
    ACT_font->setText(qtTrId("net.ACT_font"));
    //% "Color.."
    ACT_fontColor->setText(qtTrId("net.ACT_fontColor"));
    //% "Rows height"
    ACT_rows->setText(qtTrId("net.ACT_rows"));
    //% "Set image End race"
    ACT_defBmp1->setText(qtTrId("net.ACT_defBmp1"));
    //% "Reset image End race"
    ACT_resBmp1->setText(qtTrId("net.ACT_resBmp1"));
    Label1->setText(QStringLiteral("Local time:"));
    retranslateTrack();
}

void TFormMain::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        retranslate();
        // Column headings are asked from the model, so this signal is enough to have them fetched
        // in the new language.
        emit gridModel_->headerDataChanged(Qt::Horizontal, 0, gridModel_->columnCount() - 1);
    }
    QWidget::changeEvent(e);
}

// Returns false only when no server address could be made out. An exception is logged and still
// gives true, so a board that started in part is kept.
bool TFormMain::FormShow() {
    try {
        return startUp();
    } catch (const std::exception& e) {
        // The board shows no box while it runs: the window stays with what was built.
        //% "Check the server address in the Setup"
        logError(101, QString::fromLocal8Bit(e.what()), qtTrId("net.IDS03"));
        return true;
    }
}

bool TFormMain::startUp() {
    const kvl::Registry geometry(QStringLiteral("Net\\formMain"));
    const QByteArray saved = geometry.readBinary(QStringLiteral("geometry"));
    if (!saved.isEmpty())
        restoreGeometry(saved);
    QString error;
    dataB_.LoadTrackNames(&error);
    // The columns must be loaded before SetupRaceGrid(), which hands them to the grid model.
    LoadGridColumns();
    ShowTitlePanel(true);
    ResetMessageStrip();
    SetupRaceGrid();
    LoadAndApplyLayouts();
    // A track that cannot be loaded is logged and the start goes on with the other pages.
    if (!dataB_.settings.pistaRT.isEmpty() && !pages_->LoadTrack(dataB_.settings.pistaRT, &error))
        //% "Check the server address in the Setup"
        logError(101, error, qtTrId("net.IDS03"));
    const kvl::ServerAddress where = kvl::SplitServerAddress(dataB_.settings.addrTime);
    // With neither a host name nor an IP address the link cannot start: the operator gets the
    // settings dialog and the start ends with false, the pages still hidden.
    if (where.host.isEmpty() && where.ipv4.isEmpty()) {
        if (showError)
            //% "Quillet address is not valid, the program will be closed"
            showError(qtTrId("net.IDS02"));
        if (openSettings)
            openSettings();
        return false;
    }
    // A host name is preferred; the numeric address serves when there is none.
    dataNet_.StartTimeLink(where.host.isEmpty() ? where.ipv4 : where.host, this);
    PGC_tutte->setVisible(true);
    ShowBoardPage(PageRequest::Nothing);
    ShowBoardPage(PageRequest::Race);
    return true;
}

void TFormMain::closeEvent(QCloseEvent* e) {
    TIM_effetti.stop();
    dataNet_.StopTimeLink();
    kvl::Registry geometry(QStringLiteral("Net\\formMain"));
    // A failed write is reported on the console and does not keep the window from closing.
    if (!geometry.writeBinary(QStringLiteral("geometry"), saveGeometry()))
        qWarning("KVLNet: window position not stored: %s", qUtf8Printable(geometry.lastError()));
    QWidget::closeEvent(e);
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The title shows the size in pixels, which helps while the frame is on and the operator drags
    // the window.
    setWindowTitle(QStringLiteral("%1 x %2").arg(width(), 3).arg(height(), 3));
    // The scale follows the window size and is copied to the grid model, which keeps a scale of
    // its own.
    scale_ = BoardScale(size());
    gridModel_->scale = scale_;
    SMD_messaggio->setFixedSize(MessageDialogSize(size()));
}

void TFormMain::logError(int code, const QString& message, const QString& heading) {
    QString error;
    // The board shows no box while it runs: a log that cannot be written goes to the console.
    if (!dataB_.LogError(code, message, heading, &error))
        qWarning("KVLNet: log entry %03d not written: %s", code, qUtf8Printable(error));
}

PageSettings TFormMain::pageSettings() const {
    const NetSettings& s = dataB_.settings;
    // The values go into the struct by position, so they must follow the order of its members.
    // PitLaneBusy is no setting: pit and state messages keep it current.
    return {resizable_, s.pistaRT, s.pitGridOpt, PitLaneBusy, s.customGrid(), s.tipoGrafica};
}

FieldOptions TFormMain::fieldOptions() const {
    FieldOptions o;
    o.nomimaiuscoli = dataB_.settings.nomimaiuscoli;
    return o;
}

BoardPage TFormMain::currentPage() const {
    return BoardPage(PGC_tutte->currentIndex());
}

// Handles one message by its code. A code without a case changes nothing on the board and leaves
// just its trace line.
void TFormMain::WMNetData(int code, const QStringList& lines) {
    const QString body = lines.join(u'\n');
    switch (code) {
    case 1:
        DecodeRaceData(*gara_, body);
        ShowTitlePanel(false);
        break;
    case 2: {
        // The ids are cleared before decoding, so that a driver missing from the new list does not
        // linger. Positions are settled next, and the refresh comes last to show the finished
        // record.
        ClearDriverIds(*gara_);
        DriverHooks hooks;
        // The decoder reaches the dots and the log through these hooks and needs no knowledge of
        // the board.
        hooks.resetDot = [this](int slot) { pages_->ResetDriverDot(slot); };
        hooks.hideDot = [this](int slot) { pages_->HideDriverDot(slot); };
        hooks.decodeError = [this](const QString& m) {
            logError(105, m, QStringLiteral("Decode error"));
        };
        DecodeDrivers(*gara_, body, hooks);
        FixPositions(*gara_);
        RefreshBoard();
        ShowBoardPage(PageRequest::Race);
        break;
    }
    case 4:
        switch (ReadStateChange(body)) {
        case 1:
            // The armed state resets the record, hides the dots of all slots and takes the picture
            // page back to its first slot.
            ResetForArmedRace(*gara_);
            for (int i = 0; i < SlotCount; ++i)
                pages_->HideDriverDot(i);
            pages_->ScrollPicturePage(0);
            break;
        case 2:
            PitLaneBusy = false;
            // This branch empties the texts of the grid cells without resetting the race record.
            FillGridCells(QString());
            break;
        case 3:
            PitLaneBusy = false;
            ResetForStoppedRace(*gara_);
            // Pictures in cells are kept apart from the texts, so they are cleared by a call of
            // their own.
            gridModel_->clearPictures();
            for (int i = 0; i < SlotCount; ++i)
                pages_->HideDriverDot(i);
            break;
        default:
            break;
        }
        break;
    case 6:
        DecodePitState(*gara_, body);
        OrderPitLane(*gara_);
        // Must be up to date before ShowBoardPage(), which passes it to the page choice through
        // pageSettings().
        PitLaneBusy = AnyInPitLane(*gara_);
        pages_->ShowPanelPitTimes(pageStartPictures_);
        FillGrid();
        ShowBoardPage(PageRequest::Pit);
        // Filled after the page choice, so the message that brings the page up shows on it.
        if (currentPage() == BoardPage::Pit)
            pages_->FillPitPage();
        break;
    case 7:
        DecodeDriverTimes(*gara_, body);
        // A times message rewrites just the cells or panels that show times, not the whole board
        // as a driver list does.
        RefreshDriverTimes();
        break;
    case 9:
        scrollMessage(lines);
        break;
    case 10:
        // This switch concerns the message window alone; the scrolling strip follows msgScorri.
        if (dataB_.settings.msgShow)
            showMessage(lines);
        break;
    default:
        break;
    }
    // Traced after the message has been handled, so the line tells what the board shows as a
    // result.
    if (trace)
        traceData(code);
}

void TFormMain::traceData(int code) {
    QString line = QStringLiteral("data %1").arg(code);
    if (code == 1)
        line += QStringLiteral(" title %1 | %2").arg(title_.raceName, title_.restaText);
    // The first grid row stands for the grid, and an empty grid adds nothing to the line.
    if (code == 2 && gridModel_->rowCount() > 0) {
        QStringList row;
        for (int c = 0; c < gridModel_->columnCount(); ++c)
            row << gridModel_->cell(0, c).trimmed();
        line += QStringLiteral(" grid ") + row.join(u'|');
    }
    if (code == 2 || code == 6)
        line += pageTrace(currentPage());
    if (code == 9)
        line += QStringLiteral(" strip ") + SCT_messaggio->lines().join(u'|');
    if (code == 10)
        line += QStringLiteral(" dialog ") + SMD_messaggio->caption() + u'|' +
                SMD_messaggio->shownText().replace(u'\n', u'|');
    trace(line);
}

QString TFormMain::pageTrace(BoardPage page) const {
    // Indexed by the BoardPage value, so the captions must stay in the order of the pages.
    static const char* const captions[] = {"gara", "Grafica", "Pit", "Grafica2", "Realtime", "-"};
    return QStringLiteral(" page %1 shown %2")
        .arg(QString::fromLatin1(captions[int(page)]), pages_->shownTexts(page).join(u','));
}

void TFormMain::WMNetLink(int link, qintptr state) {
    // Only the link numbered 1 is shown on the indicator; the state of another one is ignored.
    if (link != 1)
        return;
    switch (state) {
    case LinkDown:
        led_ = {false, 0, QString()};
        break;
    case LinkLoginSent:
        led_ = {true, 65535, QString()};
        // The setting is in seconds and the timer wants milliseconds: 8 becomes 8000. With 0 the
        // paging is stopped. Paging starts at login, and LinkDown leaves the timer as it is.
        TIM_scroll.setInterval(dataB_.settings.scrollTime * 1000);
        if (dataB_.settings.scrollTime > 0)
            TIM_scroll.start();
        else
            TIM_scroll.stop();
        break;
    case LinkAccepted:
        led_ = {true, 65280, QString()};
        break;
    default:
        // Any other state shows the reply text of the server as the indicator's hint.
        led_ = {true, 255, dataNet_.replyText()};
        break;
    }
    formSetup_->SetConnectionLed(led_.on, led_.color, led_.hint);
    if (trace)
        trace(QStringLiteral("link %1 %2").arg(led_.color).arg(led_.hint));
}

void TFormMain::ShowBoardPage(PageRequest requested) {
    // No page in the answer means the present one stays, and PGC_tutteChange() is not called
    // either.
    const std::optional<BoardPage> page = ChooseBoardPage(pageSettings(), requested);
    if (!page)
        return;
    PGC_tutte->setCurrentIndex(int(*page));
    PGC_tutteChange();
}

void TFormMain::ShowBlankPage() {
    PGC_tutte->setCurrentIndex(int(BoardPage::Blank));
    PGC_tutteChange();
}

// Fills just the view that the settings choose. The custom grid goes before tipoGrafica, which
// then decides between line rows and picture panels.
void TFormMain::RefreshBoard() {
    const NetSettings& s = dataB_.settings;
    if (s.customGrid())
        FillGrid();
    else if (s.tipoGrafica != 0)
        pages_->FillLineRows(pageStartLines_);
    else
        pages_->FillPicturePanels(pageStartPictures_);
}

void TFormMain::TIM_scrollTimer() {
    // An exception must not travel into Qt's event loop. A failed step is logged, and the timer
    // tries again at its next tick.
    try {
        const NetSettings& s = dataB_.settings;
        const int inUse = SlotsInUse(*gara_);
        if (s.tipoGrafica == 0) {
            // The layout call returns how many drivers fit on a page, and that number is the step
            // to the next start.
            const int perPage = pages_->LayoutPicturePage(pageStartPictures_);
            const int old = pageStartPictures_;
            pageStartPictures_ = NextPageStart(old, perPage, inUse, s.garaPilota1);
            // When the drivers fit on one page the start stays the same; the panels then neither
            // scroll nor refill.
            if (pageStartPictures_ != old) {
                pages_->ScrollPicturePage(pageStartPictures_);
                RefreshBoard();
            }
        } else if (s.tipoGrafica == 1) {
            const int perPage = pages_->LayoutLinePage(pageStartLines_);
            // The line rows have no scroll step and are refilled at each tick, whether or not the
            // start has moved.
            pageStartLines_ = NextPageStart(pageStartLines_, perPage, inUse, s.garaPilota1);
            RefreshBoard();
        }
        if (trace && (s.tipoGrafica == 0 || s.tipoGrafica == 1))
            trace(QStringLiteral("scroll") +
                  pageTrace(s.tipoGrafica == 0 ? BoardPage::Grafica : BoardPage::Grafica2));
    } catch (const std::exception& e) {
        logError(113, QStringLiteral("Error") + QString::fromUtf8(e.what()),
                 QStringLiteral("Paging"));
    }
}

void TFormMain::action_sizeExecute() {
    // Noted before anything changes, because the page choice at the end depends on where the
    // operator was.
    const bool wasGara = currentPage() == BoardPage::Gara;
    PGC_tutte->hide();
    resizable_ = !resizable_;
    // Changing a window flag hides the window, which is why show() is called further down.
    setWindowFlag(Qt::FramelessWindowHint, !resizable_);
    // Without a frame there is no title bar to drag, so a window that lies above the screen's top
    // edge is brought down to it.
    if (!resizable_ && y() < 0)
        move(x(), 0);
    const NetSettings& s = dataB_.settings;
    if (s.customGrid()) {
        STG_gara->setShowGrid(resizable_);
        // While sizing, the header is needed to drag column widths, so it shows for grids of more
        // than one row even if the setting hides titles.
        STG_gara->horizontalHeader()->setVisible(resizable_ ? s.gridGaraRig > 1 : s.gridGaraTit);
        STG_gara->horizontalHeader()->setSectionResizeMode(resizable_ ? QHeaderView::Interactive
                                                                      : QHeaderView::Fixed);
        // The filler text makes columns and fonts visible while there may be no race data; on the
        // way back the cells are emptied until the next fill.
        FillGridCells(resizable_ ? QStringLiteral("xxx") : QString());
    }
    if (!resizable_) {
        // The widths the operator dragged are the grid's own settings.
        kvl::Registry gara(QStringLiteral("Net\\Gara"));
        // Stored under the names that SetupRaceGrid() reads, for example colWidth_0 for the first
        // column.
        for (int c = 0; c < gridModel_->columnCount(); ++c)
            gara.writeInteger(QStringLiteral("colWidth_%1").arg(c), STG_gara->columnWidth(c));
    }
    show();
    PGC_tutte->show();
    // From the grid a race page is asked for; from another page no special request is made.
    ShowBoardPage(wasGara ? PageRequest::Race : PageRequest::Nothing);
}

void TFormMain::ShowTitlePanel(bool startup) {
    if (startup) {
        ASL_gara->setHtml(QStringLiteral("<SHAD>") + StartupRaceName() + QStringLiteral("</SHAD>"));
        return;
    }
    TitleTexts texts;
    //% "Last Lap"
    texts.lastLap = qtTrId("net.IDS04");
    //% "END"
    texts.end = qtTrId("net.IDS05");
    //% "%d Lap"
    texts.laps = qtTrId("net.IDS06");
    texts.txtWup = dataB_.settings.txtWup;
    // Kept in a member because the trace line of the title message quotes it.
    title_ = ComposeTitlePanel(*gara_, texts);
    // The race name comes from a message, so its markup characters are escaped; only the shadow
    // tags around it work as markup.
    ASL_gara->setHtml(QStringLiteral("<SHAD>") + kvl::EscapeMiniHtml(title_.raceName) +
                      QStringLiteral("</SHAD>"));
    LAB_resta->setText(title_.restaCaption);
    if (title_.warmup)
        HAB_resta->setColors(QColor(0xFF, 0x00, 0xFF), QColor(0x80, 0x00, 0x80));
    else
        HAB_resta->setColors(QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x80, 0x00));
    HAB_resta->setHtml(title_.restaText);
    LAB_wetRace->setVisible(title_.wetRace);
    LAB_vsc->setText(title_.flagText);
    // The picture is changed only when there is no flag text. With a text, the old picture stays
    // loaded and the visibility flags below decide what shows.
    if (title_.flagText.isEmpty())
        IEV_stato->setPixmap(title_.flagPicture.isEmpty() ? QPixmap()
                                                          : FlagPicture(title_.flagPicture));
    IEV_stato->setVisible(title_.flagPictureVisible);
    LAB_vsc->setVisible(title_.flagTextVisible);
}

QString TFormMain::raceName() const {
    return ASL_gara->html();
}

QString TFormMain::clockText() const {
    return HAB_orario->html();
}

void TFormMain::TIM_orarioTimer() {
    // The time is that of this computer, passed as milliseconds since midnight: 10:00:00 is
    // 36000000.
    HAB_orario->setHtml(ClockText(QTime::currentTime().msecsSinceStartOfDay()));
}

void TFormMain::ResetMessageStrip() {
    SCT_messaggio->clearLines();
    // The strip is shown for the setting 1 and hidden otherwise. As this also runs after the setup
    // dialog, a change takes effect at once and clears the lines.
    SCT_messaggio->setVisible(dataB_.settings.msgScorri == 1);
}

void TFormMain::scrollMessage(const QStringList& lines) {
    const QJsonObject m = messageObject(lines);
    if (m.isEmpty())
        return;
    // A message without a speed scrolls at the slowest.
    const int veloce = m.value(QLatin1StringView("veloce")).toInt(0);
    const QString testo = m.value(QLatin1StringView("testo")).toString();
    SCT_messaggio->apply(ScrollMessage(dataB_.settings.msgScorri, veloce, testo));
}

void TFormMain::showMessage(const QStringList& lines) {
    const QJsonObject m = messageObject(lines);
    if (m.isEmpty())
        return;
    const QString testo = m.value(QLatin1StringView("testo")).toString();
    // An empty text is the order to take the present message down.
    if (testo.isEmpty()) {
        SMD_messaggio->closeMessage();
        return;
    }
    const QFontMetrics measure(SMD_messaggio->bodyFont());
    // Lines are broken by the width of the visible text: the markup is parsed away before
    // measuring, or tags would make lines break too early.
    const QStringList body =
        ImmediateMessageLines(testo, SMD_messaggio->maximumWidth(), [&measure](const QString& t) {
            return measure.horizontalAdvance(kvl::ui::ParseMiniHtml(t, true).plainText());
        });
    // A missing "durata" is 0: the message stays until replaced or taken away.
    const qint64 seconds = m.value(QLatin1StringView("durata")).toInteger(0);
    // The limit of 86400 seconds is applied before the conversion, so the product is at most
    // 86400000 and fits an int. Negative times become 0.
    const int timeout = int(std::clamp<qint64>(seconds, 0, 86400) * 1000);
    SMD_messaggio->showMessage(m.value(QLatin1StringView("titolo")).toString(), body, timeout);
    SMD_messaggio->move(mapToGlobal(rect().center()) - SMD_messaggio->rect().center());
}

void TFormMain::LoadGridColumns() {
    // The namespace is needed to reach the free function, because the member of the same name
    // hides it.
    columns_ = kvlnet::LoadGridColumns(dataB_.settings.gridGaraCol);
}

void TFormMain::SetupRaceGrid() {
    const NetSettings& s = dataB_.settings;
    if (!s.customGrid()) {
        // Without a custom grid the model is emptied, so columns left from an earlier setup do not
        // remain.
        gridModel_->setup({}, 0, false);
        return;
    }
    const kvl::Registry gara(QStringLiteral("Net\\Gara"));
    gridModel_->setup(columns_, s.gridGaraRig, s.gridGaraTit);
    STG_gara->horizontalHeader()->setVisible(s.gridGaraTit);
    STG_gara->verticalHeader()->setDefaultSectionSize(gara.readInteger(QStringLiteral("Rows"), 50));
    for (int c = 0; c < int(columns_.size()); ++c) {
        const int w = gara.readInteger(QStringLiteral("colWidth_%1").arg(c), 0);
        // A width of 0 means none was stored, and the column keeps the table's default.
        if (w > 0)
            STG_gara->setColumnWidth(c, w);
    }
}

void TFormMain::FillGrid() {
    // Checked here so that callers, such as the pit message, need not know which view is chosen.
    if (dataB_.settings.customGrid())
        gridModel_->fill(*gara_, fieldOptions());
}

void TFormMain::FillGridCells(const QString& text) {
    gridModel_->fillAll(text);
}

void TFormMain::ACT_popupExecute() {
    popupMain->popup(mapToGlobal(QPoint(8, 8)));
}

void TFormMain::ACT_setupExecute() {
    // The dialog keeps the settings in memory as it saves them; pages are not rebuilt.
    if (openSettings)
        openSettings();
    // Done after the dialog closes, because the strip's setting may have changed in it.
    ResetMessageStrip();
    if (afterSetup)
        afterSetup();
}

} // namespace kvlnet

namespace kvlnet {

namespace {

// The picker's name of a field code, in the board's language.
QString fieldName(int code) {
    // A code outside the list is named like code 0, so a bad stored value still gives a valid
    // index.
    const int c = code >= 0 && code < GridFieldCount ? code : 0;
    const QByteArray id = "net.LST_campi." + QByteArray::number(c);
    const QString text = qtTrId(id.constData());
    // Qt returns the id itself when it has no translation. For code 7 that would be
    // net.LST_campi.7, and the built-in name is used instead.
    return text == QString::fromLatin1(id) ? GridFieldNames().at(c) : text;
}

} // namespace

void TFormMain::buildColumnMenu() {
    POP_custom = new QMenu(this);
    POP_caption = POP_custom->addAction(QStringLiteral("Colonna: x"));
    // Disabled because it serves as a heading; a right click on the custom grid writes the column
    // number into it.
    POP_caption->setEnabled(false);
    POP_custom->addSeparator();
    ACT_field = POP_custom->addAction(QString(), this, [this] { ACT_fieldExecute(); });
    ACT_font = POP_custom->addAction(QString(), this, [this] { ACT_fontExecute(); });
    ACT_fontColor = POP_custom->addAction(QString(), this, [this] { ACT_fontColorExecute(); });
    ACT_rows = POP_custom->addAction(QString(), this, [this] { ACT_rowsExecute(); });
    POP_custom->addSeparator();
    ACT_defBmp1 = POP_custom->addAction(QString(), this, [this] {
        // The hook, if set, answers in place of the file dialog. An empty name means the choice
        // was cancelled and changes nothing.
        const QString file =
            askPictureFile
                ? askPictureFile()
                : QFileDialog::getOpenFileName(this, QString(), dataB_.programFolder,
                                               QStringLiteral("Pictures (*.bmp *.png *.jpg)"));
        if (!file.isEmpty() && !SetBoardPicture(file))
            logError(114, file, QStringLiteral("Picture"));
    });
    ACT_resBmp1 = POP_custom->addAction(QString(), this, [this] { ResetBoardPicture(); });
    // Every entry is back once the menu closes (a menu of the plain grid shows only two).
    connect(POP_custom, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : POP_custom->actions())
            a->setVisible(true);
    });
    formSelCampo_ = new TFormSelCampo(this);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* e) {
    // The track view may use up an event of its own, and then it goes no further. A press on the
    // grid is noted but still passed on to the table.
    if (watched == pageSet_->trackView() && trackViewEvent(e))
        return true;
    if (watched == STG_gara->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        STG_garaMouseDown(m->button(), m->position().toPoint());
    }
    return QWidget::eventFilter(watched, e);
}

// Each style adds its word and a space, so bold italic gives two words with a trailing space and a
// plain font gives an empty text.
QString TFormMain::FontStyleText(const QFont& font) {
    QString text;
    //% "Bold"
    if (font.bold())
        text += qtTrId("net.IDS20") + u' ';
    //% "Underline"
    if (font.underline())
        text += qtTrId("net.IDS21") + u' ';
    //% "Italic"
    if (font.italic())
        text += qtTrId("net.IDS22") + u' ';
    //% "Strikethrough"
    if (font.strikeOut())
        text += qtTrId("net.IDS23") + u' ';
    return text;
}

void TFormMain::STG_garaMouseDown(Qt::MouseButton button, const QPoint& position) {
    // Stored for any button, because the menu actions run later and take the column from here.
    // Outside the cells the values are -1.
    clickedCol_ = STG_gara->columnAt(position.x());
    clickedRow_ = STG_gara->rowAt(position.y());
    if (clickedCol_ < 0 || clickedRow_ < 0 || clickedCol_ >= int(gridModel_->columns().size()))
        return;
    if (button != Qt::RightButton)
        return;
    if (dataB_.settings.customGrid()) {
        const TDatiCol& col = gridModel_->columns()[size_t(clickedCol_)];
        // A font set in pixels reports a point size of -1, so the caption below falls back to the
        // pixel size.
        const QFont font = gridModel_->columnFont(clickedCol_);
        //% "Column: %1"
        POP_caption->setText(qtTrId("net.IDS36").arg(clickedCol_));
        //% "Font: %1-%2-%3"
        ACT_font->setText(qtTrId("net.IDS37")
                              .arg(font.family())
                              .arg(font.pointSize() > 0 ? font.pointSize() : font.pixelSize())
                              .arg(FontStyleText(font)));
        //% "Field: %1"
        ACT_field->setText(qtTrId("net.IDS38").arg(fieldName(col.field)));
    } else {
        for (QAction* a : POP_custom->actions())
            a->setVisible(a == ACT_defBmp1 || a == ACT_resBmp1);
    }
    POP_custom->popup(QCursor::pos());
}

void TFormMain::ACT_fieldExecute() {
    // The column is remembered from the last press, so it is checked against the columns the grid
    // has now.
    if (clickedCol_ < 0 || clickedCol_ >= int(gridModel_->columns().size()))
        return;
    // The change is made on a copy, which then replaces the entry in both places that hold
    // columns.
    TDatiCol col = gridModel_->columns()[size_t(clickedCol_)];
    QStringList names;
    for (int code = 0; code < GridFieldCount; ++code)
        names << fieldName(code);
    const int preselected = col.field >= 0 && col.field < GridFieldCount ? col.field : 0;
    const int code =
        askField ? askField(names, preselected) : formSelCampo_->Choose(names, preselected);
    // The choice counts only if it is a known field; a negative answer, for instance, leaves
    // everything as it was.
    if (code < 0 || code >= GridFieldCount)
        return;
    col.field = code;
    kvl::Registry gara(QStringLiteral("Net\\Gara"));
    // A failed write is logged, but the new field is still used on the running board.
    if (!gara.writeInteger(QStringLiteral("colField_%1").arg(clickedCol_), code))
        logError(114, gara.lastError(), QStringLiteral("Gara"));
    // columns_ and the grid model hold separate copies and must change together:
    // RefreshDriverTimes() works from columns_, while the menu reads the model.
    columns_[size_t(clickedCol_)] = col;
    // The header follows the new field; the cells follow at the next fill.
    gridModel_->setColumn(clickedCol_, col);
}

void TFormMain::ACT_fontExecute() {
    if (clickedCol_ < 0 || clickedCol_ >= int(gridModel_->columns().size()))
        return;
    const QFont initial = gridModel_->columnFont(clickedCol_);
    std::optional<QFont> chosen;
    if (askFont) {
        chosen = askFont(initial);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        if (ok)
            chosen = f;
    }
    // Without a choice from the hook or an accepted dialog, neither the registry nor the column is
    // touched.
    if (!chosen)
        return;
    TDatiCol col = gridModel_->columns()[size_t(clickedCol_)];
    col.font = chosen->toString();
    kvl::Registry gara(QStringLiteral("Net\\Gara"));
    if (!gara.writeString(QStringLiteral("colFont_%1").arg(clickedCol_), col.font))
        logError(114, gara.lastError(), QStringLiteral("Gara"));
    columns_[size_t(clickedCol_)] = col;
    gridModel_->setColumn(clickedCol_, col);
}

void TFormMain::ACT_fontColorExecute() {
    if (clickedCol_ < 0 || clickedCol_ >= int(gridModel_->columns().size()))
        return;
    TDatiCol col = gridModel_->columns()[size_t(clickedCol_)];
    const QColor initial = kvl::ui::ColorFromNumber(col.color);
    std::optional<QColor> chosen;
    if (askColor) {
        chosen = askColor(initial);
    } else {
        const QColor c = QColorDialog::getColor(initial, this);
        // Qt's colour dialog returns an invalid colour when it is cancelled, so only a valid one
        // counts as chosen.
        if (c.isValid())
            chosen = c;
    }
    if (!chosen)
        return;
    // Stored as a number, the same form that ColorFromNumber() turned into the dialog's first
    // colour above.
    col.color = kvl::ui::ColorToNumber(*chosen);
    kvl::Registry gara(QStringLiteral("Net\\Gara"));
    if (!gara.writeInteger(QStringLiteral("colColor_%1").arg(clickedCol_), col.color))
        logError(114, gara.lastError(), QStringLiteral("Gara"));
    columns_[size_t(clickedCol_)] = col;
    gridModel_->setColumn(clickedCol_, col);
}

void TFormMain::ACT_rowsExecute() {
    if (clickedCol_ < 0 || clickedCol_ >= int(gridModel_->columns().size()))
        return;
    kvl::Registry gara(QStringLiteral("Net\\Gara"));
    // The fallback of 50 is the one SetupRaceGrid() uses, so the prompt shows the height in force
    // when none is stored.
    const QString current = QString::number(gara.readInteger(QStringLiteral("Rows"), 50));
    //% "Grid row height"
    const QString caption = qtTrId("net.IDS34");
    //% "pixels"
    const QString prompt = qtTrId("net.IDS35");
    const std::optional<QString> answer = inputText(caption, prompt, current);
    if (!answer)
        return;
    bool ok = false;
    // Read with the C locale, so the decimal sign is a dot on any system: 42.7 is accepted and cut
    // to 42 below.
    const double value = QLocale::c().toDouble(answer->trimmed(), &ok);
    // Text that is no number, or one too large, gives 50. The limit also keeps the conversion to a
    // whole number within range. An answer of 0.5 is cut to 0 and rejected by the next test.
    const qint64 rows = ok && std::abs(value) < 1e9 ? qint64(value) : 50;
    // A row of no height would hide the grid: such an answer changes nothing.
    if (rows < 1)
        return;
    if (!gara.writeInteger(QStringLiteral("Rows"), rows))
        logError(114, gara.lastError(), QStringLiteral("Gara"));
    // Applied at once, so the new height shows without a restart or a new grid setup.
    STG_gara->verticalHeader()->setDefaultSectionSize(int(rows));
    STG_gara->viewport()->update();
}

void TFormMain::RefreshDriverTimes() {
    try {
        const NetSettings& s = dataB_.settings;
        if (s.customGrid()) {
            // Only the cells listed for driver times are written, and the row count keeps the list
            // within the grid's present size.
            for (const GridCellText& c :
                 DriverTimeCells(*gara_, columns_, gridModel_->rowCount(), fieldOptions()))
                gridModel_->setCell(c.row, c.column, c.text);
        } else {
            pages_->RefreshPanelDriverTimes(pageStartPictures_);
        }
    } catch (const std::exception&) {
        // A refresh that fails leaves the last texts; the next message writes them again.
    }
}

} // namespace kvlnet
