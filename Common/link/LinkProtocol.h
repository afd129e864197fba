#pragma once

// The timing link: the one tagged-text protocol the programs of the suite speak over TCP.
//
// A message is a list of UTF-8 lines from an opening line "<NAME>" to its closing line
// "<END_NAME>", each line followed by CR LF, then one ETX byte. A client logs in with CLIENT_LOGIN;
// the server answers with the request's two tag lines around one "<RO=code,\"text\">" line.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvl {

constexpr char LinkEtx = '\x03';

// Fixed ports of the servers.
constexpr quint16 LinkPortTiming = 5133;    // the timing program, and the timing post
constexpr quint16 LinkPortRelay = 5132;     // the relay, toward the management and viewer programs
constexpr quint16 LinkPortRelayData = 5131; // the relay's race-data requests
constexpr quint16 LinkPortStation = 5134;   // the station server's notices

// Every program of the suite scales its login value by this constant; a peer whose value does not
// decode to a time near ours is not one of ours.
constexpr double LinkLoginScale = 1.6180339887;

// The login window: a login value further than this from the connect time is refused.
constexpr qint64 LinkLoginWindowMs = 10 * 60 * 1000;

// Largest message a reader keeps; a full lap message of 500 competitors is well below it.
constexpr qsizetype LinkMaxMessageBytes = 8 * 1024 * 1024;

// Reply codes of the login.
constexpr int LinkLoginOk = 0;
constexpr int LinkLoginRefused = 101;

struct LinkMessage {
    QString name;     // "DB_PRONTO"
    QStringList body; // the lines between the opening and the closing line

    // Opening line, body, closing line.
    QStringList lines() const;
};

// A message name: upper-case letters, digits and underscores, not empty.
bool IsLinkMessageName(QStringView name);

// "<NAME>", body..., "<END_NAME>".
QStringList LinkMessageLines(const QString& name, const QStringList& body = {});

// Splits a text into lines at CR LF, LF or CR; a break at the very end ends the last line and
// does not make an empty one.
QStringList SplitLinkLines(const QString& text);

// Wire bytes of a message given as lines: every line followed by CR LF, then ETX. An ETX inside a
// line would cut the message short, so it is left out.
QByteArray EncodeLinkLines(const QStringList& lines);
// The same for a message given as one text (its lines joined by CR LF, LF or CR).
QByteArray EncodeLinkText(const QString& text);

// The message in one frame (the bytes before an ETX): only a text of more than one line whose
// first line opens a message name and whose last line closes the same name; anything else is
// nullopt.
std::optional<LinkMessage> ParseLinkFrame(QByteArrayView frame);

// ---- Login ----

// How a client kind writes its CLIENT_LOGIN (peers compare bytes, so each keeps its own):
// LfJoined: the three lines joined by LF, no break after the last (second-loop station, relay);
// CrLfJoined: joined by CR LF, no break after the last (results board);
// CrLfEachLine: each line followed by CR LF (management programs, results publisher).
enum class LoginFormat { LfJoined, CrLfJoined, CrLfEachLine };

LoginFormat DefaultLoginFormat(const QString& kind);

// The login value of a local date-time: its day number scaled by LinkLoginScale.
double LoginValue(const QDateTime& localTime);

// The whole CLIENT_LOGIN message with its ETX: body "<client=\"kind\"><pcname=\"pc\"><login=%.9f>".
QByteArray EncodeClientLogin(const QString& kind, const QString& pcName, double loginValue,
                             LoginFormat format);

struct LoginCheck {
    bool accepted = false; // login value present and inside the window
    int clientIndex = -1;  // position of the kind in the server's list; -1 refused or unknown
    QString kind;
    QString pcname;
    QString roLine; // "<RO=0,\"OK\">" or "<RO=101,\"LOGIN ERRATO\">"
};

// Judges the body of a CLIENT_LOGIN against the server's kind list (exact comparison) and the
// moment the connection was accepted. A login without a readable value inside the window is
// refused; an accepted login of a kind not in the list is answered OK but keeps index -1.
LoginCheck CheckClientLogin(const QStringList& body, const QStringList& kinds,
                            const QDateTime& connectTime);

// The reply message with its ETX.
QByteArray EncodeLoginReply(const QString& roLine);

struct LoginReply {
    bool found = false; // an RO record was read
    int code = 0;       // its first value (0 when not a number)
    QString text;       // its second value
};

// Reads the RO record of a login reply's body (the last one wins).
LoginReply ReadLoginReply(const QStringList& body);

} // namespace kvl
