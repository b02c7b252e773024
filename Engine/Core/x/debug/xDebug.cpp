#include "xDebug.h"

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

#include "iAsync.h"
#include "iDebug.h"
#include "iFile.h"
#include "iTime.h"
#include "xDebugCharset.h"
#include "xFile.h"
#include "xGlobals.h"
#include "xRegion.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cstring>

struct RwCamera;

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

// The box camera. Cameras come with the 3-D kit; until then there is none,
// and the box reports that it cannot be shown.
RwCamera* g_visass_cam = nullptr;

xDebugPadUpdateFunc s_padUpdate = nullptr;
xDebugPadPressedFunc s_padPressed = nullptr;

// Storage of text buffers. It belongs to RenderWare's memory functions (the
// platform allocator); until the 3-D kit provides them, buffers come from
// this reserve, which is given back whole once every buffer is freed.
constexpr unsigned kSBReserveSize = 32768;
alignas(16) char s_sbReserve[kSBReserveSize];
unsigned s_sbReserveUsed = 0;
int s_sbReserveLive = 0;

char* SBAlloc(unsigned size)
{
    if (size > kSBReserveSize - s_sbReserveUsed)
    {
        return nullptr;
    }
    char* p = s_sbReserve + s_sbReserveUsed;
    s_sbReserveUsed += (size + 15u) & ~15u;
    if (s_sbReserveUsed > kSBReserveSize)
    {
        s_sbReserveUsed = kSBReserveSize;
    }
    s_sbReserveLive++;
    return p;
}

void SBFree(char* p)
{
    if (p && --s_sbReserveLive == 0)
    {
        s_sbReserveUsed = 0;
    }
}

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
        const iTime now = iTimeGet();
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

    std::fputs(g_lprbuf, stdout);
    std::fflush(stdout);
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
    iDebugIDEOutput(g_lprbuf);
}

// DBprintf without the format check, for text that is already escaped.
void DBprintfPreformatted(en_VERBOSE_MSGLEVEL level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    DBvprintf(level, fmt, ap);
    va_end(ap);
}

// The on-screen assertion box: the text centred in a black band, drawn for
// 4 frames on the box camera. Text boxes, render states and cameras come
// with the font system and the 3-D kit; until then nothing is drawn.
void DrawAssertBox(const char* screenText)
{
    (void)screenText;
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
    sb->buf = SBAlloc(size);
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
    SBFree(sb->buf);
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
    // Drawn into RenderWare's current camera, grey with a black shadow,
    // inset 28/640 at the left and 80/480 at the top. The font system's text
    // box (font 2, 12 x 12 virtual pixels, 7 x 7 on the sound page) is not
    // there yet: the raster character set draws the lines meanwhile.
    xDebugCharsetPrint(sb->disp, 28, 80, xColor_tag{200, 200, 200, 255}, true);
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
        s_timeMark = iTimeGet();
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

void xDebugSetPadSource(xDebugPadUpdateFunc update, xDebugPadPressedFunc pressed)
{
    s_padUpdate = update;
    s_padPressed = pressed;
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
    // Without controllers nobody can answer the prompt: go on at once.
    if (!s_padUpdate || !s_padPressed)
    {
        return 0;
    }

    iAsyncTerminate();
    for (;;)
    {
        s_padUpdate();
        if (!gInRenderLoop && g_visass_cam)
        {
            // The bands above and below the box pulse in red on the box
            // camera; drawing waits for the 3-D kit.
        }
        if (SkipButtonPressedAnyPad())
        {
            break;
        }
    }
    return (s_padPressed(XDEBUG_PAD_DEBUG) & XDEBUG_PAD_X) ? 1 : 0;
}

void xDebugAssertStartup()
{
    // The box camera (640 x 480) is made with the camera service of the 3-D
    // kit once it exists; until then there is none.
    g_visass_cam = nullptr;
}

void xDebugAssertShutdown()
{
    g_visass_cam = nullptr;
}

void xDebugAssertScreen(const char* plain, const char* msg, const char* coloured)
{
    if (xglobals && xglobals->dumpCutscene)
    {
        return;
    }

    std::printf("%s\n%s\n", plain, msg);
    std::fflush(stdout);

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
        std::fputs("*** Oi! Recursive ASSERT averted, amigo.\n", stdout);
        std::fflush(stdout);
        return;
    }
    if (!g_visass_cam)
    {
        std::fputs("!!! ERROR !!! Unable to display Visual Assert\n", stdout);
        std::fflush(stdout);
        return;
    }

    s_assertBoxShown = true;
    DrawAssertBox(screenText);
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
