#ifndef ZUIMGR_H
#define ZUIMGR_H

// UI manager switches used outside the UI. For now only the glow pass
// switch, kept as a flag until the UI manager draws a glow pass.

void zUIMgrEnableHDR(bool enable);
bool zUIMgrHDREnabled();

#endif
