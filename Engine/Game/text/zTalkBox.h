#ifndef ZTALKBOX_H
#define ZTALKBOX_H

// Talk boxes: dialogue shown in a text box. So far only the reader of
// their configuration keys.

struct xIniFile;

struct ztalkbox
{
    static void load_settings(xIniFile& ini);
};

#endif
