/*
 * Watches the disc drive and, while it reports trouble, stops the game and shows a message in the
 * region's language. TRCCheck is the entry point: it takes a critical section, lets SetDVDState
 * turn the drive status into a text, and on trouble runs the suspend hooks, DisplayErrorMessage
 * and then the resume hooks. The sound library's callbacks and a polling function raise flags that
 * send the next check down the same path. Init must run first, on the main thread, and the sound
 * and pad hooks must be set before the first check.
 */
#include "iTRC.h"

#include "DVD.h"
#include "FSOUND.h"
#include "GX.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "OSThread.h"
#include "ROMFont.h"
#include "ResetButton.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "iSystem.h"
#include "iTime.h"
#include "xDebug.h"
#include "xPad.h"
#include "xRumble.h"

#include <cstdint>
#include <cstring>

// Texts in the console's font encodings: Windows-1252 (the trade-mark sign
// is the byte 0x99) and, for Japanese, Shift-JIS. Lines break at blanks.
const char* const diskNotIdentifiedMessage[eRegionCount] = {
    "Please wait... Checking for the 'The Quorvalians: Hour of the Tunnelgrim' Game Disc.", // US
    "",
    "",
    "",
    "Bitte warten... Die Unfasslichen: Die Stunde des Schachtgrimms-Disc wird gepr\xFC"
    "ft.", // DE
    "",
    "", // ES
    "",
    "Merci de patienter... Recherche du disque Les Imbattables : L'heure du Fouillegrin en cours.", // FR
    "Attendere... Verifica del disco di gioco Gli Quorvalini: L'ora del Grottanero",                // IT
    "\x81u\x83N\x83I\x81[\x83o\x83\x8A\x83"
    "A\x83\x93\x83Y\x81v\x83m \x83Q\x81[\x83\x80\x83"
    "f\x83"
    "B\x83X\x83N\x83\x92 \x83`\x83"
    "F\x83"
    "b\x83N\x83V\x83"
    "e\x83"
    "C\x83}\x83X\x81"
    "B \x83V\x83o\x83\x89\x83N \x83I\x83}\x83`\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "Even wachten... controleren van de spel-disc met 'The Quorvalians: Hour of the Tunnelgrim'.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// A literal is cut after a hex escape when the next letter is itself a hex digit: \xF6 followed by
// "ffnet" in one piece would be read as one long escape. Keep these cuts when editing a text.
const char* const diskCoverOpenMessage[eRegionCount] = {
    "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.", // US
    "",
    "",
    "",
    "Der Disc-Deckel ist ge\xF6"
    "ffnet. Bitte den Disc-Deckel schlie\xDF"
    "en, um mit dem Spiel fortzufahren.", // DE
    "",
    "La tapa est\xE1 abierta. Si quieres seguir jugando, debes cerrar la tapa.", // ES
    "",
    "Le couvercle est ouvert. Pour continuer \xE0 jouer, veuillez fermer le couvercle.",                // FR
    "Il coperchio del disco \xE8 aperto. Se vuoi proseguire nel gioco, chiudi il coperchio del disco.", // IT
    "\x83"
    "f\x83"
    "B\x83X\x83N\x83J\x83o\x81[\x83K \x83"
    "A\x83"
    "C\x83"
    "e\x83"
    "C\x83}\x83X\x81"
    "B \x83Q\x81[\x83\x80\x83\x92 \x83"
    "c\x83"
    "d\x83P\x83\x8B\x83j\x83n \x83"
    "f\x83"
    "B\x83X\x83N\x83J\x83o\x81[\x83\x92 \x83V\x83\x81\x83"
    "e\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "De disc-deksel is open. Sluit de disc-deksel als je verder wilt spelen.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// The index is the value of GetRegion, so an entry's position decides who sees it. Keep the blank
// places when adding a language, or the later texts move to other regions.
const char* const diskNoDiskMessage[eRegionCount] = {
    "Please insert the 'The Quorvalians: Hour of the Tunnelgrim' Game Disc.", // US
    "",
    "",
    "",
    "Bitte legen Sie die Die Unfasslichen: Die Stunde des Schachtgrimms-Disc ein.", // DE
    "",
    "Coloca el disco de Los Quorvalianos.", // ES
    "",
    "Veuillez ins\xE9rer le disque Les Imbattables : L'heure du Fouillegrin.", // FR
    "nserisci il disco di gioco Gli Quorvalini.",                              // IT
    "\x81u\x83N\x83I\x81[\x83o\x83\x8A\x83"
    "A\x83\x93\x83Y\x81v\x83m \x83Q\x81[\x83\x80\x83"
    "f\x83"
    "B\x83X\x83N\x83\x92 \x83Z\x83"
    "b\x83g\x83V\x83"
    "e\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "Plaats de spel-disc met 'The Quorvalians: Hour of the Tunnelgrim'.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

const char* const diskWrongDiskMessage[eRegionCount] = {
    "This is not the 'The Quorvalians: Hour of the Tunnelgrim' Game Disc. Please insert the 'The Quorvalians: Hour of "
    "the Tunnelgrim' Game Disc.", // US
    "",
    "",
    "",
    "Bitte legen Sie die Die Unfasslichen: Die Stunde des Schachtgrimms-Disc ein.", // DE
    "",
    "Coloca el disco de Los Quorvalianos.", // ES
    "",
    "Veuillez ins\xE9rer le disque Les Imbattables : L'heure du Fouillegrin.", // FR
    "Inserisci il disco di gioco Gli Quorvalini.",                             // IT
    "\x81u\x83N\x83I\x81[\x83o\x83\x8A\x83"
    "A\x83\x93\x83Y\x81v\x83m \x83Q\x81[\x83\x80\x83"
    "f\x83"
    "B\x83X\x83N\x83\x92 \x83Z\x83"
    "b\x83g\x83V\x83"
    "e\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "Plaats de 'The Quorvalians: Hour of the Tunnelgrim' spel-disc.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

const char* const diskRetryMessage[eRegionCount] = {
    "The Game Disc could not be read. Please read the Nintendo GameCube\x99 Instruction Booklet for more "
    "information.", // US
    "",
    "",
    "",
    "Diese Game Disc kann nicht gelesen werden. Bitte lesen Sie die Bedienungsanleitung des Nintendo "
    "GameCube, um weitere Informationen zu erhalten.", // DE
    "",
    "No se puede leer el disco. Consulta el manual de instrucciones de Nintendo GameCube  para obtener "
    "m\xE1s informaci\xF3n.", // ES
    "",
    "La lecture du disque a \xE9"
    "chou\xE9. Veuillez vous r\xE9"
    "f\xE9rer au manuel d'instructions Nintendo GameCube pour de plus amples informations.", // FR
    "Impossibile leggere il disco di gioco. Per ulteriori indicazioni consulta il manuale di istruzioni "
    "del Nintendo GameCube.", // IT
    "\x83"
    "f\x83"
    "B\x83X\x83N\x83\x92 \x83\x88\x83\x81\x83}\x83Z\x83\x93\x83"
    "f\x83V\x83^\x81"
    "B \x83z\x83\x93\x83^\x83"
    "C\x83m \x83g\x83\x8A\x83"
    "A\x83"
    "c\x83J\x83"
    "C\x83Z\x83"
    "c\x83\x81\x83"
    "C\x83V\x83\x87\x83\x92 \x83S\x83\x89\x83\x93\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "De spel-disc kon niet worden gelezen. Lees de handleiding van de Nintendo GameCube voor meer "
    "informatie.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Shown for the one drive state in which neither TRCCheck nor DisplayErrorMessage polls the reset
// button.
const char* const diskFatalMessage[eRegionCount] = {
    "An error has occurred. Turn the power off and refer to the Nintendo GameCube\x99 Instruction Booklet for further "
    "instructions.", // US
    "",
    "",
    "",
    "Ein Fehler ist aufgetreten. Bitte schalten Sie den Nintendo GameCube aus und lesen Sie die Bedienungsanleitung, "
    "um weitere Informationen zu erhalten.", // DE
    "",
    "Se ha producido un error. Apaga la consola y consulta el manual de instrucciones de Nintendo GameCube para "
    "obtener m\xE1s informaci\xF3n.", // ES
    "",
    "Une erreur est survenue. Eteignez la console et r\xE9"
    "f\xE9rez-vous au manuel d'instructions Nintendo GameCube pour de plus amples informations.", // FR
    "Si \xE8 verificato un errore. Spegni e consulta il manuale di istruzioni del Nintendo GameCube per ulteriori "
    "indicazioni.", // IT
    "\x83G\x83\x89\x81[\x83K \x83n\x83"
    "b\x83Z\x83"
    "C\x83V\x83}\x83V\x83^\x81"
    "B \x83"
    "f\x83\x93\x83Q\x83\x93\x83{\x83^\x83\x93\x83\x92 \x83I\x83V\x83"
    "e \x83"
    "f\x83\x93\x83Q\x83\x93\x83\x92 \x83L\x83\x8A\x81"
    "A \x83g\x83\x8A\x83"
    "A\x83"
    "c\x83J\x83"
    "C\x83Z\x83"
    "c\x83\x81\x83"
    "C\x83V\x83\x87\x83m \x83V\x83W\x83j \x83V\x83^\x83K\x83"
    "b\x83"
    "e\x83N\x83_\x83T\x83"
    "C\x81"
    "B", // JP
    "",
    "Er is een fout opgetreden. Zet de Nintendo GameCube uit en raadpleeg de handleiding van de Nintendo GameCube voor "
    "nadere instructies.", // NL
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};
// Set at the end of DisplayErrorMessage and cleared by Init; a later check that finds the drive
// well leaves it set.
bool gWasDiskError = false;

// A zero first byte means there is nothing to show, and DisplayErrorMessage then returns at once.
char iTRCDisk::mMessage[256];
// The hooks may be null, and TRCCheck tests each before calling it, but it asserts that the sound
// pair and the rumble hook are set. The movie and loading hooks are optional.
iTRCHook iTRCDisk::mSndSuspend = nullptr;
iTRCHook iTRCDisk::mSndResume = nullptr;
iTRCHook iTRCDisk::mPadStopRumbling = nullptr;
iTRCHook iTRCDisk::mAsyncLoadSuspend = nullptr;
iTRCHook iTRCDisk::mAsyncLoadResume = nullptr;
iTRCHook iTRCDisk::mMovieSuspendFunction = nullptr;
iTRCHook iTRCDisk::mMovieResumeFunction = nullptr;
// Installed as the system's reset callback between checks and taken out while one runs, see
// EnableMovieResetCallBack.
iTRCHook iTRCDisk::mMovieResetCallBack = nullptr;
// Volatile because a waiting thread polls it in a loop while another thread clears it.
volatile bool iTRCDisk::mInCriticalSection = false;
volatile bool iTRCDisk::mFModError = false;
bool iTRCDisk::mInFModLockingCode = false;
// Latched by CheckDiskErrorInHigherPriorityThread and cleared at the end of TRCCheck, so trouble
// seen by another thread is still handled if the drive has recovered in the meantime.
volatile bool iTRCDisk::mDiskErrorInHigherPriorityThread = false;
OSThread* iTRCDisk::mMainThread = nullptr;
s32 iTRCDisk::mMainPriority = 0;
// Non-null only while a lowered priority waits to be restored; mFModPriority has a meaning only
// then.
OSThread* iTRCDisk::mFModThread = nullptr;
s32 iTRCDisk::mFModPriority = 0;

namespace
{
// Tag of the short sleeps of a thread waiting for the critical section.
constexpr u32 kTRCWaitTag = 0x54524357; // 'TRCW'

// The thread that holds the critical section (a check running on it).
OSThread* s_owner = nullptr;

#ifdef X_DEBUG
unsigned ThreadId(const OSThread* thread)
{
    return (unsigned)(std::uintptr_t)thread;
}
#endif

// The region's text, or the US text where the region has none, so that a
// disc error always shows a message.
const char* RegionText(const char* const* table)
{
    // A region outside 0 to eRegionCount - 1 gives null instead of reading past the table, and
    // then takes the US text as well.
    s32 region = GetRegion();
    const char* text = (region >= 0 && region < eRegionCount) ? table[region] : nullptr;
    if (!text || !text[0])
    {
        text = table[eRegionUS];
    }
    return text;
}

#ifdef X_DEBUG
// Time and place of the previous check, kept so that a long gap can be reported with both of its
// ends.
iTime s_lastCheckTime = 0;
bool s_lastCheckTimeSet = false;
const char* s_lastCaller = "none";
s32 s_lastLine = 0;
#endif
} // namespace

// The calling thread is recorded as the main thread. The flags are cleared before the sound
// callbacks are registered, so an error reported right after registration is not wiped out.
void iTRCDisk::Init()
{
    ROMFont::Init();
    gWasDiskError = false;
    mInCriticalSection = false;
    mFModError = false;
    mInFModLockingCode = false;
    s_owner = nullptr;
    FSOUND_GC_SetDvdStatusCallback(FMODCallBack);
    FSOUND_GC_SetUpdateDvdStatusCallback(FMODUpdateDiskError);
    mMainThread = OSGetCurrentThread();
    mMainPriority = OSGetThreadPriority(mMainThread);
}

void iTRCDisk::SetPadStopRumblingFunction(iTRCHook hook)
{
    mPadStopRumbling = hook;
}

void iTRCDisk::SetSndSuspendFunction(iTRCHook hook)
{
    mSndSuspend = hook;
}

void iTRCDisk::SetSndResumeFunction(iTRCHook hook)
{
    mSndResume = hook;
}

void iTRCDisk::SetAsyncLoadSuspendFunction(iTRCHook hook)
{
    mAsyncLoadSuspend = hook;
}

void iTRCDisk::SetAsyncLoadResumeFunction(iTRCHook hook)
{
    mAsyncLoadResume = hook;
}

void iTRCDisk::SetMovieSuspendFunction(iTRCHook hook)
{
    mMovieSuspendFunction = hook;
}

void iTRCDisk::SetMovieResumeFunction(iTRCHook hook)
{
    mMovieResumeFunction = hook;
}

void iTRCDisk::SetMovieResetCallBack(iTRCHook hook)
{
    mMovieResetCallBack = hook;
}

// Null counts as an empty text. At most 255 bytes are copied and the last byte is set to zero,
// because strncpy adds no terminator when the text fills the space.
void iTRCDisk::SetErrorMessage(const char* text)
{
    std::strncpy(mMessage, text ? text : "", sizeof(mMessage) - 1);
    mMessage[sizeof(mMessage) - 1] = 0;
}

void iTRCDisk::ResetMessage()
{
    std::memset(mMessage, 0, sizeof(mMessage));
}

bool iTRCDisk::IsDiskIDed()
{
    return DVDCheckDisk();
}

// Bracket code that holds the sound library's lock with true and false: while it is true,
// FMODUpdateDiskError runs a check on the spot instead of leaving the error for the next one.
void iTRCDisk::SetInFModLockingCode(bool inside)
{
    mInFModLockingCode = inside;
}

// Reads the drive, prepares the matching message and tells the reset button code whether the disc
// is identified. Callers treat a result other than END or BUSY as trouble.
s32 iTRCDisk::SetDVDState()
{
    s32 state = DVDGetDriveStatus();
    switch (state)
    {
    case DVD_STATE_FATAL_ERROR:
        SetErrorMessage(RegionText(diskFatalMessage));
        return state;
    // The message stays as it is: with the drive idle there is no new text to prepare.
    case DVD_STATE_END:
        return state;
    case DVD_STATE_NO_DISK:
        SetErrorMessage(RegionText(diskNoDiskMessage));
        ResetButton::SetDiscIded(false);
        return state;
    case DVD_STATE_COVER_OPEN:
        SetErrorMessage(RegionText(diskCoverOpenMessage));
        ResetButton::SetDiscIded(false);
        return state;
    case DVD_STATE_WRONG_DISK:
        SetErrorMessage(RegionText(diskWrongDiskMessage));
        ResetButton::SetDiscIded(false);
        return state;
    case DVD_STATE_RETRY:
        SetErrorMessage(RegionText(diskRetryMessage));
        ResetButton::SetDiscIded(false);
        return state;
    default:
        break;
    }
    if (DVDCheckDisk())
    {
        // Busy with the disc identified: a blank screen while the drive
        // works.
        ResetMessage();
        // Ten blanks rather than an empty text: the first byte is then not zero, so
        // DisplayErrorMessage does not return early.
        std::memset(mMessage, ' ', 10);
        ResetButton::SetDiscIded(true);
        return state;
    }
    SetErrorMessage(RegionText(diskNotIdentifiedMessage));
    ResetButton::SetDiscIded(false);
    // The drive may well be BUSY here, which callers would take for normal work. Reporting an open
    // cover instead keeps the message up until the disc is identified.
    return DVD_STATE_COVER_OPEN;
}

// Changes nothing despite its name. It uses the raw drive status, so a BUSY drive with an
// unidentified disc is not trouble here, while TRCCheck sees COVER_OPEN from SetDVDState and stops
// the game.
bool iTRCDisk::CheckDVDAndResetState()
{
    s32 state = DVDGetDriveStatus();
    return (state != DVD_STATE_END && state != DVD_STATE_BUSY) || mFModError || mDiskErrorInHigherPriorityThread;
}

bool iTRCDisk::CheckDiskErrorInHigherPriorityThread()
{
    if (!mDiskErrorInHigherPriorityThread)
    {
        mDiskErrorInHigherPriorityThread = CheckDVDAndResetState();
    }
    return mDiskErrorInHigherPriorityThread;
}

// Returns true when the error path was taken, even if the drive recovered before a text was drawn.
// On trouble the call blocks until the drive is END or BUSY again, so the caller's timing can jump
// by any length.
bool iTRCDisk::TRCCheck(const char* caller, s32 line)
{
    OSThread* self = OSGetCurrentThread();
    // Without this test the thread would wait below for a flag that only it can clear, and sleep
    // forever.
    if (s_owner == self && mInCriticalSection)
    {
        // A check reached again from inside this thread's own check (a
        // hook that runs the sound library): the outer check handles the
        // disc.
        return false;
    }
    if (!mInCriticalSection)
    {
        mInCriticalSection = true;
        EnableMovieResetCallBack(false);
    }
    else
    {
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->Already in critical section (Thread priority %d). Blocking...\n",
                 ThreadId(self), OSGetThreadPriority(self));
#endif
        while (mInCriticalSection)
        {
            // Sleep rather than spin, so that the thread inside can run
            // whatever its priority.
            iSystemSleep(1, kTRCWaitTag);
        }
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->The other thread exited critical section (Thread priority %d).\n",
                 ThreadId(self), OSGetThreadPriority(self));
#endif
        mInCriticalSection = true;
        EnableMovieResetCallBack(false);
    }
    s_owner = self;
    OSCheckActiveThreads();

#ifdef X_DEBUG
    iTime now = iTimeGetMeasure();
    if (!s_lastCheckTimeSet)
    {
        s_lastCheckTime = now;
        s_lastCheckTimeSet = true;
    }
    f32 since = iTimeDiffSec(s_lastCheckTime, now);
    // With checks at 2.00 and 2.25 seconds the gap is 0.25, above the 0.1 limit, so the report
    // names the previous caller and this one.
    if (since > 0.1f)
    {
        OSReport("Warning: %.3f seconds between TRCChecks in %s:%d and %s:%d\n", (double)since, s_lastCaller,
                 s_lastLine, caller ? caller : "", line);
    }
    s_lastCheckTime = now;
    s_lastCaller = caller ? caller : "";
    s_lastLine = line;
#else
    (void)caller;
    (void)line;
#endif

    s32 state = SetDVDState();
    if (state != DVD_STATE_FATAL_ERROR)
    {
        ResetButton::CheckResetButton();
    }
    xASSERTMSG(mSndSuspend, "mSndSuspend");
    xASSERTMSG(mSndResume, "mSndResume");
    xASSERTMSG(mPadStopRumbling, "mPadStopRumbling");

    bool shown = false;
    if ((state != DVD_STATE_END && state != DVD_STATE_BUSY) || mFModError || mDiskErrorInHigherPriorityThread)
    {
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->Entering critical section (Thread priority %d).\n", ThreadId(self),
                 OSGetThreadPriority(self));
#endif
        // Sound, rumble, movie and loading are stopped before the message takes over the screen.
        // Afterwards movie and loading resume first and the sound last.
        if (mSndSuspend)
        {
            mSndSuspend();
        }
        if (mPadStopRumbling)
        {
            mPadStopRumbling();
        }
        xRumble::Manager::Get()->Reset();
        if (mMovieSuspendFunction)
        {
            mMovieSuspendFunction();
        }
        if (mAsyncLoadSuspend)
        {
            mAsyncLoadSuspend();
        }

        DisplayErrorMessage();

        if (mMovieResumeFunction)
        {
            mMovieResumeFunction();
        }
        if (mAsyncLoadResume)
        {
            mAsyncLoadResume();
        }
        if (mSndResume)
        {
            mSndResume();
        }
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->Exiting critical section (Thread priority %d).\n", ThreadId(self),
                 OSGetThreadPriority(self));
#endif
        shown = true;
        ROMFont::DrawBlackScreen();
        ROMFont::DrawBlackScreen();
        // DisplayErrorMessage left the video output black. It is switched back on only after black
        // frames are drawn, so no remains of the message show. VIFlush makes the change take
        // effect at the next retrace, hence the wait.
        VISetBlack(false);
        VIFlush();
        VIWaitForRetrace();
    }

    // The owner is cleared before the flag. The other way round, a waiting thread could enter and
    // record itself, only to have its entry erased here.
    s_owner = nullptr;
    mInCriticalSection = false;
    mDiskErrorInHigherPriorityThread = false;
    // Both are needed: FMODUpdateDiskError can raise the error without a thread having been
    // lowered, and then there is no priority to restore.
    if (mFModThread && mFModError)
    {
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->Restoring priority of FMod to %d. (Greater number is lower priority)\n",
                 ThreadId(mFModThread), mFModPriority);
#endif
        OSSetThreadPriority(mFModThread, mFModPriority);
        mFModThread = nullptr;
    }
    mFModError = false;
    EnableMovieResetCallBack(true);
    return shown;
}

// Takes over the display and loops until the drive is END or BUSY. Runs inside TRCCheck's critical
// section, between the suspend and resume hooks.
void iTRCDisk::DisplayErrorMessage()
{
    if (mMessage[0] == 0)
    {
        return;
    }
    GXCullMode cull;
    GXGetCullMode(&cull);
    bool failSafe = false;
    // No render mode means that the engine has not set up video yet, so a temporary setup is made
    // and torn down again after the loop.
    if (!RwGameCubeCurrentRenderMode)
    {
        iSystemInitRWFailSafe();
        failSafe = true;
    }
    ROMFont::InitDisplay(RwGameCubeCurrentRenderMode);

    s32 state = SetDVDState();
    while (state != DVD_STATE_END && state != DVD_STATE_BUSY)
    {
        // Redrawn on each pass because the state can move on, for example from an open cover to a
        // missing disc, and SetDVDState replaces the text each time.
        ROMFont::DrawTextBox(25, 170, 452, 100, mMessage);
        if (state != DVD_STATE_FATAL_ERROR)
        {
            ResetButton::CheckResetButton();
            for (s32 port = 0; port < 4; port++)
            {
                // The pads are still read during the stop, with a time step of zero so that no
                // game time passes for them.
                xPadUpdate(port, 0.0f);
            }
        }
        state = SetDVDState();
    }

    // Leaves no old text behind that a later check with an idle drive would show.
    ResetMessage();
    if (failSafe)
    {
        iSystemExitRWFailSafe();
        ROMFont::DrawBlackScreen();
        ROMFont::DrawBlackScreen();
    }
    GXSetCullMode(cull);
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    gWasDiskError = true;
    ROMFont::DestroyDisplay();
}

// Lowers the reporting thread to the weakest priority so that it does not crowd out the thread
// showing the message. Repeated reports are ignored: a second pass would save OS_PRIORITY_MAX as
// the priority to restore. TRCCheck puts the old value back.
void iTRCDisk::FMODCallBack(s32 error)
{
    if (!mInCriticalSection && error != 0 && !mFModError)
    {
        mFModError = true;
        mFModThread = OSGetCurrentThread();
        mFModPriority = OSGetThreadPriority(mFModThread);
        OSSetThreadPriority(mFModThread, OS_PRIORITY_MAX);
#ifdef X_DEBUG
        OSReport("iTRCDisk: Thread (0x%X)->Reducing priority of FMod to %d. (Greater number is lower priority)\n",
                 ThreadId(mFModThread), OS_PRIORITY_MAX);
#endif
    }
}

// Normally only raises the flag for the next TRCCheck. If this happens inside a check on the same
// thread, the owner test there makes the nested call return at once.
void iTRCDisk::FMODUpdateDiskError(s32)
{
    mFModError = true;
    if (mInFModLockingCode)
    {
#ifdef X_DEBUG
        OSReport("iTRCDisk: Main Thread (0x%X) with priority %d is in FMod locking code\n", ThreadId(mMainThread),
                 mMainPriority);
#endif
        TRCCheck("iTRCDisk::FMODUpdateDiskError", __LINE__);
    }
}

// Passing null removes the callback, so a reset press during a check does not call the movie hook.
void iTRCDisk::EnableMovieResetCallBack(bool enable)
{
    OSSetResetCallback(enable ? mMovieResetCallBack : nullptr);
}

// Clears only the flags and the owner, which also releases a thread waiting in TRCCheck. The hooks
// and the message keep their values.
void iTRCDisk::Shutdown()
{
    OSReport("iTRCDisk: Attempting to Shutdown....\n");
    mInCriticalSection = false;
    mFModError = false;
    mDiskErrorInHigherPriorityThread = false;
    s_owner = nullptr;
    OSReport("iTRCDisk: Shutdown complete!\n");
}
