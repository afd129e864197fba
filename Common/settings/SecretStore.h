#pragma once

// Passwords the programs keep for devices and services. They go to the desktop's keyring where one
// runs, otherwise to "Korvalin.secrets" in the configuration folder, a file only its owner may
// read; never to Korvalin.ini, a log or the screen. A value that older installations left in clear
// text in Korvalin.ini is still read, and the next write of that value removes it from there.
//
// Main thread: a keyring answers asynchronously, so the calls wait for it with a local event loop
// (for a few seconds at most; a keyring that does not answer counts as absent).

#include <QString>

namespace kvl::SecretStore {

enum class Place { None, Keyring, File, ClearText };

// `key` is a program key ("Time"), `name` the value's name, compared without regard to case.
QString Read(const QString& key, const QString& name);
// Where Read finds the value now.
Place Find(const QString& key, const QString& name);
// An empty value removes it everywhere. False, with the reason in `error`, when it could not be
// stored.
bool Write(const QString& key, const QString& name, const QString& value, QString* error = nullptr);

// Whether the desktop's keyring is asked at all (tests switch it off so that they never touch the
// keyring of the person running them). On by default.
void SetKeyringEnabled(bool on);

// The file used without a keyring.
QString FilePath();

// A password file that could not be read is not taken as empty: it is put aside (renamed, owner
// only) and the text that says so is logged and kept here for the program to show; empty when
// nothing happened since the last call.
QString TakeDamage();

} // namespace kvl::SecretStore
