#include "xDebug.h"
#include "xDebugMode.h"
#include "xFont.h"
#include "xTextBox.h"

#include <cstdio>

// The render-loop flag exists in every build: the scene renderer sets it.
unsigned char gInRenderLoop = 0;

void xDebugRenderLoopStart()
{
    gInRenderLoop = 1;
}

void xDebugRenderLoopEnd()
{
    gInRenderLoop = 0;
}

#ifdef X_DEBUG

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iDebug.h"
#include "iFile.h"
#include "iTime.h"
#include "xDebugCharset.h"
#include "xFile.h"
#include "xGlobals.h"
#include "xMathInlines.h"
#include "xRegion.h"
#include "xSettings.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

int g_msglvl = DBML_DBG;
int g_prepend_msglevel = 1;
char g_lprbuf[2048];
xSB screenSB = {};

namespace
{
// Labels put in front of a message, by level.
const char* const s_msglvlLabel[DBML_SPEW + 1] = {
    nullptr,    // DBML_NONE
    nullptr,    // DBML_RELDISP
    nullptr,    // DBML_DISP
    nullptr,    // DBML_USER
    "ERROR:",   // DBML_ERR
    nullptr,    // DBML_TIME: the time prefix instead
    "WARNING:", // DBML_WARN
    "INVALID:", // DBML_VALID
    nullptr,    // DBML_INFO
    nullptr,    // DBML_DBG
    nullptr,    // DBML_TEST
    nullptr,    // DBML_VDBG
    "(Screen)", // DBML_SPEW
};

int s_startupCount = 0;
FILE* s_userLog = nullptr;
FILE* s_errLog = nullptr;
void (*s_notify)(en_VERBOSE_MSGLEVEL, const char*) = nullptr;
iTime s_timeMark = 0;

// Site of the assertion being reported.
const char* _assert2func = "";
const char* _assert2file = "";
unsigned _assert2line = 0;
const char* _assert2expr = "";
bool s_firstAssertion = true;
bool s_assertBoxShown = false;

// The box camera (the frame-buffer size), made at start-up.
RwCamera* g_visass_cam = nullptr;
// Top and bottom of the last box shown, in screen units (0..1).
f32 s_visass_y[2] = {0.0f, 1.0f};
// Frames the prompt has shown: the bands pulse with it.
u32 s_promptFrame = 0;

xDebugPadUpdateFunc s_padUpdate = nullptr;
xDebugPadPressedFunc s_padPressed = nullptr;
xDebugPadPressedFunc s_padHeld = nullptr;

// Formats and routes one message; the finished line is only ever written as
// plain text.
void DBvprintf(en_VERBOSE_MSGLEVEL level, const char* fmt, va_list ap)
{
    g_lprbuf[0] = '\0';
    if (!DBChkMsgLvl(level))
    {
        return;
    }

    size_t n = 0;
    if (level == DBML_TIME)
    {
        const iTime now = iTimeGetMeasure();
        const iTime elapsed = now - s_timeMark;
        s_timeMark = now;
        const int w = std::snprintf(g_lprbuf, sizeof(g_lprbuf), "{Game: %fs xTime: %.5f Elap: %.5f} ",
                                    static_cast<double>(iTimeGetGame()), static_cast<double>(iTimeDiffSec(now)),
                                    static_cast<double>(iTimeDiffSec(elapsed)));
        n = (w > 0) ? static_cast<size_t>(w) : 0;
    }
    else if (g_prepend_msglevel && level <= DBML_SPEW && s_msglvlLabel[level])
    {
        const int w = std::snprintf(g_lprbuf, sizeof(g_lprbuf), "%s", s_msglvlLabel[level]);
        n = (w > 0) ? static_cast<size_t>(w) : 0;
    }
    if (n >= sizeof(g_lprbuf))
    {
        n = sizeof(g_lprbuf) - 1;
    }
    std::vsnprintf(g_lprbuf + n, sizeof(g_lprbuf) - n, fmt, ap);

    switch (level)
    {
    case DBML_DISP:
        xSBAppend(&screenSB, g_lprbuf);
        return;
    case DBML_RELDISP:
        return;
    default:
        break;
    }

    // One console here: standard output and the development console are
    // the same terminal, so the line is written once, errors to standard
    // error and the rest to standard output, and not passed on to the
    // development console as well.
    if (level == DBML_ERR)
    {
        std::fflush(stdout);
        std::fputs(g_lprbuf, stderr);
        std::fflush(stderr);
    }
    else
    {
        std::fputs(g_lprbuf, stdout);
        std::fflush(stdout);
    }
    if (s_notify)
    {
        s_notify(level, g_lprbuf);
    }
    if (s_errLog)
    {
        std::fputs(g_lprbuf, s_errLog);
        std::fflush(s_errLog);
    }
    if (level == DBML_USER && s_userLog)
    {
        std::fputs(g_lprbuf, s_userLog);
        std::fflush(s_userLog);
    }
}

// DBprintf without the format check, for text that is already escaped.
void DBprintfPreformatted(en_VERBOSE_MSGLEVEL level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    DBvprintf(level, fmt, ap);
    va_end(ap);
}

// An opaque untextured rectangle in screen units on the current camera,
// whose raster is `w` x `h` pixels.
void FillScreenRect(f32 x, f32 y, f32 width, f32 height, RwInt32 w, RwInt32 h, u8 r, u8 g, u8 b)
{
    const RwReal z = RwIm2DGetNearScreenZ();
    const RwReal x0 = x * (RwReal)w, y0 = y * (RwReal)h;
    const RwReal x1 = (x + width) * (RwReal)w, y1 = (y + height) * (RwReal)h;
    RwIm2DVertex v[4] = {{x0, y0, z, r, g, b, 255, 0, 0},
                         {x1, y0, z, r, g, b, 255, 0, 0},
                         {x0, y1, z, r, g, b, 255, 0, 0},
                         {x1, y1, z, r, g, b, 255, 0, 0}};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
}

void CameraSize(RwCamera* cam, RwInt32& w, RwInt32& h)
{
    const RwRaster* raster = RwCameraGetRaster(cam);
    w = raster ? RwRasterGetWidth(raster) : (RwInt32)FB_XRES;
    h = raster ? RwRasterGetHeight(raster) : (RwInt32)FB_YRES;
}

// The render states the box changes, saved and given back whole.
struct BoxRenderStates
{
    static constexpr RwRenderState kStates[] = {
        rwRENDERSTATEFOGENABLE,     rwRENDERSTATESRCBLEND,     rwRENDERSTATEDESTBLEND,   rwRENDERSTATEVERTEXALPHAENABLE,
        rwRENDERSTATESHADEMODE,     rwRENDERSTATEZWRITEENABLE, rwRENDERSTATEZTESTENABLE, rwRENDERSTATECULLMODE,
        rwRENDERSTATETEXTUREFILTER, rwRENDERSTATETEXTURERASTER};
    static constexpr int kCount = (int)(sizeof(kStates) / sizeof(kStates[0]));
    uintptr_t saved[kCount] = {};

    void Save()
    {
        for (int i = 0; i < kCount; i++)
        {
            if (kStates[i] == rwRENDERSTATETEXTURERASTER)
            {
                RwRaster* raster = nullptr;
                RwRenderStateGet(kStates[i], &raster);
                saved[i] = reinterpret_cast<uintptr_t>(raster);
            }
            else
            {
                RwUInt32 value = 0;
                RwRenderStateGet(kStates[i], &value);
                saved[i] = value;
            }
        }
    }

    void Restore()
    {
        for (int i = 0; i < kCount; i++)
        {
            RwRenderStateSet(kStates[i], reinterpret_cast<void*>(saved[i]));
        }
    }
};

void SetBoxRenderStates()
{
    auto set = [](RwRenderState state, uintptr_t value) { RwRenderStateSet(state, reinterpret_cast<void*>(value)); };
    set(rwRENDERSTATEFOGENABLE, 0);
    set(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    set(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    set(rwRENDERSTATEZTESTENABLE, 0);
    set(rwRENDERSTATEZWRITEENABLE, 0);
    set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    set(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    set(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
    set(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    set(rwRENDERSTATETEXTURERASTER, 0);
}

// The text of the box last shown: the prompt draws it again each frame.
char s_boxText[2056] = "";
// What the prompt says under the box: the button that goes on.
const char* const kPromptContinue = "Press Z to continue";

// The box's text laid out: font 1, 19 x 22 virtual pixels, grey with a
// black shadow, centred on the screen, on a black band from edge to edge
// whose top and bottom go to s_visass_y. Before the fonts are up the raster
// character set measures and draws the text.
struct AssertBoxLayout
{
    static constexpr f32 kInset = 0.025f;
    RwInt32 w = 0, h = 0;
    bool fonts = false;
    xtextbox tb;
    s32 textW = 0, textH = 0;
    f32 textTop = 0.0f;

    explicit AssertBoxLayout(const char* text)
        : tb(xtextbox::create(xfont::create(1, 19.0f / 640.0f, 22.0f / 480.0f, 0.0f, xColor_tag{192, 192, 192, 255},
                                            screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                              basic_rect<f32>{0.0f, 0.4125f, 1.0f, 0.25f}, 2, 0.0f, 0.0f, 0.0f, 0.0f))
    {
        CameraSize(g_visass_cam, w, h);
        fonts = xfont_active_count() > 1;
        tb.bounds.contract(kInset);
        f32 textHeight;
        if (fonts)
        {
            tb.set_text(text);
            textHeight = tb.yextent(true);
        }
        else
        {
            xDebugCharsetMeasure(text, &textW, &textH);
            textHeight = (f32)textH / (f32)h;
        }
        textTop = 0.5f - textHeight * 0.5f;
        tb.bounds.y = textTop;
        tb.bounds.h = textHeight;
        s_visass_y[0] = textTop - kInset;
        s_visass_y[1] = textTop + textHeight + kInset;
    }

    // The black band and the text on it, inside a camera update.
    void Draw(const char* text)
    {
        FillScreenRect(0.0f, s_visass_y[0], 1.0f, s_visass_y[1] - s_visass_y[0], w, h, 0, 0, 0);
        if (fonts)
        {
            tb.render(true);
            iDebugNoteScreenDrawing();
        }
        else
        {
            PrintCentred(text, textTop, textW);
        }
    }

    // One line centred at `top` (screen units) in the box's font, grey.
    void DrawLine(const char* line, f32 top)
    {
        if (fonts)
        {
            xtextbox l = tb;
            l.bounds.y = top;
            l.bounds.h = 1.0f - top;
            l.set_text(line);
            l.render(true);
            iDebugNoteScreenDrawing();
        }
        else
        {
            s32 lw = 0, lh = 0;
            xDebugCharsetMeasure(line, &lw, &lh);
            PrintCentred(line, top, lw);
        }
    }

    // Centred, but never left of the text bounds.
    void PrintCentred(const char* text, f32 top, s32 width)
    {
        const s32 left = (s32)(kInset * (f32)w);
        const s32 x = (w - width) / 2 > left ? (w - width) / 2 : left;
        xDebugCharsetPrint(text, x, (s32)(top * (f32)h), xColor_tag{192, 192, 192, 255}, true);
    }
};

// The on-screen assertion box: the text on its black band, drawn for 4
// frames on the box camera over a dark red clear.
void DrawAssertBox(const char* screenText)
{
    std::snprintf(s_boxText, sizeof(s_boxText), "%s", screenText);
    AssertBoxLayout box(s_boxText);
    BoxRenderStates states;
    states.Save();
    SetBoxRenderStates();
    for (int frame = 0; frame < 4; frame++)
    {
        RwRGBA clear = {64, 0, 0, 0};
        RwCameraClear(g_visass_cam, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        if (RwCameraBeginUpdate(g_visass_cam))
        {
            box.Draw(s_boxText);
            RwCameraEndUpdate(g_visass_cam);
        }
        iCameraShowRaster(g_visass_cam);
    }
    states.Restore();
}

// Red of the prompt's pulsing bands: 32 + 32 x sin(frame / 16) with the
// fast sine, whose polynomial holds only near 0: the angle is brought into
// -pi/2..pi/2 first (the counter grows for as long as the prompt waits).
u8 PromptBandRed(u32 frame)
{
    constexpr f32 kPi = 3.14159265f;
    f32 a = (f32)std::fmod((double)frame / 16.0, 2.0 * 3.14159265358979);
    if (a > kPi)
    {
        a -= 2.0f * kPi;
    }
    if (a > 0.5f * kPi)
    {
        a = kPi - a;
    }
    else if (a < -0.5f * kPi)
    {
        a = -kPi - a;
    }
    f32 sine = 0.0f;
    xsinfast(sine, a);
    const s32 r = 32 + (s32)(32.0f * sine);
    return (u8)(r < 0 ? 0 : (r > 255 ? 255 : r));
}

} // namespace

namespace xdebug_internal
{
u8 PromptBandRed(u32 frame)
{
    return ::PromptBandRed(frame);
}

const char* PromptContinueText()
{
    return kPromptContinue;
}
} // namespace xdebug_internal

namespace
{
// One frame of the prompt on the box camera: the bands above and below the
// box in the pulsing red, shown at the next retrace. Showing a frame clears
// the frame buffer behind it, so the box and its text are drawn again with
// the bands, and under the box the line naming the button that goes on.
void DrawPromptBands()
{
    AssertBoxLayout box(s_boxText);
    const u8 r = PromptBandRed(s_promptFrame);
    BoxRenderStates states;
    states.Save();
    SetBoxRenderStates();
    if (RwCameraBeginUpdate(g_visass_cam))
    {
        FillScreenRect(0.0f, 0.0f, 1.0f, s_visass_y[0], box.w, box.h, r, 0, 0);
        FillScreenRect(0.0f, s_visass_y[1], 1.0f, 1.0f, box.w, box.h, r, 0, 0);
        box.Draw(s_boxText);
        box.DrawLine(kPromptContinue, s_visass_y[1] + AssertBoxLayout::kInset);
        RwCameraEndUpdate(g_visass_cam);
    }
    states.Restore();
    iCameraShowRaster(g_visass_cam);
    s_promptFrame++;
}

void ReportAssertionRow(const char* file, int line, const char* func, const char* expr, const char* msg);

bool WriteText(tag_xFile* f, const char* text)
{
    const u32 n = static_cast<u32>(std::strlen(text));
    return iFileWrite(f, text, n) == n;
}
} // namespace

// ---------------------------------------------------------------------------
// Text buffer

void xSBCreate(xSB* sb, unsigned size)
{
    xASSERT(sb != 0);
    if (!sb)
    {
        return;
    }
    xASSERT(sb->buf == 0);
    // The storage comes from the 3-D kit's memory functions, as every
    // engine allocation does; a buffer the kit cannot give is said.
    sb->buf = size > 0 ? static_cast<char*>(RwMalloc(size)) : nullptr;
    if (size > 0 && sb->buf == nullptr)
    {
        DBprintf(DBML_ERR, "xSBCreate: no memory for a text buffer of %u bytes; its text is not shown\n", size);
    }
    sb->max = sb->buf ? size : 0;
    if (sb->buf && size > 0)
    {
        sb->buf[0] = '\0';
    }
    sb->cur = sb->buf;
    sb->disp = sb->buf;
}

char* xSBAppend(xSB* sb, const char* text)
{
    xASSERT(sb != 0);
    if (!sb || !text)
    {
        return nullptr;
    }
    char* old = sb->cur;
    if (!sb->buf)
    {
        return old;
    }
    const size_t n = std::strlen(text);
    const size_t used = static_cast<size_t>(sb->cur - sb->buf);
    // Room for the text, its NUL and the reserve of two bytes; a buffer too
    // small for even that takes nothing.
    if (used + n + 2 < sb->max)
    {
        std::memcpy(sb->cur, text, n + 1);
        sb->cur += n;
    }
    return old;
}

void xSBReset(xSB* sb)
{
    xASSERT(sb != 0);
    if (!sb)
    {
        return;
    }
    sb->cur = sb->buf;
    if (sb->buf && sb->max > 0)
    {
        sb->buf[0] = '\0';
    }
}

void xSBDestroy(xSB* sb)
{
    xASSERT(sb != 0);
    if (!sb)
    {
        return;
    }
    if (sb->buf)
    {
        RwFree(sb->buf);
    }
    sb->buf = nullptr;
    sb->cur = nullptr;
    sb->disp = nullptr;
    sb->max = 0;
}

void xSBRender(xSB* sb)
{
    if (!sb || !sb->disp)
    {
        return;
    }
    // At most 31 lines are shown: the text is cut in place at its 31st
    // newline.
    int lines = 0;
    for (char* p = sb->disp; *p != '\0'; p++)
    {
        if (*p == '\n' && ++lines == XSB_MAX_LINES)
        {
            *p = '\0';
            break;
        }
    }
    if (RwCameraGetCurrentCamera() == nullptr)
    {
        return;
    }
    // Font 2, grey with a black shadow, inset 28/640 left and right and
    // 80/480 at the top; 7 x 7 virtual pixels on the sound page. Before the
    // fonts are up the raster character set draws the lines.
    if (xfont_active_count() <= 2)
    {
        xDebugCharsetPrint(sb->disp, 28, 80, xColor_tag{200, 200, 200, 255}, true);
        return;
    }
    static bool sMade = false;
    static xtextbox sBox;
    if (!sMade)
    {
        sMade = true;
        sBox = xtextbox::create(xfont::create(2, 12.0f / 640.0f, 12.0f / 480.0f, 2.0f / 640.0f,
                                              xColor_tag{204, 204, 204, 255}, screen_bounds, xColor_tag{0, 0, 0, 255},
                                              2.0f, 2.0f),
                                screen_bounds, 0, 2.0f / 480.0f, 0.0f, 0.0f, 0.0f);
    }
    const f32 size = xDebugModeGet() == 8 ? 7.0f : 12.0f;
    sBox.font.width = size / 640.0f;
    sBox.font.height = size / 480.0f;
    sBox.bounds = {28.0f / 640.0f, 80.0f / 480.0f, 1.0f - 56.0f / 640.0f, 1.0f - 80.0f / 480.0f};
    sBox.set_text(sb->disp);
    sBox.render(true);
    iDebugNoteScreenDrawing();
}

// ---------------------------------------------------------------------------
// Levelled printer

void DBStartup(en_VERBOSE_MSGLEVEL level, char* userLogName, char* errLogName,
               void (*notify)(en_VERBOSE_MSGLEVEL, const char*))
{
    if (s_startupCount++ == 0)
    {
        g_msglvl = level;
        s_notify = notify;
        s_userLog = userLogName ? std::fopen(userLogName, "w") : nullptr;
        s_errLog = errLogName ? std::fopen(errLogName, "w") : nullptr;
        s_timeMark = iTimeGetMeasure();
        xSBCreate(&screenSB, 12288);
    }
    DBprintf(DBML_VDBG, "xDebug: DBMsg services started ...\n");
}

void DBShutdown()
{
    if (s_startupCount <= 0 || --s_startupCount > 0)
    {
        return;
    }
    if (s_userLog)
    {
        std::fclose(s_userLog);
        s_userLog = nullptr;
    }
    if (s_errLog)
    {
        std::fclose(s_errLog);
        s_errLog = nullptr;
    }
    s_notify = nullptr;
    xSBDestroy(&screenSB);
}

int DBChkMsgLvl(en_VERBOSE_MSGLEVEL level)
{
    if (level <= 0)
    {
        std::fputs("xDebug:WARN: Message uses DBML_NONE --> use DBML_USER\n", stdout);
        std::fflush(stdout);
        iDebugBreak();
        return 0;
    }
    if (level > g_msglvl)
    {
        return 0;
    }
    if (g_msglvl == DBML_TIME && level != DBML_TIME)
    {
        return 0;
    }
    return 1;
}

void DBprintf(en_VERBOSE_MSGLEVEL level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    DBvprintf(level, fmt, ap);
    va_end(ap);
}

void xprintf(const char* fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);

    // The printer formats again: every "%" is doubled so the text arrives
    // as it is. A "%%" pair that would not fit is left out whole.
    char escaped[512];
    size_t j = 0;
    for (size_t i = 0; text[i] != '\0'; i++)
    {
        const size_t need = (text[i] == '%') ? 2 : 1;
        if (j + need > sizeof(escaped) - 1)
        {
            break;
        }
        escaped[j++] = text[i];
        if (text[i] == '%')
        {
            escaped[j++] = '%';
        }
    }
    escaped[j] = '\0';
    DBprintfPreformatted(DBML_DISP, escaped);
}

// ---------------------------------------------------------------------------
// Assertions

void xDebug_assert2_info(const char* func, const char* file, unsigned line, const char* expr)
{
    _assert2func = func ? func : "";
    _assert2file = file ? file : "";
    _assert2line = line;
    _assert2expr = expr ? expr : "";
}

void xDebug_assert2(const char* fmt, ...)
{
    char plain[512];
    std::snprintf(plain, sizeof(plain), "%s(%d) : ASSERTION FAILED (%s) in %s\n", _assert2file,
                  static_cast<int>(_assert2line), _assert2expr, _assert2func);

    char coloured[640];
    std::snprintf(coloured, sizeof(coloured),
                  "{c=ff00aa00}%s{~:c}({c=ff00aa00}%d{~:c}) : ASSERTION FAILED ({c=ffaaaa00}%s{~:c}) in "
                  "{c=ff00aa00}%s{~:c}\n",
                  _assert2file, static_cast<int>(_assert2line), _assert2expr, _assert2func);

    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof(msg), fmt, ap);
    va_end(ap);

    xDebugReportAssertion(_assert2file, static_cast<int>(_assert2line), _assert2func, _assert2expr, msg);

    gzAsyncRenderDisable = 1;
    xDebugAssertScreen(plain, msg, coloured);
    gzAsyncRenderDisable = 0;
}

void xDebugReportAssertion(const char* file, int line, const char* func, const char* expr, const char* msg)
{
    // An assertion raised by the file layer while it writes the log would
    // come back here; that one is printed but not logged.
    static bool s_reporting = false;
    if (s_reporting)
    {
        return;
    }
    s_reporting = true;
    ReportAssertionRow(file, line, func, expr, msg);
    s_reporting = false;
}

namespace
{
void ReportAssertionRow(const char* file, int line, const char* func, const char* expr, const char* msg)
{
    tag_xFile f;
    std::memset(&f, 0, sizeof(f));

    bool opened;
    if (s_firstAssertion)
    {
        // The first assertion of a run starts the log afresh.
        opened = iFileOpen("Assert.log", 0x86, &f) == 0;
        if (opened)
        {
            char header[256];
            std::snprintf(header, sizeof(header), "%s\tPLATFORM\tREGION\tFILE\tLINE\tFUNC\tMESSAGE\r\n",
                          zStealthDebugGetAssertionHeader());
            WriteText(&f, header);
            s_firstAssertion = false;
        }
    }
    else
    {
        opened = iFileOpen("Assert.log", 0x281, &f) == 0;
    }
    if (!opened)
    {
        iDebugIDEOutput("cannot open assert.log!\n");
        return;
    }

    iFileSeek(&f, 0, 2);

    char row[1024];
    std::snprintf(row, sizeof(row), "%s\t%s\t%s\t%s\t%d\t%s\t", zStealthDebugGetAssertionInfo(), "GCN",
                  xRegionCode(xSTGetLocalizationEnum()), file ? file : "", line, func ? func : "");
    WriteText(&f, row);

    // Condition, 0xFF, then the message with each line break turned into
    // 0xFF, so that every assertion stays on one row.
    WriteText(&f, expr ? expr : "");
    char last[512];
    size_t j = 0;
    last[j++] = '\xFF';
    for (const char* p = msg ? msg : ""; *p != '\0' && j < sizeof(last) - 1; p++)
    {
        last[j++] = (*p == '\n') ? '\xFF' : *p;
    }
    last[j] = '\0';
    WriteText(&f, last);
    WriteText(&f, "\r\n");
    iFileClose(&f);
}
} // namespace

void xDebugStackTrace()
{
    // Neither a stack trace nor the memory gap report exists on this
    // platform.
    iDebugStackTrace();
}

void xDebugSetPadSource(xDebugPadUpdateFunc update, xDebugPadPressedFunc pressed, xDebugPadPressedFunc held)
{
    s_padUpdate = update;
    s_padPressed = pressed;
    s_padHeld = held;
}

u32 xDebugPadPressed(int pad)
{
    return s_padPressed ? s_padPressed(pad) : 0;
}

u32 xDebugPadHeld(int pad)
{
    return s_padHeld ? s_padHeld(pad) : 0;
}

bool SkipButtonPressedAnyPad()
{
    if (!s_padPressed)
    {
        return false;
    }
    for (int pad = 0; pad < 4; pad++)
    {
        if (s_padPressed(pad) & XDEBUG_PAD_Z)
        {
            return true;
        }
    }
    return false;
}

int xDebugBoing()
{
    if (gSoak || (xglobals && (xglobals->skipAsserts || xglobals->dumpCutscene)))
    {
        return 0;
    }
    iDebugCountAssertion();
    // Without controllers nobody can answer the prompt: go on at once.
    if (!s_padUpdate || !s_padPressed)
    {
        return 0;
    }

    // In a headless run nobody can press the button either: the prompt
    // shows its frame and carries on as if it had been pressed.
    const bool unattended = iDebugUnattended();
    iAsyncTerminate();
    for (;;)
    {
        s_padUpdate();
        if (!gInRenderLoop && g_visass_cam)
        {
            DrawPromptBands();
        }
        if (unattended || SkipButtonPressedAnyPad())
        {
            break;
        }
    }
    return (s_padPressed(XDEBUG_PAD_DEBUG) & XDEBUG_PAD_X) ? 1 : 0;
}

void xDebugAssertStartup()
{
    g_visass_cam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
}

void xDebugAssertShutdown()
{
    if (g_visass_cam)
    {
        iCameraDestroy(g_visass_cam);
    }
    g_visass_cam = nullptr;
}

void xDebugAssertScreen(const char* plain, const char* msg, const char* coloured)
{
    if (xglobals && xglobals->dumpCutscene)
    {
        return;
    }

    // Assertions are errors: standard error.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n%s\n", plain, msg);
    std::fflush(stderr);

    char screenText[2056];
    std::snprintf(screenText, sizeof(screenText), "%s\n%s\n", coloured, msg);
    for (char* p = screenText; *p != '\0'; p++)
    {
        if (*p == '\\')
        {
            *p = '/';
        }
    }

    if (s_assertBoxShown)
    {
        std::fputs("*** Oi! Recursive ASSERT averted, amigo.\n", stderr);
        std::fflush(stderr);
        return;
    }
    if (!g_visass_cam)
    {
        std::fputs("!!! ERROR !!! Unable to display Visual Assert\n", stderr);
        std::fflush(stderr);
        return;
    }

    s_assertBoxShown = true;
    // The camera being drawn to (if any) pauses for the box and goes on
    // after it.
    RwCamera* current = RwCameraGetCurrentCamera();
    if (current)
    {
        RwCameraEndUpdate(current);
    }
    DrawAssertBox(screenText);
    if (current)
    {
        RwCameraBeginUpdate(current);
    }
    s_assertBoxShown = false;
}

void xDebugVSync()
{
    iDebugVSync();
}

void xDebugValidateFailed()
{
    // A break switch for the validation checks; nothing turns it on.
    static bool breakOnValidate = false;
    if (breakOnValidate)
    {
        iDebugBreak();
    }
}

#else // release

void xprintf(const char*, ...)
{
}

void xDebugValidateFailed()
{
}

#endif // X_DEBUG
