/*
 * Loads subtitle assets and draws the line that belongs to a given time. xSubTitlesRead checks
 * that the lines and texts lie inside the data before copying it to the active heap, and later
 * steps read them without testing bounds again. xSubTitlesRender fetches the asset by id, finds
 * the line for the time and draws its text near the bottom of the screen. Between calls the asset,
 * its id and the last line found are kept, so playback in order need not search from the start.
 */
#include "xSubTitles.h"

#include "xBase.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xFont.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xRegion.h"
#include "xTextBox.h"
#include "xpkrschema.h"
#include "xstransvc.h"

#include <cstddef>
#include <cstring>

namespace
{
const xPKRSchemaStep s_subtLine[] = {xPKRS_F32(2), xPKRS_U32(1), xPKRS_End()};
// Head, line count and byte count, the lines, then the texts as bytes.
const xPKRSchemaStep s_subt[] = {xPKRS_BaseHead(), xPKRS_U16(2), xPKRS_Tail(8, 2, s_subtLine), xPKRS_RestU8(),
                                 xPKRS_End()};

const void* m_pCurrentAsset = nullptr;
u32 m_uCurrentID = 0;
// An index into the lines, not a time: the line found last, where the next search may start.
u32 m_uLastTimeKey = 0;
f32 subtitleSize = 0.25f;
f32 subtitleFontWidth = 20.0f;
f32 subtitleFontHeight = 20.0f;
u32 sLastMissingID = 0;
bool sTweaksAdded = false;
void* (*sLookup)(u32) = nullptr;

// Ids refused at read: their report was given there, so the render does
// not report them again as missing.
constexpr u32 kRefusedMax = 8;
// Used as a ring: the ninth refusal overwrites the oldest. Empty slots hold 0, which never matches
// because the render returns early for id 0.
u32 sRefused[kRefusedMax] = {};
u32 sRefusedNext = 0;

bool WasRefused(u32 id)
{
    for (u32 r : sRefused)
    {
        if (r == id)
        {
            return true;
        }
    }
    return false;
}

u16 LineCount(const void* asset)
{
    u16 n = 0;
    std::memcpy(&n, static_cast<const u8*>(asset) + offsetof(xSubtitlesAsset, m_uAssetNumLines), sizeof(n));
    return n;
}

xSubtitleLine Line(const void* asset, u32 i)
{
    const u8* m_paSubtitleLines = static_cast<const u8*>(asset) + sizeof(xSubtitlesAsset);
    xSubtitleLine l;
    std::memcpy(&l, m_paSubtitleLines + i * sizeof(xSubtitleLine), sizeof(l));
    return l;
}

const char* LineText(const void* asset, const xSubtitleLine& l)
{
    return reinterpret_cast<const char*>(asset) + XSUBTITLES_HEAD_SIZE + LineCount(asset) * sizeof(xSubtitleLine) +
           l.uStringOffset;
}

const void* Find(u32 id)
{
    return sLookup ? sLookup(id) : xSTFindAsset(id);
}
} // namespace

void xSubTitlesRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SUBT"), s_subt);
}

bool xSubTitlesAssetValid(const void* data, u32 size)
{
    if (data == nullptr || size < XSUBTITLES_HEAD_SIZE)
    {
        return false;
    }
    const u32 lines = LineCount(data);
    // The 64-bit sums keep a large offset from wrapping: 0xFFFFFFF0 plus a table end of 44 would
    // come to 28 in 32 bits and could pass the test below.
    const u64 strings = XSUBTITLES_HEAD_SIZE + u64(lines) * sizeof(xSubtitleLine);
    if (strings > size)
    {
        return false;
    }
    const u8* p = static_cast<const u8*>(data);
    for (u32 i = 0; i < lines; i++)
    {
        const xSubtitleLine l = Line(data, i);
        const u64 at = strings + l.uStringOffset;
        // A text must start inside the data and meet its zero byte there, or drawing it would run
        // past the end.
        if (at >= size || std::memchr(p + at, 0, size_t(size - at)) == nullptr)
        {
            return false;
        }
    }
    return true;
}

void* xSubTitlesRead(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    if (outsize)
    {
        *outsize = 0;
    }
    if (!xSubTitlesAssetValid(data, size))
    {
        DBprintf(DBML_WARN, "SUBT %08X: %u bytes do not hold its lines and their texts, refused\n", aid, size);
        sRefused[sRefusedNext] = aid;
        sRefusedNext = (sRefusedNext + 1) % kRefusedMax;
        return nullptr;
    }
    void* copy = xMemAlloc(gActiveHeap, size, 4, eMemMgrTag_Audio, aid, __FILE_NAME__, __func__, __LINE__);
    if (copy == nullptr)
    {
        return nullptr;
    }
    std::memcpy(copy, data, size);
    if (outsize)
    {
        *outsize = size;
    }
    return copy;
}

// Nothing is freed here; the copy goes when its heap is popped.
void xSubTitlesUnloaded(void*, u32)
{
}

void xSubTitlesInit()
{
    subtitleSize = 0.25f;
    const xRegion region = xSTGetLocalizationEnum();
    // Sizes are in pixels of a 640 by 480 screen; the render divides by those, so 20 becomes
    // 0.03125 of the width and about 0.0417 of the height.
    const f32 glyph = region == eRegionJP ? 30.0f : region == eRegionKR ? 25.0f : 20.0f;
    subtitleFontWidth = glyph;
    subtitleFontHeight = glyph;
    if (!sTweaksAdded)
    {
        sTweaksAdded = true;
        xDebugAddTweak("FX|Subtitles|subtitleFontWidth", &subtitleFontWidth, 0.0f, 100.0f, nullptr, nullptr, 0);
        xDebugAddTweak("FX|Subtitles|subtitleFontHeight", &subtitleFontHeight, 0.0f, 100.0f, nullptr, nullptr, 0);
    }
}

void xSubTitlesSetSize(f32 size)
{
    subtitleSize = size;
}

f32 xSubTitlesGetSize()
{
    return subtitleSize;
}

// Needs a non-null asset with its lines in time order. A line covers its start but not its stop;
// key is the hint from the last call and changes only when a line is found.
s32 xSubTitlesFindLine(const void* asset, f32 time, u32& key)
{
    const u32 lines = LineCount(asset);
    if (lines == 0)
    {
        return -1;
    }
    // NaN times compare false everywhere: they fall outside the lines.
    if (!(time >= Line(asset, 0).fStartTime) || !(time < Line(asset, lines - 1).fStopTime))
    {
        return -1;
    }
    u32 i = (key < lines && time > Line(asset, key).fStartTime) ? key : 0;
    for (; i < lines; i++)
    {
        const xSubtitleLine l = Line(asset, i);
        if (l.fStartTime <= time && time < l.fStopTime)
        {
            key = i;
            return s32(i);
        }
        if (time >= l.fStopTime && i + 1 < lines && time < Line(asset, i + 1).fStartTime)
        {
            return -1; // between lines
        }
    }
    return -1;
}

bool xSubTitlesRender(u32 subtitlesAssetID, f32 time)
{
    if (subtitlesAssetID == 0 || xglobals == nullptr || (xglobals->option_subtitles & 1) == 0)
    {
        return false;
    }
    // The asset is looked up on every call: a scene change pops the memory
    // of the copy in use, and the next scene may hold another asset of the
    // same id. A different asset restarts the search.
    const void* asset = Find(subtitlesAssetID);
    if (asset != m_pCurrentAsset || m_uCurrentID != subtitlesAssetID)
    {
        m_pCurrentAsset = asset;
        m_uCurrentID = subtitlesAssetID;
        m_uLastTimeKey = 0;
        if (asset != nullptr)
        {
            sLastMissingID = 0;
        }
    }
    if (m_pCurrentAsset == nullptr)
    {
        if (sLastMissingID != subtitlesAssetID && !WasRefused(subtitlesAssetID))
        {
            DBprintf(DBML_WARN, "Unable to find subtitles asset id %X\n", subtitlesAssetID);
        }
        sLastMissingID = subtitlesAssetID;
        return false;
    }
    const s32 found = xSubTitlesFindLine(m_pCurrentAsset, time, m_uLastTimeKey);
    if (found < 0)
    {
        return false;
    }
    const xSubtitleLine line = Line(m_pCurrentAsset, u32(found));
    // At the default size of 0.25 the band starts at 0.75 and fills the bottom quarter, with a
    // margin of 0.05 on each side.
    const basic_rect<f32> band = {0.05f, 1.0f - subtitleSize, 0.9f, subtitleSize};
    const xfont font = xfont::create(0, subtitleFontWidth / 640.0f, subtitleFontHeight / 480.0f, 0.0f,
                                     xColor_tag{184, 196, 200, 255}, band, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f);
    xtextbox tb = xtextbox::create(font, band, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    tb.set_text(LineText(m_pCurrentAsset, line));
    tb.render(true);
    return true;
}

// A null lookup brings back xSTFindAsset. The stored id 0 cannot equal an id being rendered, so
// the next render starts its search afresh.
void xSubTitlesSetLookupForTests(void* (*lookup)(u32 id))
{
    sLookup = lookup;
    m_pCurrentAsset = nullptr;
    m_uCurrentID = 0;
}

// The lookup hook and sTweaksAdded are left alone; the tweaks stay registered and must not be
// added twice.
void xSubTitlesResetForTests()
{
    m_pCurrentAsset = nullptr;
    m_uCurrentID = 0;
    m_uLastTimeKey = 0;
    sLastMissingID = 0;
    subtitleSize = 0.25f;
    subtitleFontWidth = 20.0f;
    subtitleFontHeight = 20.0f;
    std::memset(sRefused, 0, sizeof(sRefused));
    sRefusedNext = 0;
}

f32 xSubTitlesFontWidthForTests()
{
    return subtitleFontWidth;
}

f32 xSubTitlesFontHeightForTests()
{
    return subtitleFontHeight;
}
