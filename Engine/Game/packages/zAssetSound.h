#ifndef ZASSETSOUND_H
#define ZASSETSOUND_H

// Read steps of the sound assets: "SGRP" sound groups (swapped to host
// order by their layout, refused when their entries overrun them) and
// "SNDI" sound-info tables (left big-endian: the sound layer reads them
// from the package file at scene start; here only their header is
// checked against the asset).

#include "xTypes.h"

void* SGRP_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void SGRP_Unload(void* data, u32 aid);
void* SNDI_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void zAssetSoundRegisterSchemas();

#endif
