#ifndef ZMINIME_H
#define ZMINIME_H

// The cooking mini-game engine. So far only its start-up hook, which the
// configuration reader calls last.

struct xIniFile;

class zMiniME
{
public:
    static void Init(xIniFile* ini);
};

#endif
