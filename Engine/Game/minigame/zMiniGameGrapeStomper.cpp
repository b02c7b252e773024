/*
 * Drives a timed scoring contest from scene setup to the final image and the events sent to the
 * dispatcher. SceneSetup binds players, text boxes, image and sounds by name and sets ready only
 * when the required ones are found; without it Update does nothing. Play then passes through
 * instruction pause, three-step countdown, timed play, score count-up and end display, each stage
 * handing over by SwitchGameState when its own timer runs out. Players keep their own scores,
 * which are copied into the result screen once, when play ends. The result screen raises the
 * displayed numbers to those scores and reports through IsDone, which lets the game pick the
 * winner.
 */
#include "zMiniGameGrapeStomper.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath.h"
#include "xRand.h"
#include "xScene.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameGrapeStomperPlayer.h"
#include "zScene.h"
#include "zTextBox.h"
#include "zUIImage.h"

#include <cstdio>

namespace
{
// The head's dispatcher id, the time limit, the control type and the
// spitter group, then the links.
const xPKRSchemaStep s_gameSchema[] = {xPKRS_U32(4), xPKRS_Links(), xPKRS_End()};

const char* const READY_TEX_IDS[3] = {"HUD_ready_mg", "HUD_steady_mg", "HUD_go_mg"};
const char* const PREP_SOUNDS[3] = {"READY_SGRP", "STEADY_SGRP", "GO_SGRP"};
const char* const SPLAT_TEXTURES[2][3] = {{"dirt_splat_mg", "dirt_splat_B_mg", "dirt_splat_C_mg"},
                                          {"soap_splat_mg", "soap_splat_B_mg", "soap_splat_C_mg"}};
// Three rows of seven floats, handed to the curve as three knots with six values each. The leading
// numbers rise 0, 0.5, 1 while the other six stay at 1, so the curve changes nothing along its
// length.
const f32 k_DECAL_CURVE[3 * 7] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f,
                                  1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// Every splat context carries this one owner id, so a single remove call clears the splats of both
// players.
u32 DecalOwner()
{
    return xStrHash("zMiniGameGrapeStomper");
}

// The type is checked before the cast, so a scene object of another type under the same name gives
// null, just as a missing one does.
ztextbox* FindText(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeTextBox ? static_cast<ztextbox*>(b) : nullptr;
}

void Show(xBase* b, bool visible)
{
    if (b != nullptr)
    {
        zEntEvent(b, visible ? eEventVisible : eEventInvisible);
    }
}

void Play(iSndGroupHandle g)
{
    if (g != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(g, 0, nullptr);
    }
}

// A null texture name sets texture id 0 instead of being hashed.
void SetImage(zUIImage* image, const char* texture, bool visible)
{
    if (image != nullptr)
    {
        image->SetTexture(texture != nullptr ? xStrHash(texture) : 0, false);
        Show(image, visible);
    }
}
} // namespace

// Gives null while no game is current or the current one is of another type, so callers have to
// test the result.
zMiniGameGrapeStomper* zMiniGameGrapeStomperGet()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    return g != nullptr && g->gameType == MG_GAMETYPE_GRAPESTOMPER ? static_cast<zMiniGameGrapeStomper*>(g) : nullptr;
}

// ---- the result screen ----

void ResultScreen::Init(zMiniGameAssetGrapeStomper* a)
{
    // Cleared before the lookups so that the early return below leaves an empty list, which Splat
    // accepts.
    spitterCount = 0;
    spitters = nullptr;
    xBase* b = a != nullptr && a->spitterGroupID != 0 ? zSceneFindObject(a->spitterGroupID) : nullptr;
    xGroup* g = b != nullptr && b->baseType == eBaseTypeGroup ? static_cast<xGroup*>(b) : nullptr;
    if (g == nullptr)
    {
        xFAIL("Unable to find group.");
        return;
    }
    const u32 n = xGroupGetCount(g);
    if (n > 0)
    {
        // Sized for the whole group, though only entities that have a frame are stored. They are
        // packed from the front, so spitterCount, not the group's count, is the valid length.
        spitters = static_cast<xEnt**>(xMemAlloc(gActiveHeap, n * (u32)sizeof(xEnt*), 16, eMemMgrTag_MiniGame, 0,
                                                 __FILE_NAME__, __func__, __LINE__));
    }
    for (u32 k = 0; spitters != nullptr && k < n; k++)
    {
        xBase* m = zSceneFindObject(xGroupGetItem(g, k));
        if (m != nullptr && (m->baseFlags & k_XBASE_IS_ENTITY) && xEntGetFrame(static_cast<xEnt*>(m)) != nullptr)
        {
            spitters[spitterCount++] = static_cast<xEnt*>(m);
        }
    }
    if (spitterCount == 0)
    {
        xFAIL("Grape stomper: the spitter group has no entity; no splats will fly");
    }
    splatSound = xSndMgrGetSoundGroup(xStrHash("SQUISH_SGRP"));
}

void ResultScreen::SetPlayerCount(s32 count)
{
    xASSERTMSG(count >= 0 && count < 4, "Invalid player count");
    // The assertion reports a bad count; the clamp then keeps it within 0 to 3, because the count
    // bounds the loops over the four-element arrays.
    playerCount = count < 0 ? 0 : (count > 3 ? 3 : count);
}

// Uses playerCount, so SetPlayerCount has to come first; otherwise no splat contexts are filled
// for newly added players.
void ResultScreen::SceneSetup()
{
    scoresText[0] = FindText("P1 STATS");
    scoresText[1] = FindText("P2 STATS");
    scoresText[2] = scoresText[3] = nullptr;
    decalResponseCurve.reset(6, k_DECAL_CURVE, 3);
    for (s32 i = 0; i < playerCount && i < 4; i++)
    {
        for (s32 j = 0; j < 3; j++)
        {
            xDecal::emit_context& c = decalContext[i][j];
            c = xDecal::emit_context{};
            c.owner = DecalOwner();
            c.flags = 0x18;
            c.blend_mode = 0;
            c.curve = &decalResponseCurve;
            c.uv[0] = {0.0f, 0.0f};
            c.uv[1] = {1.0f, 1.0f};
            u32 size = 0;
            // The texture name table has rows for two players only; a higher index gets no
            // texture, and Splat then emits no decal.
            c.texture = i < 2 ? static_cast<RwTexture*>(
                                    xSTFindAssetOfType(xStrHash(SPLAT_TEXTURES[i][j]), xFourCC("RWTX"), &size))
                              : nullptr;
            c.life = 100.0f;
            c.max_dist = 20.0f;
            // One random number sets both sides, which keeps the decal square. It is drawn at
            // setup, so repeated splats from the same context share one size.
            const f32 s = 0.5f + 0.5f * xurand();
            c.size = {s, s};
        }
    }
}

void ResultScreen::SetScore(s32 index, s32 score)
{
    xASSERTMSG(index >= 0 && index < 4, "Invalid index");
    if (index < 0 || index >= 4)
    {
        return;
    }
    // A negative score becomes 0, because the count-up starts at 0 and only climbs.
    scores[index] = score < 0 ? 0 : score;
    dispScores[index] = 0;
}

void ResultScreen::Prepare()
{
    for (s32 i = 0; i < playerCount; i++)
    {
        Show(scoresText[i], true);
        increment[i] = 0.0f;
    }
    // Update takes a positive endTimer to mean that counting is over, so both it and done must be
    // cleared before a new count-up.
    endTimer = 0.0f;
    done = 0;
    splatsPainted = 0;
}

void ResultScreen::Splat(s32 player)
{
    // Played ahead of the spitter check, so a point can be heard even when no splat can fly.
    Play(splatSound);
    // No spitter, no splat: the count-up goes on without them.
    if (spitters == nullptr || spitterCount <= 0 || player < 0 || player >= 4)
    {
        return;
    }
    xEnt* sp = spitters[xrand_RandomRange(0, spitterCount - 1)];
    const xMat4x3* f = xEntGetFrame(sp);
    if (f == nullptr)
    {
        return;
    }
    xMat4x3 m{};
    // The decal matrix looks against the spitter's own facing direction and takes the spitter's
    // position. It is built in a local copy, so the spitter's frame stays untouched.
    const xVec3 back = {-f->at.x, -f->at.y, -f->at.z};
    xMat3x3LookVec(&m, &back);
    m.pos = f->pos;
    const xDecal::emit_context& c = decalContext[player][xrand_RandomRange(0, 2)];
    if (c.texture != nullptr)
    {
        xDecal::emit(c, m, 0x42);
    }
    splatsPainted++;
}

void ResultScreen::Update(f32 dt)
{
    // Once the counting has finished, only this closing delay runs. When it expires, the splats
    // are removed and done is raised, which the game polls through IsDone.
    if (endTimer > 0.0f)
    {
        endTimer -= dt;
        if (endTimer <= 0.0f)
        {
            done = 1;
            xDecal::remove(DecalOwner());
        }
        return;
    }
    bool all = true;
    for (s32 i = 0; i < playerCount; i++)
    {
        const s32 S = scores[i];
        s32& D = dispScores[i];
        const f32 h = (f32)S / 2.0f;
        // Counting is slow at both ends and fast in the middle, between 1 and 10 points per
        // second. With S = 100, D = 0 gives 1, D = 5 gives 2.5, D = 10 to 90 gives 10, and D = 95
        // gives 2.5 again. The lower bound matters: at D = 0 the raw speed is 0 and the count
        // would never start.
        f32 r = (f32)D < h ? (f32)D * (f32)D : (f32)(S - D) * (f32)(S - D);
        r = 0.1f * r;
        r = r < 1.0f ? 1.0f : (r > 10.0f ? 10.0f : r);
        increment[i] += r * dt;
        s32 n = (s32)increment[i];
        // The fraction is carried to the next frame. At 10 points per second and a step of 0.05
        // seconds, each frame adds about 0.5, so a point appears roughly every second frame
        // instead of being lost to truncation.
        increment[i] -= (f32)n;
        // A long frame cannot push the display past the real score. The clamped n is also the
        // number of splats, so each displayed point gets one Splat call.
        n = n > S - D ? S - D : n;
        D += n;
        for (s32 k = 0; k < n; k++)
        {
            Splat(i);
        }
        if (scoresText[i] != nullptr)
        {
            snprintf(textBuffer[i], sizeof(textBuffer[i]), "Player %d\nScore: %d", (int)(i + 1), (int)D);
            scoresText[i]->set_text(textBuffer[i]);
        }
        // The closing delay waits for the slowest player. A score of 0 counts as finished at once.
        all = all && D >= S;
    }
    if (all)
    {
        endTimer = 2.0f;
    }
}

// ---- the game ----

void zMiniGameGrapeStomper::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameGrapeStomper, zMiniGameAssetGrapeStomper>(record, asset, assetSize);
    auto* game = static_cast<zMiniGameGrapeStomper*>(record);
    // The asset-taking constructor sets this game type; a record with any other value gets no
    // further setup here.
    if (game->gameType != MG_GAMETYPE_GRAPESTOMPER)
    {
        return;
    }
    game->rScreen = &game->ownScreen;
    game->rScreen->Init(game->GetAsset());
    // Reset leaves this timer alone, so the instruction pause is set once per Init and not again
    // on a replay.
    game->instructPauseTimer = 5.2f;
}

void zMiniGameGrapeStomper::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    Init(static_cast<void*>(static_cast<zMiniGameGrapeStomper*>(&b)), &asset, (u32)assetSize);
}

zMiniGameGrapeStomper::zMiniGameGrapeStomper(zMiniGameAssetGrapeStomper* a) : zMiniGameBase(&a->base)
{
    gameType = MG_GAMETYPE_GRAPESTOMPER;
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetGrapeStomper));
    rScreen = &ownScreen;
}

// An empty player slot scores 0, so callers need no check of their own.
s32 zMiniGameGrapeStomper::Score(s32 i) const
{
    zMiniGameGrapeStomperPlayer* p = Player(i);
    return p != nullptr ? p->GetScore() : 0;
}

void zMiniGameGrapeStomper::Send(u32 event)
{
    // Only the first eight events are stored, while eventCount goes on counting and may exceed the
    // array size. Events are logged even when there is no dispatcher to receive them.
    if (eventCount < 8)
    {
        lastEvents[eventCount] = event;
    }
    eventCount++;
    if (dispatcher != nullptr)
    {
        zEntEvent(this, 0, dispatcher, event, nullptr, nullptr, 0, FE_NO);
    }
}

void zMiniGameGrapeStomper::SceneSetup()
{
    // Lowered first, so that a failed setup after an earlier good one leaves the game switched
    // off.
    ready = 0;
    zMiniGameBase::SceneSetup();
    bool ok = true;
    const s32 n = globals.players.size();
    // The count is limited by the players in the scene and then by two. A wish for four with three
    // present therefore ends as two.
    playerCount = playerCount > n ? n : playerCount;
    playerCount = playerCount > 2 ? 2 : playerCount;
    if (playerCount < 1)
    {
        xFAIL("Grape stomper: the scene has no players");
        ok = false;
    }
    for (s32 i = 0; i < playerCount; i++)
    {
        zPlayer* p = globals.players[i];
        // The brain id is what justifies the cast below, so it must be tested before the pointer
        // is stored as a grape stomper player.
        if (p == nullptr || p->brain_id != eBrainType_Player_MG4_GrapeStomper)
        {
            xFAIL("Grape stomper: player %d is not a grape stomper player", (int)(i + 1));
            ok = false;
            continue;
        }
        players[i] = static_cast<zMiniGameGrapeStomperPlayer*>(p);
    }
    // Has to precede the result screen's SceneSetup further down, which loops over this count.
    rScreen->SetPlayerCount(playerCount);
    dispatcher = GetAsset()->base.dispatcherID != 0 ? zSceneFindObject(GetAsset()->base.dispatcherID) : nullptr;
    for (s32 i = 0; i < 3; i++)
    {
        prepScreenSounds[i] = xSndMgrGetSoundGroup(xStrHash(PREP_SOUNDS[i]));
    }
    resultSound = xSndMgrGetSoundGroup(xStrHash("SUCCESS_SGRP"));
    statsText[0] = FindText("P1 STATS");
    statsText[1] = FindText("P2 STATS");
    statsText[2] = statsText[3] = nullptr;
    timerText = FindText("TIMER TEXT");
    xBase* r = zSceneFindObject(xStrHash("RESULT IMAGE"));
    resultImage = r != nullptr && r->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(r) : nullptr;
    for (s32 i = 0; i < playerCount; i++)
    {
        if (statsText[i] == nullptr)
        {
            xFAIL("Grape stomper: no text box P%d STATS", (int)(i + 1));
            ok = false;
        }
    }
    if (timerText == nullptr || resultImage == nullptr)
    {
        xFAIL("Grape stomper: no text box TIMER TEXT or image RESULT IMAGE");
        ok = false;
    }
    // Reported without clearing ok: the game still runs, but players get no input checker for such
    // a type and cannot score.
    if (GetAsset()->controlType > 2)
    {
        xFAIL("Grape stomper: control type %u is not 0, 1 or 2", (unsigned)GetAsset()->controlType);
    }
    if (!ok)
    {
        xFAIL("Grape stomper: required objects are missing; the game stays inert");
        // Dropping the players makes Player return null and Score return 0, so nothing reaches a
        // half-bound set.
        for (zMiniGameGrapeStomperPlayer*& p : players)
        {
            p = nullptr;
        }
        return;
    }
    ready = 1;
    resultTexture = "HUD_lose";
    SetImage(resultImage, resultTexture, false);
    rScreen->SceneSetup();
    Reset();
}

void zMiniGameGrapeStomper::Reset()
{
    zMiniGameBase::Reset();
    const f32 limit = GetAsset() != nullptr ? GetAsset()->timeLimit : 0.0f;
    // A damaged time limit (not a number, negative, huge) plays as 0 or
    // the longest limit.
    const f32 capped = limit > 0.0f ? (limit > 100000.0f ? 100000.0f : limit) : 0.0f;
    timer = capped;
    winner = -1;
    prepStageTimer = 0.0f;
    prepStageTexIdx = 0;
    gameEndTimer = 0.0f;
    resultScreenDelayTimer = 0.0f;
    // The goal uses whole seconds: a limit of 30.5 gives 5 * 30 = 150. The cap on the limit keeps
    // the product at 500000 or less, well inside s32.
    highscore = 5 * (s32)capped;
    Show(timerText, true);
    for (s32 i = 0; i < playerCount; i++)
    {
        if (zMiniGameGrapeStomperPlayer* p = Player(i))
        {
            p->Reset();
        }
    }
    // Comes last because the text shows timer and highscore, both set above.
    SetTimerText();
}

void zMiniGameGrapeStomper::Update(f32 dt)
{
    if (ready)
    {
        zMiniGameBase::Update(dt);
    }
}

void zMiniGameGrapeStomper::SetTimerText()
{
    if (playerCount == 1)
    {
        snprintf(timerBuffer, sizeof(timerBuffer), "Goal: %d\nTime left %.1f", (int)highscore, (double)timer);
    }
    else
    {
        snprintf(timerBuffer, sizeof(timerBuffer), "Time left %.1f", (double)timer);
    }
    if (timerText != nullptr)
    {
        timerText->set_text(timerBuffer);
    }
}

void zMiniGameGrapeStomper::GameStartUpdate(f32 dt)
{
    if (instructPauseTimer > 0.0f)
    {
        instructPauseTimer -= dt;
        return;
    }
    prepStageTimer = 1.5f;
    prepStageTexIdx = 0;
    SetImage(resultImage, READY_TEX_IDS[0], true);
    Play(prepScreenSounds[0]);
    SwitchGameState(GAMESTATE_STAGE_START);
}

void zMiniGameGrapeStomper::StageStartUpdate(f32 dt)
{
    prepStageTimer -= dt;
    if (prepStageTimer <= 0.0f)
    {
        // The first image and sound were started by GameStartUpdate, so this moves on to index 1
        // after 1.5 seconds and to index 2 after 3. Play begins together with the third image, and
        // the timer just restarted is left for GamePlayUpdate to hide that image.
        prepStageTexIdx = prepStageTexIdx < 2 ? prepStageTexIdx + 1 : 2;
        SetImage(resultImage, READY_TEX_IDS[prepStageTexIdx], true);
        Play(prepScreenSounds[prepStageTexIdx]);
        prepStageTimer = 1.5f;
        if (prepStageTexIdx == 2)
        {
            SwitchGameState(GAMESTATE_GAME_PLAY);
        }
    }
}

void zMiniGameGrapeStomper::GamePlayUpdate(f32 dt)
{
    // Still running from the countdown: the last countdown image stays up for the first 1.5
    // seconds of play while the game clock already runs.
    if (prepStageTimer > 0.0f)
    {
        prepStageTimer -= dt;
        if (prepStageTimer <= 0.0f)
        {
            Show(resultImage, false);
        }
    }
    // Tested ahead of the clock, so once time is up the clock stops falling and cannot restart
    // this delay. Scores are frozen meanwhile, because ShouldUpdatePlayer needs timer above 0.
    if (resultScreenDelayTimer > 0.0f)
    {
        resultScreenDelayTimer -= dt;
        if (resultScreenDelayTimer <= 0.0f)
        {
            Send(eEventMiniGameStageFinish);
            Show(timerText, false);
            SwitchGameState(GAMESTATE_STAGE_END);
            // The scores are copied here; the result screen never reads the players itself.
            for (s32 i = 0; i < playerCount; i++)
            {
                rScreen->SetScore(i, Score(i));
            }
            rScreen->Prepare();
        }
        return;
    }
    timer -= dt;
    if (timer <= 0.0f)
    {
        resultScreenDelayTimer = 2.0f;
        return;
    }
    for (s32 i = 0; i < playerCount; i++)
    {
        if (statsText[i] != nullptr)
        {
            snprintf(statsBuffer[i], sizeof(statsBuffer[i]), "Player %d\nScore: %d", (int)(i + 1), (int)Score(i));
            statsText[i]->set_text(statsBuffer[i]);
        }
    }
    SetTimerText();
}

void zMiniGameGrapeStomper::StageEndUpdate(f32 dt)
{
    rScreen->Update(dt);
    if (!rScreen->IsDone())
    {
        return;
    }
    // Sent whatever the outcome, a tie or a missed goal included. The winner events below tell the
    // results apart, and neither is sent when winner is -1.
    Send(eEventMiniGameWin);
    SwitchGameState(GAMESTATE_GAME_END);
    gameDone = 1;
    // The winner has to be settled before the display call, which chooses image and animations
    // from it.
    CheckWinLoseConditions();
    SetWinLoseDisplay();
    if (winner == 0)
    {
        Send(eEventMiniGameWinnerP1);
    }
    else if (winner == 1)
    {
        Send(eEventMiniGameWinnerP2);
    }
    Play(resultSound);
    gameEndTimer = 3.0f;
}

void zMiniGameGrapeStomper::GameEndUpdate(f32 dt)
{
    // After the closing image has timed out the timer stays at or below 0, so the end event goes
    // out once.
    if (gameEndTimer <= 0.0f)
    {
        return;
    }
    gameEndTimer -= dt;
    if (gameEndTimer <= 0.0f)
    {
        Show(resultImage, false);
        Send(eEventMiniGameEnd);
    }
}

// Leaves winner at a player index, or at -1 for a tie or a missed goal. A lone player wins by
// reaching the goal exactly. With two players, 12 against 9 gives 0, 9 against 12 gives 1, and 12
// against 12 gives -1.
void zMiniGameGrapeStomper::CheckWinLoseConditions()
{
    winner = -1;
    if (playerCount == 1)
    {
        if (Score(0) >= highscore)
        {
            winner = 0;
        }
        return;
    }
    winner = 0;
    for (s32 i = 1; i < playerCount; i++)
    {
        if (Score(i) > Score(winner))
        {
            winner = i;
        }
        else if (Score(i) == Score(winner))
        {
            winner = -1;
            return;
        }
    }
}

void zMiniGameGrapeStomper::SetWinLoseDisplay()
{
    for (s32 i = 0; i < playerCount; i++)
    {
        Show(statsText[i], false);
    }
    Show(timerText, false);
    if (winner >= 0)
    {
        resultTexture = playerCount == 1 ? "HUD_win" : (winner == 0 ? "HUD_win_02" : "HUD_win_01");
    }
    else
    {
        resultTexture = playerCount == 1 ? "HUD_lose" : "HUD_tie";
    }
    SetImage(resultImage, resultTexture, true);
    // Without a winner no animation is started, so the players keep the one they have.
    if (winner >= 0)
    {
        for (s32 i = 0; i < playerCount; i++)
        {
            if (zMiniGameGrapeStomperPlayer* p = Player(i))
            {
                p->PlayState(i == winner ? "Win01" : "Lose01");
            }
        }
    }
}

void zMiniGameGrapeStomperRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetGrapeStomper::type_name()), s_gameSchema);
}
