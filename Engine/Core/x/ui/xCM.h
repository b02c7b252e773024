#ifndef XCM_H
#define XCM_H

// The credits roll. A "CRDT" asset holds timed hunks of text and pictures
// grouped in sections; a running roll advances its own clock each frame
// (the main stick slows it or speeds it up) and draws every hunk whose
// time window holds the clock, scrolled between the section's two heights
// and faded in and out. One roll runs at a time; when its clock passes the
// asset's total time it stops and tells the object that started it.
//
// The asset stays in package memory as the big-endian bytes it was stored
// as (it has no read step). Everything after its 24-byte header may be
// scrambled with the program's own key: the roll unscrambles it in place
// when it starts. Text references stay offsets from the start of the
// asset and are checked against it each time they are used; a picture
// hunk's texture is kept in a small table of the roll's own, never in the
// asset. Every section, preset and hunk size, offset and index is checked
// against the asset's size: a section that does not fit ends the walk, a
// hunk that does not fit ends its section, and a hunk with a bad preset,
// an empty time window or a bad alignment is skipped.
//
// The records below give the asset's layout (big-endian, packed as
// declared); the roll reads their fields at their offsets in the bytes.
// A section is an xCMcredits followed by its presets, then its hunks up to
// credits_size; a picture hunk's caption is its inline data.

#include "xTypes.h"

struct xBase;
// The credits asset: raw bytes, read through the functions below.
struct xCreditsData;

// The asset's header.
struct xCMheader
{
    u32 magic; // k_XCM_MAGIC
    u32 version;
    u32 crdID;
    u32 state; // k_XCM_STATE_*
    f32 total_time;
    u32 total_size; // of the whole asset, header included
};
// A section's header.
struct xCMcredits
{
    u32 credits_size; // the section's, presets and hunks included
    f32 len;
    u32 flags;
    f32 in[2];  // x, y: y is the height a hunk starts at
    f32 out[2]; // x, y: y is the height it ends at
    f32 scroll_rate;
    f32 lifetime;
    f32 fin[2];  // start, end of the fade-in, fractions of a hunk's time
    f32 fout[2]; // start, end of the fade-out
    u32 num_presets;
};
// A preset's text box record.
struct xCMtextbox
{
    u32 font;
    u8 color[4];      // r, g, b, a
    f32 char_size[2]; // pixels of a 640 by 480 screen
    f32 char_spacing[2];
    f32 box[2]; // width, height: fractions of the destination
};
// The first record of a picture preset.
struct xCMtexture
{
    u32 assetID;
    u8 color[4];
    f32 x, y, w, h; // fractions of the destination
    u32 texture;    // 0 in storage
    u32 pad;
};
struct xCMpreset
{
    u16 num;
    u16 align; // en_CM_ALIGN
    f32 delay;
    f32 innerspace;    // between the two columns, a fraction of the width
    xCMtextbox box[2]; // box[0] is an xCMtexture in a picture preset
};
// A hunk's header; its inline data follows.
struct xCMhunk
{
    u32 hunk_size; // header and inline data
    u32 preset;    // index in the section
    f32 t0, t1;    // the credits time it shows between
    u32 text1;     // offset from the start of the asset, 0 for none
    u32 text2;
};

constexpr u32 k_XCM_MAGIC = 0xBEEEEEEF;
constexpr u32 k_XCM_HEADER_SIZE = sizeof(xCMheader);
constexpr u32 k_XCM_SECTION_SIZE = sizeof(xCMcredits);
constexpr u32 k_XCM_PRESET_SIZE = sizeof(xCMpreset);
constexpr u32 k_XCM_HUNK_SIZE = sizeof(xCMhunk);
static_assert(sizeof(xCMheader) == 24 && sizeof(xCMcredits) == 56 && sizeof(xCMtextbox) == 32 &&
              sizeof(xCMtexture) == 32 && sizeof(xCMpreset) == 76 && sizeof(xCMhunk) == 24);
constexpr u32 k_XCM_STATE_OFFSETS = 0x1;
constexpr u32 k_XCM_STATE_SCRAMBLED = 0x2;
constexpr u32 k_XCM_KEY_SIZE = 12;
// The clock of an idle roll.
constexpr f32 k_XCM_IDLE_TIME = 10000.0f;

enum en_CM_ALIGN
{
    CM_ALIGN_CENTER = 0,
    CM_ALIGN_LEFT = 1,
    CM_ALIGN_RIGHT = 2,
    CM_ALIGN_INNER = 3,
    CM_ALIGN_TEXTURE = 4,
    CM_ALIGN_MAX = 5
};

// The scrambling of everything after the header: a chained XOR with the
// program's 12-byte key (byte i = stored i ^ key[i % 12] ^ the previous
// plain byte). The level cooker scrambles with the same functions.
extern const u8 xCMkey[k_XCM_KEY_SIZE];
void xCMscramble(u8* bytes, u32 size);
void xCMunscramble(u8* bytes, u32 size);

// Why `size` bytes are no roll (a wrong magic, a total size outside the
// bytes), or null for a roll that can start.
const char* xCMcheck(const void* data, u32 size);

// Starts a roll of the `size`-byte asset (the float is not used: the clock
// starts at 0); `owner` hears the end. A bad asset is refused with a
// message and nothing starts; a null one starts nothing.
void xCMstart(xCreditsData* data, u32 size, f32 startTime, xBase* owner);
void xCMstop();
// The rectangle of the screen, in fractions, the roll is drawn into.
void xCMsetDest(f32 x, f32 y, f32 width, f32 height);
bool xCMisRunning();
// The scene's memory goes: a running roll is dropped without its end
// event (its asset and its owner go with the scene).
void xCMsceneExit();

// Every frame, from the scene update and the post-effects render pass.
void xCMupdate(f32 dt);
void xCMrender();
// Draws `data` at time `t`; true while 0 <= t <= total_time.
bool xCMrender(f32 t, xCreditsData* data, u32 size);

// The factor the main stick's vertical value `s` (-128 down to 127 up)
// scales the clock by: 0 fully down, nearly 3 fully up.
f32 xCMspeedFactor(s32 s);

// What the roll draws of one hunk at a time: where and how opaque.
struct xCMplacement
{
    u32 section;       // index of the section in the asset
    u32 hunk;          // byte offset of the hunk in the asset
    u32 align;         // the preset's alignment
    f32 y;             // the hunk's height, a fraction of the destination
    f32 fade;          // 0 .. 1
    const char* text1; // null for none; not NUL-terminated: see the sizes
    u32 text1Size;
    const char* text2;
    u32 text2Size;
};
// The hunks visible at `t`, up to `max` of them (all are counted).
u32 xCMvisible(f32 t, const xCreditsData* data, u32 size, xCMplacement* out, u32 max);
// Hunks and sections the walk of the asset had to skip.
u32 xCMbadCount(const xCreditsData* data, u32 size);
// Damage in the values of a started (unscrambled) roll that the walk takes:
// numbers that are not numbers (made 0 in place), text offsets outside the
// roll, fonts beyond the fonts there are, state flags the format does not
// have (cleared).
struct xCMdamage
{
    u32 numbers = 0;
    u32 texts = 0;
    u32 fonts = 0;
    u32 flags = 0;
};
xCMdamage xCMrepair(xCreditsData* data, u32 size);

// The running roll's clock (k_XCM_IDLE_TIME when idle) and destination.
f32 xCMtime();
void xCMgetDest(f32& x, f32& y, f32& width, f32& height);

#ifdef X_DEBUG
// Prints the asset once, at the next render.
void xCMdumpNext();
#endif

#endif
