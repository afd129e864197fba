/*
 * Test rows travel from Passing through PostoFile into table XML, and WriteFile puts that text on
 * disk for the import under test to read. FakePrompts stands in for the dialogs: the path in its
 * file member is what the program gets back, so a test writes the file and sets the path before it
 * runs the action. Calls on the prompts are added to one list, in which tests check both the texts
 * and their order; it grows until a test clears it.
 */
#pragma once

// Test support of the station server: a race database in the test's own KORVALIN_HOME, passings
// files as a post writes them, and prompts that answer as a test says.

#include "Server/core/MainLogic.h"

#include "Common/db/LocalSession.h"
#include "Common/db/tests/RaceDatabaseKit.h"

#include <QFile>
#include <QStringList>

namespace kvlserver::test {

using kvl::test::CreateRaceDatabase;

// One passing of a post's "posto.txt".
struct Passing {
    // Tests fill this struct by position, as in {"{P1}", 17, 3456, 1, 1000}, so a new field
    // belongs at the end and the order must not change.
    QString idx;
    // 0 stands for a passing without a competitor.
    int idNome = 0;
    int transp = 0;
    int giro = 1;
    qint64 usRx = 0;
    bool batLow = false;
    int prog = 1;
    int settore = 1;
};

// The file a post's table export writes: every column of posto, toSend true.
inline QString PostoFile(const QList<Passing>& rows) {
    // These names and the cells written for each row below have to be kept in step: a column added
    // in one place is needed in the other.
    const QStringList columns = {"idx",     "prog",    "idBatt",   "idNome", "transp",
                                 "tipo",    "settore", "giro",     "usRx",   "corrT",
                                 "orario",  "hits",    "strength", "volt",   "temp",
                                 "invalid", "manu",    "toSend",   "nota",   "batLow"};
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvltable name=\"posto\" "
                  "format=\"1\">\n";
    for (const QString& c : columns)
        xml += QString(" <column name=\"%1\"/>\n").arg(c);
    // The value goes in without XML escaping, so test data must not contain characters such as <
    // or &.
    const auto v = [](const char* c, const char* t, const QString& value) {
        return QString("  <v c=\"%1\" t=\"%2\">%3</v>\n").arg(c, t, value);
    };
    for (const Passing& p : rows) {
        xml += " <row>\n";
        // What Passing does not hold is constant in each row. The merge test depends on some of
        // these values, such as corrT 0 and hits 12.
        xml += v("idx", "s", p.idx) + v("prog", "i", QString::number(p.prog)) +
               v("idBatt", "s", "{HEAT-1}") + v("idNome", "i", QString::number(p.idNome)) +
               v("transp", "i", QString::number(p.transp)) + v("tipo", "i", "2") +
               v("settore", "i", QString::number(p.settore)) +
               v("giro", "i", QString::number(p.giro)) + v("usRx", "i", QString::number(p.usRx)) +
               v("corrT", "i", "0") + v("orario", "s", "2026-03-05T10:00:00.000") +
               v("hits", "i", "12") + v("strength", "i", "80") + v("volt", "r", "12.5") +
               v("temp", "i", "20") + v("invalid", "i", "0") + v("manu", "i", "0") +
               v("toSend", "i", "1") + v("nota", "s", "post 1") +
               v("batLow", "i", p.batLow ? "1" : "0");
        xml += " </row>\n";
    }
    return xml + "</kvltable>\n";
}

// An existing file is replaced completely. Returning the path lets a call stand as an argument,
// and the file is closed by then, so a reader finds all the bytes.
inline QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

class FakePrompts : public MainPrompts {
public:
    QString file; // the dialogs' answer; empty: cancelled
    bool confirm = false;
    bool setupSaves = false;
    QStringList shown; // every box and question, in order

    // The third argument is ignored. The entry is recorded even when file is empty, so a cancelled
    // dialog still counts as shown.
    QString OpenFileName(const QString& title, const QString& filter, const QString&) override {
        shown << "open: " + title + " | " + filter;
        return file;
    }
    QString SaveFileName(const QString& title, const QString& filter, const QString&) override {
        shown << "save: " + title + " | " + filter;
        return file;
    }
    void Information(const QString& text) override { shown << "info: " + text; }
    void Error(const QString& text) override { shown << "error: " + text; }
    bool ConfirmShutdown(const QString& text) override {
        shown << "confirm: " + text;
        return confirm;
    }
    // true means that the setup was saved, which makes the window logic show its restart warning.
    bool RunSetup() override {
        shown << "setup";
        return setupSaves;
    }
    void Warning(const QString& text) override { shown << "warning: " + text; }
};

} // namespace kvlserver::test
