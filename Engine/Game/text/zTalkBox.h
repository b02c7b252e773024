#ifndef ZTALKBOX_H
#define ZTALKBOX_H

// Talk boxes: dialogue shown in a text box. So far only the reader of
// their configuration keys.

#include "xTypes.h"

struct xIniFile;
struct xScene;

struct ztalkbox
{
    static void load_settings(xIniFile& ini);
    // Scene hooks; no talk box exists yet.
    static void init();
    static void update_all(xScene& sc, f32 dt);
    static void render_all();
    // Scene reset: closes every talk box.
    static void reset_all();
    // Ends every running conversation (none runs yet).
    static void end_conversation_all();
};

#endif
