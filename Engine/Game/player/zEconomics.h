#ifndef ZECONOMICS_H
#define ZECONOMICS_H

// The player's economy of points and bonuses. So far only the reader of
// its configuration keys.

struct xIniFile;

struct zEconomics
{
    static void Init(xIniFile* ini);
};

#endif
