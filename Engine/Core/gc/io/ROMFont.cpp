/*
 * Takes memory for the console font, sets the graphics pipeline to pixel coordinates and draws
 * text a glyph at a time as textured quads. InitDisplay comes first, since the drawing code relies
 * on the font, render mode and frame buffers it sets. DrawTextBox wraps its glyphs in RenderBegin
 * and RenderEnd, which copies the picture out and flips the two buffers. The state is static, so
 * one display exists at a time, and DestroyDisplay gives back the font alone.
 */
#include "ROMFont.h"

#include "GX.h"
#include "MTX.h"
#include "OSFont.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "RwEngine.h"
#include "RwResources.h"
#include "VIVideo.h"
#include "iSystem.h"
#include "xDebug.h"

#include <cstdint>
#include <cstring>

OSFontHeader* ROMFont::mFontData = nullptr;
void* ROMFont::mFontDataUnaligned = nullptr;
bool ROMFont::mFontMalloced = false;
u32 ROMFont::mFontBlockSize = 0;
void* ROMFont::mXFBs[2] = {nullptr, nullptr};
void* ROMFont::mCurrentFrameBuffer = nullptr;
_GXRenderModeObj* ROMFont::mRenderMode = nullptr;
bool ROMFont::mFirstFrame = true;
f32 ROMFont::mRomFontScale = 1.0f;

namespace
{
// The glyph work texture: 24 x 24 texels of 4-bit intensity.
constexpr u16 kGlyphTexSize = 24;
// 24 x 24 texels at half a byte make 288 bytes, nine whole 32-byte cache lines, so flushing it
// touches no neighbouring data.
alignas(32) u8 s_glyphTex[kGlyphTexSize * kGlyphTexSize / 2];

// Resource-arena entries of the font and work blocks (cleared by the
// arena if it ever evicts them).
RwResEntry* s_fontEntry = nullptr;
RwResEntry* s_workEntry = nullptr;

u32 Addr(const void* p)
{
    return (u32)(std::uintptr_t)p;
}

void* Align32(void* p)
{
    // Moves up to the next multiple of 32, so 0x1004 becomes 0x1020 and 0x1020 stays. At most 31
    // bytes are lost, which the extra 32 in InitFont's sizes pay for.
    return reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(p) + 31) & ~std::uintptr_t(31));
}

// A block of `size` bytes: a resource entry of the arena when it has room,
// else the 3-D kit's allocation function. `entry` gets the entry, or null
// for an allocated block.
void* TakeBlock(u32 size, RwResEntry** entry, bool font)
{
    RwResEntry* e = RwResourcesAllocateResEntry(nullptr, entry, (RwInt32)size, nullptr);
    if (e)
    {
        *entry = e;
        // The usable bytes start right behind the entry's header, so the caller has to align them
        // itself.
        void* data = e + 1;
        OSReport(font ? "ROMFont: Getting memory from Resource Arena- 0x%X to 0x%X\n"
                      : "ROMFont: Getting memory from Resource Arena - 0x%X to 0x%X\n",
                 Addr(data), Addr(static_cast<u8*>(data) + size));
        return data;
    }
    *entry = nullptr;
    void* data = RwMalloc(size);
    xASSERTMSG(data, "Double Crap! Malloc can't get enough space for the font stuff!");
    if (data)
    {
        OSReport("ROMFont: Getting memory from xMalloc - 0x%X to 0x%X\n", Addr(data),
                 Addr(static_cast<u8*>(data) + size));
    }
    return data;
}

bool DisplayOpen()
{
    return RwGameCubeCurrentRenderMode != nullptr && ROMFont::mXFBs[0] != nullptr;
}
} // namespace

// Forgets the font block without freeing it, so call it only while no font is held.
void ROMFont::Init()
{
    mFontData = nullptr;
    mFontDataUnaligned = nullptr;
    mFontMalloced = false;
    mFontBlockSize = 0;
}

void ROMFont::InitFont()
{
    xASSERTMSG(!mFontData, "The font data was not deallocated. This is really bad, and leaking memory");
    // Must come before the blocks are taken: emptying the arena later would evict the font as
    // well.
    iRwResourcesEmptyArena();

    bool sjis = OSGetFontEncode() == OS_FONT_ENCODE_SJIS;
    u32 fontSize = (sjis ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI) + 32;
    u32 workSize = (sjis ? OS_FONT_ROM_SIZE_SJIS : OS_FONT_ROM_SIZE_ANSI) + 32;

    void* font = TakeBlock(fontSize, &s_fontEntry, true);
    // mFontData stays null here, and DrawString and DrawTextBox then draw nothing.
    if (!font)
    {
        return;
    }
    mFontMalloced = s_fontEntry == nullptr;
    // For an arena block this is the entry header, not the data; otherwise it is the raw
    // allocation. DestroyFont tells the two apart by mFontMalloced.
    mFontDataUnaligned = s_fontEntry ? static_cast<void*>(s_fontEntry) : font;
    mFontBlockSize = fontSize;
    mFontData = static_cast<OSFontHeader*>(Align32(font));

    // The work block is needed only while OSLoadFont unpacks the ROM image, so it goes back at
    // once.
    void* work = TakeBlock(workSize, &s_workEntry, false);
    if (work)
    {
        OSLoadFont(mFontData, Align32(work));
        if (s_workEntry)
        {
            RwResourcesFreeResEntry(s_workEntry);
            s_workEntry = nullptr;
        }
        else
        {
            RwFree(work);
        }
    }
}

void ROMFont::DestroyFont()
{
    // A repeated call, or one after InitFont got no memory, ends here.
    if (!mFontDataUnaligned)
    {
        mFontData = nullptr;
        return;
    }
    if (mFontMalloced)
    {
        u8* block = static_cast<u8*>(mFontDataUnaligned);
        OSReport("ROMFont: Freeing  memory from xMalloc - 0x%X to 0x%X\n", Addr(block), Addr(block + mFontBlockSize));
        // The size includes the alignment slack, so the clearing must start at the raw block; from
        // mFontData it could run past the end.
        std::memset(block, 0, mFontBlockSize);
        RwFree(block);
    }
    else
    {
        u8* data = reinterpret_cast<u8*>(static_cast<RwResEntry*>(mFontDataUnaligned) + 1);
        OSReport("ROMFont: Freeing memory from Resource Arena - 0x%X to 0x%X\n", Addr(data),
                 Addr(data + mFontBlockSize));
        // The arena may have evicted the font already and nulled this pointer; then there is
        // nothing left to free.
        if (s_fontEntry)
        {
            RwResourcesFreeResEntry(s_fontEntry);
        }
        s_fontEntry = nullptr;
    }
    mFontData = nullptr;
    mFontDataUnaligned = nullptr;
    mFontMalloced = false;
    mFontBlockSize = 0;
}

void ROMFont::InitDisplay(_GXRenderModeObj* mode)
{
    // Runs before the mode check, so even a call with a null mode leaves a font for DestroyDisplay
    // to release.
    InitFont();
    xASSERTMSG(mode, "mode != NULL");
    if (!mode)
    {
        return;
    }
    mRenderMode = mode;
    RwGameCubeGetXFBs(&mXFBs[0], &mXFBs[1]);
    mCurrentFrameBuffer = mXFBs[1];
    // InitGX reads mRenderMode and copies into mCurrentFrameBuffer, so both are set above.
    InitGX();
    InitVI();

    GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
    Mtx44 proj;
    // One unit is one pixel with y running down from the top left; in a 640 x 480 mode, (640, 480)
    // is the bottom right corner.
    C_MTXOrtho(proj, 0.0f, (f32)mode->efbHeight, 0.0f, (f32)mode->fbWidth, 0.0f, -100.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    Mtx ident;
    C_MTXIdentity(ident);
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // Source and target are added, so the black texels around a glyph leave what is already drawn
    // unchanged.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
}

void ROMFont::DestroyDisplay()
{
    DestroyFont();
}

void ROMFont::InitGX()
{
    const _GXRenderModeObj* m = mRenderMode;
    GXSetViewport(0.0f, 0.0f, (f32)m->fbWidth, (f32)m->efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, m->fbWidth, m->efbHeight);
    GXSetDispCopyYScale(GXGetYScaleFactor(m->efbHeight, m->xfbHeight));
    GXSetDispCopySrc(0, 0, m->fbWidth, m->efbHeight);
    GXSetDispCopyDst(m->fbWidth, m->xfbHeight);
    GXSetCopyFilter(m->aa, m->sample_pattern, GX_TRUE, m->vfilter);
    GXSetPixelFmt(m->aa ? GX_PF_RGB565_Z16 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXCopyDisp(mCurrentFrameBuffer, GX_TRUE);
    GXSetVerifyLevel(GX_WARN_NONE);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetCullMode(GX_CULL_NONE);
}

void ROMFont::InitVI()
{
    VISetNextFrameBuffer(mXFBs[0]);
    mCurrentFrameBuffer = mXFBs[1];
    VIFlush();
    VIWaitForRetrace();
    if ((mRenderMode->viTVmode & 3) != 0) // not interlaced
    {
        VIWaitForRetrace();
    }
}

void ROMFont::RenderBegin()
{
    const _GXRenderModeObj* m = mRenderMode;
    if (m->field_rendering)
    {
        GXSetViewportJitter(0.0f, 0.0f, (f32)m->fbWidth, (f32)m->efbHeight, 0.0f, 1.0f, VIGetNextField());
    }
    else
    {
        GXSetViewport(0.0f, 0.0f, (f32)m->fbWidth, (f32)m->efbHeight, 0.0f, 1.0f);
    }
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

void ROMFont::RenderEnd()
{
    // The clear that goes with the copy reaches depth and colour only while their writes are on.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXCopyDisp(mCurrentFrameBuffer, GX_TRUE);
    // Waits for the copy to finish, so that SwapBuffers does not show a half-filled buffer.
    GXDrawDone();
    SwapBuffers();
}

void ROMFont::SwapBuffers()
{
    VISetNextFrameBuffer(mCurrentFrameBuffer);
    if (mFirstFrame)
    {
        // The very first frame of the program's life stays dark.
        VISetBlack(true);
        mFirstFrame = false;
    }
    else
    {
        VISetBlack(false);
    }
    VIFlush();
    // The new buffer is shown from the retrace on. Only after this wait is the other one off the
    // screen and free to be drawn into.
    VIWaitForRetrace();
    mCurrentFrameBuffer = (mCurrentFrameBuffer == mXFBs[0]) ? mXFBs[1] : mXFBs[0];
}

void ROMFont::LoadTex(void* image)
{
    GXTexObj obj;
    GXInitTexObj(&obj, image, kGlyphTexSize, kGlyphTexSize, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Mtx m;
    // DrawCell gives texture coordinates in texels; this matrix brings them to 0..1, so 12 becomes
    // 0.5.
    C_MTXScale(m, 1.0f / kGlyphTexSize, 1.0f / kGlyphTexSize, 1.0f);
    GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
}

void ROMFont::DrawCell(s32 x, s32 y)
{
    // The cell is drawn at the font's own size: mRomFontScale changes the advance between glyphs,
    // not the quad.
    s16 cw = (s16)mFontData->cellWidth;
    s16 ch = (s16)mFontData->cellHeight;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16((s16)x, (s16)y, 0);
    GXTexCoord2s16(0, 0);
    GXPosition3s16((s16)(x + cw), (s16)y, 0);
    GXTexCoord2s16(cw, 0);
    GXPosition3s16((s16)(x + cw), (s16)(y + ch), 0);
    GXTexCoord2s16(cw, ch);
    GXPosition3s16((s16)x, (s16)(y + ch), 0);
    GXTexCoord2s16(0, ch);
    GXEnd();
}

s32 ROMFont::DrawString(s32 x, s32 y, const char* text)
{
    if (!mFontData || !text)
    {
        return x;
    }
    while (*text)
    {
        std::memset(s_glyphTex, 0, sizeof(s_glyphTex));
        s32 width = 0;
        const char* next = OSGetFontTexel(text, s_glyphTex, 0, kGlyphTexSize, &width);
        // The graphics chip reads main memory, not the processor's cache, so the new texels must
        // be written out first.
        DCFlushRange(s_glyphTex, sizeof(s_glyphTex));
        LoadTex(s_glyphTex);
        DrawCell(x, y);
        // The work texture is rewritten for the next glyph.
        GXDrawDone();
        x += (s32)((f32)width * mRomFontScale);
        // No character was consumed, so going on would loop forever.
        if (next == text)
        {
            break;
        }
        text = next;
    }
    return x;
}

s32 ROMFont::GetWidth(const char* text)
{
    s32 total = 0;
    while (text && *text)
    {
        s32 width = 0;
        const char* next = OSGetFontWidth(text, &width);
        // Truncated per glyph exactly as in DrawString, so the sum equals the distance DrawString
        // advances. The font must be loaded.
        total += (s32)((f32)width * mRomFontScale);
        if (next == text)
        {
            break;
        }
        text = next;
    }
    return total;
}

void ROMFont::DrawTextBox(s32 x, s32 y, s32 w, s32 h, const char* text)
{
    if (!text || !mFontData || !DisplayOpen())
    {
        return;
    }
    // Each call presents its own frame, so two boxes cannot share one picture. Text is cut at 255
    // characters, and lines break at spaces only.
    RenderBegin();
    char work[256];
    std::strncpy(work, text, sizeof(work) - 1);
    work[sizeof(work) - 1] = 0;

    const s32 blank = GetWidth(" ");
    const s32 lineHeight = mFontData->cellHeight;
    s32 cx = x;
    s32 cy = y;
    char* p = work;
    for (;;)
    {
        while (*p == ' ')
        {
            p++;
        }
        // Only the top of a line is tested: with a box 50 high and lines of 24, lines start at 0,
        // 24 and 48, and the last one reaches below the box.
        if (*p == 0 || cy >= y + h)
        {
            break;
        }
        char* word = p;
        while (*p && *p != ' ')
        {
            p++;
        }
        if (*p)
        {
            *p++ = 0;
        }
        s32 ww = GetWidth(word);
        // With x 40, w 560 and cx 500, a word 120 wide would end at 620, past 600, so it starts
        // the next line. Words are not split.
        if (cx + ww > x + w)
        {
            cx = x;
            cy += lineHeight;
        }
        DrawString(cx, cy, word);
        cx += ww + blank;
    }
    RenderEnd();
}

void ROMFont::DrawBlackScreen()
{
    if (!mRenderMode || !DisplayOpen())
    {
        // The frame buffers went with the display: blanking is all that
        // can be shown.
        VISetBlack(true);
        VIFlush();
        VIWaitForRetrace();
        return;
    }
    // Nothing is drawn, so the copy shows the cleared buffer. mFirstFrame is left alone, unlike in
    // SwapBuffers.
    RenderBegin();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXCopyDisp(mCurrentFrameBuffer, GX_TRUE);
    GXDrawDone();
    VISetNextFrameBuffer(mCurrentFrameBuffer);
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    mCurrentFrameBuffer = (mCurrentFrameBuffer == mXFBs[0]) ? mXFBs[1] : mXFBs[0];
}
