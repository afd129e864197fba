#pragma once

// The flags of the countries (table `country`, `flag16` and `flag24`): PNG pictures rendered at
// build time from the Debian flags, stored by the creation and the upgrade of a database.

#include <QSqlDatabase>

#include <span>

namespace kvl {

struct CountryFlag {
    const char* iso3;
    const unsigned char* png16;
    int size16;
    const unsigned char* png24;
    int size24;
};

// Every flag this build carries (none when the build found no flag pictures).
std::span<const CountryFlag> BuiltInFlags();

// Gives every country without a picture its flag; a country without one keeps NULL. Runs in the
// caller's transaction when there is one. Throws DbError.
void StoreCountryFlags(const QSqlDatabase& db);

} // namespace kvl
