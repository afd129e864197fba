#pragma once

// The board's database data module: the remote session on the race database of `addrServer`, the
// board's settings (group `Net`), the settings table `imposta`, the daily error log and the track
// names. Everything runs on the main thread.

#include "Net/board/PitLane.h"
#include "Net/board/StyleDocument.h"

#include "Common/db/remote/RemoteSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kvlnet {

// The registry values of the board, with their defaults.
struct NetSettings {
    int language = 1;
    QString addrServer = QStringLiteral("127.0.0.1");
    QString addrTime = QStringLiteral("127.0.0.1");
    int pitGridOpt = 0;
    int gridGaraRig = 0;
    int gridGaraCol = 0;
    bool gridGaraTit = false;
    QString gridGaraImgSize;
    int tipoGrafica = 0;
    bool nomimaiuscoli = false;
    bool onlynick = false;
    bool nomeeteam = true;
    int scrollTime = 8;
    QString stile;
    QString stilePit;
    int garaPilota1 = 0;
    int garaPiloti = 0;
    QString pistaRT;
    int msgScorri = 2;
    bool msgShow = true;
    QString txtWup = QStringLiteral("Warmup:");
    // The intermediate-times flag: kept in memory and saved by the settings form, never read back.
    bool intermedi = false;

    bool customGrid() const { return gridGaraRig >= 1 && gridGaraCol >= 1; }
};

// What start-up shows when the database server cannot be reached.
struct StartFailureUi {
    // The address prompt ("Insert DB address"); nullopt when cancelled.
    std::function<std::optional<QString>(const QString& caption)> ask;
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& text)> error;
};

// The log entry of LogError as written to the file, for a given moment.
QByteArray LogEntryBytes(const QDateTime& now, int code, const QString& message,
                         const QString& heading);

class TDataB {
public:
    TDataB();
    ~TDataB();
    TDataB(const TDataB&) = delete;
    TDataB& operator=(const TDataB&) = delete;

    // Makes the log folder and opens the session on `addrServer`; false with the reason when the
    // database server cannot be reached (the caller goes to the failure path).
    bool DataBCreate(QString* error);
    void DataBDestroy();

    // The address prompt of a failed start: a confirmed answer becomes both `addrServer` and
    // `addrTime`. Returns the process's exit code (0, as the board always ends there).
    static int StartFailure(const StartFailureUi& ui);

    // (Re)reads the registry settings; the reason of a failure in `error`.
    bool LoadSettings(QString* error = nullptr);
    NetSettings settings;

    // `imposta`: "" when the table cannot be read, `def` when the key has no row.
    QString GetSetting(const QString& key, const QString& def = QString());
    QByteArray GetSettingBlob(const QString& key);
    // False with the reason when the blob was not stored.
    bool SetSettingBlob(const QString& key, const QByteArray& value, QString* error = nullptr);

    // A stored track: its key, its picture (JPEG bytes) and its path in recording order.
    struct TrackRecord {
        QString idx;
        QByteArray disegno;
        std::vector<QPoint> path;
    };
    // The track of that name; nullopt when there is none or it cannot be read (`error` says).
    std::optional<TrackRecord> FindTrack(const QString& name, QString* error = nullptr);

    // `piste.nome` in name order after an empty entry.
    bool LoadTrackNames(QString* error = nullptr);
    QStringList TrackNames;

    // The style and pit layout documents of `imposta` (none when missing or unreadable) and their
    // names after "Default". A load replaces both with what the database holds; false with the
    // reason when a stored document could not be read.
    bool LoadStyles(QString* error = nullptr) { return LoadLayouts(LayoutKind::Styles, error); }
    bool LoadPitStyles(QString* error = nullptr) { return LoadLayouts(LayoutKind::Pits, error); }
    bool LoadLayouts(LayoutKind kind, QString* error = nullptr);
    // Stores the document of that kind whole; false with the reason when the database refused it.
    bool StoreLayouts(LayoutKind kind, QString* error = nullptr);
    std::optional<JsonValue>& LayoutDoc(LayoutKind kind) {
        return kind == LayoutKind::Styles ? StylesDoc : PitsDoc;
    }
    const QStringList& LayoutNameList(LayoutKind kind) const {
        return kind == LayoutKind::Styles ? StyleNames : PitStyleNames;
    }
    // The last load could not reach the stored document (not an unreadable one): a new document
    // made now would replace layouts that are still stored.
    bool LayoutReadFailed(LayoutKind kind) const { return readFailed_[kind == LayoutKind::Pits]; }
    std::optional<JsonValue> StylesDoc, PitsDoc;
    QStringList StyleNames{DefaultLayoutName()}, PitStyleNames{DefaultLayoutName()};

    // One entry in KVLNetddmmyyyy.txt of the log folder; false with the reason when not written.
    bool LogError(int code, const QString& message, const QString& heading,
                  QString* error = nullptr);
    QString LogFileName(const QDate& day) const;
    // The clock of the log (tests set it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // A number with "." as its decimal point whatever the locale; 0 when it is none.
    static double TextToFloat(const QString& text) { return kvlnet::TextToFloat(text); }
    static quint32 TickCount();

    QString version; // "1.13.2" of "1.13.2.71"
    QString programFolder;
    QString logFolder;

    bool connected() const { return session_ != nullptr; }
    QSqlDatabase database();

private:
    std::unique_ptr<kvl::RemoteSession> session_;
    bool readFailed_[2] = {false, false};
};

} // namespace kvlnet
