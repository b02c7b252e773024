#ifndef DEBUGTEXTFIXTURE_H
#define DEBUGTEXTFIXTURE_H

// The on-screen text buffer takes its storage from the 3-D kit's memory
// functions, as in the game, where the printer starts after the kit's
// engine. Tests of what the debug pages print start the printer this way:
// the kit's engine with the host's allocator first, when none is running,
// and it ends again with the printer.

#include "RwEngine.h"
#include "xDebug.h"

inline bool& DebugTextOwnsEngine()
{
    static bool owns = false;
    return owns;
}

inline void DebugTextStartup(en_VERBOSE_MSGLEVEL level = DBML_DBG)
{
    if (RwEngineInstance == nullptr && RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0))
    {
        DebugTextOwnsEngine() = true;
    }
    (void)level; // the release build's printer takes no level
    DBStartup(level, nullptr, nullptr, nullptr);
}

inline void DebugTextShutdown()
{
    DBShutdown();
    if (DebugTextOwnsEngine())
    {
        RwEngineTerm();
        DebugTextOwnsEngine() = false;
    }
}

#endif
