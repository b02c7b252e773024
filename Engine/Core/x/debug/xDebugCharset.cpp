#include "xDebugCharset.h"

#include "RtCharset.h"
#include "RwCamera.h"
#include "iDebug.h"

#include <cstring>

namespace
{
// Copies one line of the text into `out` without its markup; returns the
// start of the next line, or null at the end.
const char* PlainLine(const char* p, char* out, size_t outSize)
{
    size_t n = 0;
    while (*p && *p != '\n')
    {
        if (*p == '{')
        {
            const char* close = std::strchr(p, '}');
            if (close)
            {
                if (close - p == 5 && std::strncmp(p, "{nbsp}", 6) == 0 && n + 1 < outSize)
                {
                    out[n++] = ' ';
                }
                p = close + 1;
                continue;
            }
        }
        if (n + 1 < outSize)
        {
            out[n++] = (*p == '\t') ? ' ' : *p;
        }
        p++;
    }
    out[n] = '\0';
    return *p ? p + 1 : nullptr;
}
} // namespace

void xDebugCharsetMeasure(const char* text, s32* width, s32* height)
{
    s32 w = 0, h = 0;
    char line[256];
    for (const char* p = text; p;)
    {
        p = PlainLine(p, line, sizeof(line));
        const s32 lw = (s32)std::strlen(line) * XDEBUGCHARSET_CELL_W;
        w = lw > w ? lw : w;
        h += XDEBUGCHARSET_CELL_H;
    }
    if (width)
    {
        *width = text ? w : 0;
    }
    if (height)
    {
        *height = text ? h : 0;
    }
}

void xDebugCharsetPrint(const char* text, s32 x, s32 y, xColor_tag color, bool shadow)
{
    if (!text || !RwCameraGetCurrentCamera() || !RtCharsetOpen())
    {
        return;
    }
    const RwRGBA fg{color.r, color.g, color.b, color.a};
    const RwRGBA black{0, 0, 0, color.a};
    const RwRGBA clear{0, 0, 0, 0};
    // One set per colour, painted once for the whole text.
    RtCharset* cs = RtCharsetCreate(&fg, &clear);
    if (!cs)
    {
        return;
    }
    RtCharset* shade = shadow ? RtCharsetCreate(&black, &clear) : nullptr;
    char line[256];
    s32 ly = y;
    for (const char* p = text; p; ly += XDEBUGCHARSET_CELL_H)
    {
        p = PlainLine(p, line, sizeof(line));
        if (line[0] == '\0')
        {
            continue;
        }
        if (shade)
        {
            RtCharsetPrint(shade, line, x + 2, ly + 2);
        }
        RtCharsetPrint(cs, line, x, ly);
    }
    if (shade)
    {
        RtCharsetDestroy(shade);
    }
    RtCharsetDestroy(cs);
    iDebugNoteScreenDrawing();
}
