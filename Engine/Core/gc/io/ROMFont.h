#ifndef ROMFONT_H
#define ROMFONT_H

// Error screens drawn with the console's ROM font, without any of the
// game's own assets: the font is borrowed from the 3-D kit's resource
// arena (or its allocator) for the duration of one error screen, and the
// text is drawn with the graphics pipeline straight onto the two external
// frame buffers. Works with the 3-D kit running normally or in its
// fail-safe form.
//
// Per error screen: InitDisplay, any number of DrawTextBox or
// DrawBlackScreen, DestroyDisplay.

#include "VIRenderModes.h"
#include "xTypes.h"

struct OSFontHeader;
struct RwResEntry;

class ROMFont
{
public:
    static void Init();
    static void InitDisplay(_GXRenderModeObj* mode);
    static void DestroyDisplay();
    // One presented frame with `text` word-wrapped into the box.
    static void DrawTextBox(s32 x, s32 y, s32 w, s32 h, const char* text);
    // One presented black frame with the video output blanked.
    static void DrawBlackScreen();
    // Draws one run of glyphs inside a frame; answers x after the last.
    static s32 DrawString(s32 x, s32 y, const char* text);
    static s32 GetWidth(const char* text);

    static void InitFont();
    static void DestroyFont();
    static void InitGX();
    static void InitVI();
    static void RenderBegin();
    static void RenderEnd();
    static void SwapBuffers();
    static void DrawCell(s32 x, s32 y);
    static void LoadTex(void* image);

    static OSFontHeader* mFontData;
    static void* mFontDataUnaligned;
    static bool mFontMalloced;
    static u32 mFontBlockSize;
    static void* mXFBs[2];
    static void* mCurrentFrameBuffer;
    static _GXRenderModeObj* mRenderMode;
    static bool mFirstFrame;
    static f32 mRomFontScale;
};

#endif
