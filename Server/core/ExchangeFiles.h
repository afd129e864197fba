#pragma once

// The two menu actions of the station exchange files, without widgets: the dialogs and boxes are
// asked of an interface the window implements (tests give their own).
//
// Import: the chosen file is copied into the store `posto` as "posto.txt", imported into
// ImportPosto, merged into posto, its passings given their competitors, and the management
// programs told. Export: the backup "nomibatt" is made in the store and copied onto the chosen
// file, which is replaced whole or kept as it was.

#include <QString>

#include <functional>

class QSqlDatabase;

namespace kvl {
class Session;
}

namespace kvlserver {

class TDataB;

class ExchangePrompts {
public:
    virtual ~ExchangePrompts() = default;
    // The chosen file; empty when the user cancelled.
    virtual QString OpenFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString SaveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual void Information(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
};

class ExchangeFiles {
public:
    ExchangeFiles(TDataB& dataB, ExchangePrompts& prompts, std::function<void()> sendTabPosto);

    // True when the import (export) was done; false when cancelled or failed (the box told why).
    bool ACT_importaExecute();
    bool ACT_esportaExecute();

    // The import's steps after the dialog: `file` into the store folder as "posto.txt", then the
    // three scripts. Throws kvl::Error.
    static void ImportPassings(kvl::Session& session, const QSqlDatabase& db,
                               const QString& storeFolder, const QString& file);
    // The export's steps after the dialog. Throws kvl::Error.
    static void ExportData(kvl::Session& session, const QSqlDatabase& db,
                           const QString& storeFolder, const QString& file);

private:
    TDataB& dataB_;
    ExchangePrompts& prompts_;
    std::function<void()> sendTabPosto_;
};

} // namespace kvlserver
