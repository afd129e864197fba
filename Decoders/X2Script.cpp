/*
 * Turns script text into a checked list of items and plays that list through a scripted SDK into
 * real TDecoder lines, collecting what they hand over as dump text. Parse gives up on the whole
 * script at the first bad line, so Play can index the required numbers without checking again.
 * Play installs its own SDK, applies the items in order and puts the previous SDK back at the end.
 * Objects and settings are applied at once, while reports are queued and wait for a decoder line.
 */
#include "X2Script.h"

#include "DumpDecoder.h"
#include "ScriptLines.h"
#include "ScriptedX2Sdk.h"
#include "TDecoder.h"

#include "Common/util/Error.h"
#include "Common/util/WindowMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <map>

namespace kvl::decoders {

namespace {

struct Verb {
    int least, most; // numbers
    bool name;       // a name follows the numbers
};

const std::map<QString, Verb>& Verbs() {
    static const std::map<QString, Verb> verbs{
        {QStringLiteral("time"), {1, 1, false}},
        {QStringLiteral("auth"), {1, 1, false}},
        {QStringLiteral("loop"), {1, 1, true}},
        {QStringLiteral("transponder"), {2, 3, false}},
        {QStringLiteral("device"), {3, 3, false}},
        {QStringLiteral("line"), {1, 1, true}},
        {QStringLiteral("passing"), {3, 6, false}},
        {QStringLiteral("loopstatus"), {2, 3, false}},
        {QStringLiteral("devicestatus"), {4, 5, false}},
    };
    return verbs;
}

// Runs the main thread's events until `done` or a generous limit.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The limit counts from the call; false means it ran out with `done` still unmet.
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

std::optional<X2Script> X2Script::Parse(const QString& text, QString* error) {
    X2Script script;
    for (const ScriptLine& line : ScriptLines(text)) {
        const QStringList& f = line.fields;
        auto fail = [&](const QString& why) {
            if (error)
                *error = line.Error(why);
            return std::nullopt;
        };
        const auto verb = Verbs().find(f[0].toLower());
        if (verb == Verbs().end())
            return fail(QStringLiteral("unknown item \"%1\"").arg(f[0]));
        const Verb& v = verb->second;
        Item item{verb->first, {}, {}};
        int n = 1;
        // Reading stops at the first field that is no number or once `most` is reached, leaving n
        // on the first unused field. In "loop 5 12 North" the limit of one number leaves "12
        // North" as the name; in "passing 100 1 7 50 x" four numbers are taken and "x" is refused
        // below.
        for (; n < f.size() && int(item.numbers.size()) < v.most; ++n) {
            bool ok = false;
            const qint64 value = f[n].toLongLong(&ok);
            if (!ok)
                break;
            item.numbers.push_back(value);
        }
        if (int(item.numbers.size()) < v.least)
            return fail(QStringLiteral("%1 needs %2 numbers").arg(verb->first).arg(v.least));
        if (v.name) {
            item.name = f.mid(n).join(QLatin1Char(' '));
            if (item.name.isEmpty())
                return fail(QStringLiteral("%1 needs a name").arg(verb->first));
        } else if (n < f.size()) {
            return fail(QStringLiteral("unexpected \"%1\"").arg(f[n]));
        }
        // Tested before the append, so a script of exactly MaxItems items still passes.
        if (script.items_.size() >= MaxItems)
            return fail(QStringLiteral("more than %1 items").arg(MaxItems));
        script.items_.push_back(item);
    }
    return script;
}

QStringList X2Script::Play() const {
    QStringList out;
    // Declared before `lines`, because each TDecoder gets its address and the handler writes to
    // `out`: both have to outlive the lines.
    kvl::MessagePort owner([&out](const kvl::WindowMessage& m) -> qintptr {
        if (m.code != WM_DECODER_DATA)
            return 0;
        const auto* rec = reinterpret_cast<const TDatiDecoder*>(m.lParam);
        if (m.wParam == dkPassing) {
            out << DumpLine::OfPassing(*rec).Text();
        } else if (m.wParam == dkStatus) {
            DumpLine l;
            l.kind = rec->connected ? QStringLiteral("status") : QStringLiteral("disconnected");
            l.decoder = rec->nDeco;
            out << l.Text();
        }
        return 1;
    });

    const auto previous = InstalledX2Sdk();
    auto sdk = std::make_shared<ScriptedX2Sdk>();
    sdk->SetAuthenticated(true);
    InstallX2Sdk(sdk);
    std::vector<std::unique_ptr<TDecoder>> lines;
    auto u32 = [](qint64 v) { return static_cast<uint32_t>(v); };
    auto i32 = [](qint64 v) { return static_cast<int32_t>(v); };
    for (const Item& it : items_) {
        const auto& n = it.numbers;
        // Optional trailing numbers fall back to a default; the plain n[i] accesses rely on the
        // minimum counts that Parse enforced.
        auto at = [&n](size_t i, qint64 def) { return i < n.size() ? n[i] : def; };
        if (it.verb == QLatin1String("time")) {
            sdk->SetUtc(n[0]);
        } else if (it.verb == QLatin1String("auth")) {
            sdk->SetAuthenticated(n[0] != 0);
        } else if (it.verb == QLatin1String("loop")) {
            sdk->AddLoop(u32(n[0]), it.name.toStdString());
        } else if (it.verb == QLatin1String("transponder")) {
            sdk->AddTransponder(u32(n[0]), i32(n[1]), u32(at(2, 0)));
        } else if (it.verb == QLatin1String("device")) {
            sdk->AddDevice(u32(n[0]), u32(n[1]), u32(n[2]));
        } else if (it.verb == QLatin1String("line")) {
            // A line can be rejected in two ways: by throwing, or by being built with an error
            // text. In the second case it stays in `lines` and counts as present for the waits
            // below.
            try {
                lines.push_back(std::make_unique<TDecoder>(&owner, QStringLiteral("x2"), 0, dtX2,
                                                           i32(n[0]), false, false, it.name));
                if (!lines.back()->LastErrorText().isEmpty())
                    out << QStringLiteral("rejected line %1: %2")
                               .arg(n[0])
                               .arg(lines.back()->LastErrorText().simplified());
            } catch (const kvl::Error& e) {
                out << QStringLiteral("rejected line %1: %2").arg(n[0]).arg(e.message());
            }
        } else {
            // Once a line exists, playback waits after each report, within RunUntil's limit,
            // before a later "time" or "auth" item can change the state it is handled in. An
            // omitted kind is 1 for passings, the one kind Session::OnPassing accepts, and 0 for
            // status reports, whose handlers skip kind 4.
            if (it.verb == QLatin1String("passing"))
                sdk->QueuePassings({{n[0], u32(n[1]), u32(n[2]), i32(at(3, 0)), i32(at(4, 0))}},
                                   i32(at(5, 1)));
            else if (it.verb == QLatin1String("loopstatus"))
                sdk->QueueLoopStatus({u32(n[0]), i32(n[1])}, i32(at(2, 0)));
            else
                sdk->QueueDeviceStatus({u32(n[0]), u32(n[1]), static_cast<float>(n[2]), i32(n[3])},
                                       i32(at(4, 0)));
            // Nobody takes reports without a master line: they wait for one.
            if (!lines.empty())
                RunUntil([&] { return !sdk->Busy(); });
        }
    }
    // Covers reports queued before the first line when no report item follows that line.
    if (!lines.empty())
        RunUntil([&] { return !sdk->Busy(); });
    // The lines go while the scripted SDK is still installed and `owner` still exists.
    lines.clear();
    InstallX2Sdk(previous);
    return out;
}

} // namespace kvl::decoders
