#ifndef ZMINIGAMEPLAYER_H
#define ZMINIGAMEPLAYER_H

// The common base of the arcade games' players: a player with a timed
// pickup slot, a computer-controlled flag and the controller assignment of
// several human players on one console. Players beyond the user-set count
// are computer-controlled; human players beyond the first take free
// controller ports, which go back to merely inserted when the scene ends.

#include "zPlayer.h"

class zMiniGamePlayer : public zPlayer
{
public:
    zMiniGamePlayer() = default;

    void Init(xEntAsset* asset) override;
    void SceneSetup() override { zPlayer::SceneSetup(); }
    void SceneExit(zScene* scene) override;
    void BeginUpdate(f32 dt) override { zPlayer::BeginUpdate(dt); }
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override { zPlayer::EndUpdate(dt); }
    void Reset() override;
    void SetupTweaks() override {}

    // The games' action button (the jump button) went down or up this
    // frame.
    virtual bool IsActionButtonPressed() { return playerInput.pressed.jump != 0; }
    virtual bool IsActionButtonReleased() { return playerInput.released.jump != 0; }
    // Each game's player applies its own pickups.
    virtual void ApplyPickup(s32, f32) {}
    virtual s32 GetActivePickup() { return activePickupType; }

    bool IsAI() const { return isAI != 0; }

    // The controller part of Init: computer control by index, else a pad
    // (the one the player holds, a free one, or one more port made
    // active); no pad leaves the player computer-controlled.
    void AssignController();
    // The scene-exit part: a port this player made active, other than the
    // first human player's, goes back to inserted.
    void ReleaseController();

protected:
    // The games' players' frame start: nothing for a frame of no time;
    // the controller read (cleared while control is off; not read at all
    // when `readInput` is false, for a computer player), the update times,
    // the last matrix, then the entity's own start.
    void BeginMiniGameUpdate(f32 dt, bool readInput = true);
    // Turns the player towards the stick's direction on screen
    // (StickDirection), at most `turnSpeed` radians a second; a stick within
    // `deadZone` on both axes, or no frame, turns nothing.
    void SteerToStick(f32 x, f32 y, f32 deadZone, f32 turnSpeed, f32 dt);
    // The stick's direction on screen as a unit vector in the ground plane
    // (the primary camera's right and up, flattened); false for a stick
    // within `deadZone` on both axes or a direction that flattens to
    // nothing.
    static bool StickDirection(f32 x, f32 y, f32 deadZone, xVec3& d);

public:
    s32 activePickupType = -1;
    f32 activePickupTimer = 0.0f;
    u8 isAI = 0;

    // The controller port of the first human player, -1 before one is
    // known.
    static s32 firstPlayerPort;
};

#endif
