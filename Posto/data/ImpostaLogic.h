#pragma once

// The post's settings dialog (TFormImposta) without its widgets: the receiver types, the ports
// of the PC, the loop names of an X2 system, the post's type, sector and master address, its
// name and the station key of the station link, the language; the conversion of the saved
// passings when the post changes, the reset of the local race data and the X2 login.

#include "PostPrompts.h"
#include "TDataB.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kvlposto {

class ImpostaLogic {
public:
    struct Receiver {
        QString name;
        int type; // DecoderType
    };
    // VLE_decoder, in the order of the list.
    static const QList<Receiver>& Receivers();
    static int ReceiverIndexOf(int type);
    static bool IsX2(int receiverIndex);
    static const QStringList& LanguageNames();
    static QString DefaultLoopName(int line);

    struct Line {
        QString portText;   // the combo's text
        int portIndex = -1; // the selected entry of the port list
        QString name;       // the loop name
    };
    struct Values {
        int receiver = -1;
        std::array<Line, 2> lines;
        double distance = 0; // 0: "off"
        int tipoPosto = -1;
        QString settore;
        QString master;
        QString language;
        QString postName;
        // A key typed in; empty keeps the stored one, which the dialog never receives.
        QString stationKey;
        bool stationKeyStored = false;
    };

    // `postCommand` gives the replication thread a command (the reset asks for the competitors).
    ImpostaLogic(TDataB& dataB, PostPrompts& prompts, std::function<void(int)> postCommand);

    // TDecoder::ListComPorts unless a test gives its own list ("number;name" entries).
    std::function<void(QStringList&)> listPorts;
    QStringList comPorts;
    // The friendly names of comPorts, in order.
    QStringList PortNames() const;

    // FormShow: the values from the settings and memory.
    Values FormShow();
    // BBT_okClick: every value written in order (a failure shows IDS02 and the later values
    // stay as they were), the saved passings converted when the operator wants it. True when
    // everything was saved.
    bool BBT_okClick(const Values& v);
    // "Azzeramento gare".
    bool Button1Click();
    // "User/Password": written at once, the password in the secret store.
    bool UserPassword1Click(const QString& user, const QString& password);
    QString x2User() const;

private:
    void convertSavedPassings(int tipo, int settore);

    TDataB& dataB_;
    PostPrompts& prompts_;
    std::function<void(int)> postCommand_;
};

} // namespace kvlposto
