/*
 * Turns messages into wire bytes and back, and makes and judges the login exchange. Encoding wraps
 * a body in its two tag lines and ends it with ETX; parsing expects one frame already cut at the
 * ETX and checks that both tags agree. A login travels from EncodeClientLogin() through
 * ParseLinkFrame() to CheckClientLogin(), whose reply line goes back through EncodeLoginReply() to
 * ReadLoginReply(). The functions keep no state between calls.
 */
#include "LinkProtocol.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <cmath>

namespace kvl {

namespace {

const QString loginName = QStringLiteral("CLIENT_LOGIN");

// The name inside "<NAME>", or an empty view when the line is not such a line.
QStringView taggedName(QStringView line) {
    // Three characters are the least that hold a name: "<>" gives an empty view, which
    // IsLinkMessageName() then rejects.
    if (line.size() < 3 || line.front() != u'<' || line.back() != u'>')
        return {};
    return line.mid(1, line.size() - 2);
}

} // namespace

QStringList LinkMessage::lines() const {
    return LinkMessageLines(name, body);
}

bool IsLinkMessageName(QStringView name) {
    if (name.isEmpty())
        return false;
    // Code units are compared with ASCII ranges, so an accented capital or a digit of another
    // script fails.
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return true;
}

QStringList LinkMessageLines(const QString& name, const QStringList& body) {
    QStringList lines;
    lines.reserve(body.size() + 2);
    lines << u'<' + name + u'>';
    lines << body;
    lines << QStringLiteral("<END_") + name + u'>';
    return lines;
}

QStringList SplitLinkLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // CR LF is one break: in "A\r\nB" the CR at 1 ends "A", i steps over the LF and start
        // becomes 3, so no empty line comes between.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QByteArray EncodeLinkLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        QByteArray bytes = line.toUtf8();
        bytes.replace(LinkEtx, QByteArray());
        out += bytes;
        out += "\r\n";
    }
    out += LinkEtx;
    return out;
}

QByteArray EncodeLinkText(const QString& text) {
    return EncodeLinkLines(SplitLinkLines(text));
}

std::optional<LinkMessage> ParseLinkFrame(QByteArrayView frame) {
    // A quick look at the first byte saves decoding garbage.
    if (frame.size() < 2 || frame.front() != '<')
        return std::nullopt;
    QStringList lines = SplitLinkLines(QString::fromUtf8(frame));
    if (lines.size() < 2)
        return std::nullopt;
    const QStringView open = taggedName(lines.front());
    const QStringView close = taggedName(lines.back());
    // mid(4) takes off "END_": "<END_DB_PRONTO>" leaves DB_PRONTO, which must equal the opening
    // name.
    if (!IsLinkMessageName(open) || !close.startsWith(u"END_") || close.mid(4) != open)
        return std::nullopt;
    LinkMessage msg;
    // `open` is a view into the first line, so the name is copied before that line is removed.
    msg.name = open.toString();
    lines.removeFirst();
    lines.removeLast();
    msg.body = std::move(lines);
    return msg;
}

LoginFormat DefaultLoginFormat(const QString& kind) {
    if (kind == u"NET")
        return LoginFormat::CrLfJoined;
    if (kind == u"MANAGER" || kind == u"SECRETARY" || kind == u"WEB")
        return LoginFormat::CrLfEachLine;
    // Also the answer for a kind not named above; the comparisons are case-sensitive.
    return LoginFormat::LfJoined;
}

double LoginValue(const QDateTime& localTime) {
    return DateTimeToDays(localTime) * LinkLoginScale;
}

QByteArray EncodeClientLogin(const QString& kind, const QString& pcName, double loginValue,
                             LoginFormat format) {
    // QString::number() writes "." whatever the locale, the one decimal mark CheckClientLogin()
    // reads.
    const QString body = QStringLiteral("<client=\"%1\"><pcname=\"%2\"><login=%3>")
                             .arg(kind, pcName, QString::number(loginValue, 'f', 9));
    const QStringList lines = LinkMessageLines(loginName, {body});
    QByteArray out;
    switch (format) {
    case LoginFormat::LfJoined:
        out = lines.join(u'\n').toUtf8();
        break;
    case LoginFormat::CrLfJoined:
        out = lines.join(QStringLiteral("\r\n")).toUtf8();
        break;
    case LoginFormat::CrLfEachLine:
        return EncodeLinkLines(lines);
    }
    // EncodeLinkLines() strips ETX itself; the joined forms need it here, since a PC name holding
    // one would end the message early.
    out.replace(LinkEtx, QByteArray());
    out += LinkEtx;
    return out;
}

LoginCheck CheckClientLogin(const QStringList& body, const QStringList& kinds,
                            const QDateTime& connectTime) {
    LoginCheck check;
    bool haveValue = false;
    double loginDays = 0;
    QString name;
    QStringList values;
    for (QString line : body) {
        // Nothing but ParseCommandTag() changes `line`, so the loop ends only if that call takes
        // text off it even when it returns false.
        while (line.contains(u'<') && line.contains(u'>')) {
            if (!ParseCommandTag(line, name, values))
                continue;
            const QString key = name.toLower();
            if (key == u"client") {
                check.kind = values.value(0);
            } else if (key == u"pcname") {
                check.pcname = values.value(0);
            } else if (key == u"login") {
                // "." is the only decimal mark; anything unreadable counts as 1, far outside the
                // window. A value written with "," splits into two values, whose first part alone
                // would fall inside the window for minutes of every day.
                bool ok = false;
                double v = values.size() == 1 ? values.front().toDouble(&ok) : 0;
                if (!ok)
                    v = 1;
                haveValue = true;
                loginDays = v / LinkLoginScale;
            }
        }
    }
    if (haveValue && std::isfinite(loginDays)) {
        // The difference is rounded to whole milliseconds, so floating-point noise does not decide
        // at the edge: 600000 ms either way passes, 600001 does not.
        const double diffMs = (loginDays - DateTimeToDays(connectTime)) * MsPerDay;
        check.accepted = std::fabs(std::round(diffMs)) <= double(LinkLoginWindowMs);
    }
    if (check.accepted) {
        check.clientIndex = kinds.indexOf(check.kind);
        check.roLine = QStringLiteral("<RO=%1,\"OK\">").arg(LinkLoginOk);
    } else {
        check.clientIndex = -1;
        check.roLine = QStringLiteral("<RO=%1,\"LOGIN ERRATO\">").arg(LinkLoginRefused);
    }
    return check;
}

QByteArray EncodeLoginReply(const QString& roLine) {
    return EncodeLinkLines(LinkMessageLines(loginName, {roLine}));
}

LoginReply ReadLoginReply(const QStringList& body) {
    // Without an RO record the code stays 0, which equals LinkLoginOk, so a caller must look at
    // `found` first.
    LoginReply reply;
    QString name;
    QStringList values;
    for (QString line : body) {
        while (line.contains(u'<') && line.contains(u'>')) {
            if (!ParseCommandTag(line, name, values) || name.toLower() != u"ro")
                continue;
            reply.found = true;
            reply.code = values.value(0).trimmed().toInt();
            reply.text = values.value(1);
        }
    }
    return reply;
}

} // namespace kvl
