#ifndef ZEDITORLINK_H
#define ZEDITORLINK_H

// The editor link: the level editor writes the name of a changed asset
// into "UPDATED.TXT" and the asset's new bytes into "<id>.ASS" (the id as
// a signed decimal number); on request the game overwrites the loaded
// asset's data with them. No object is reset and the size cannot change.
// The request comes from the debug mode "DM_EDITORLINK" (A on the debug
// pad) or from all six shoulder and stick buttons held on the active pad.
// Development build only; the entries are empty in the release build.

#include "xTypes.h"

// Registers the debug mode; every scene initialisation calls it.
void zEditorLinkInit();
// Every scene update: the held-buttons request.
void zEditorLinkUpdate();
// Reads the two files and replaces the asset's data.
void zEditorLinkRefresh();

// Name of the data file of asset `id` ("%d.ASS"), into `out` (16 bytes).
void zEditorLinkDataFileName(u32 id, char* out, u32 outSize);

#endif
