#ifndef ZSOAK_H
#define ZSOAK_H

// The development stress testers, which run the game unattended for hours:
// - the soak walk forces portal switches through the scene list
//   `soaklevels` at short random intervals;
// - the super soaker also plays with random controller input, random script
//   runs and speed changes;
// - the menu masher hammers the controllers with weighted random presses;
// - the audio annihilator plays random sounds around the first player.
// The switches (`gSoak`, `enableSuperSoaker`, `enableMenuMasher`,
// `enableAudioAnnihilator`) live with the game module and are set from the
// configuration file. Input reaches the game through the engine pad records
// (`mPad`), the same records the controllers fill, so the injected presses
// look like a player's to everything downstream. The release build keeps
// the entry points but they do nothing.

#include "xPad.h"
#include "xTypes.h"

// Seconds to the next forced scene switch; after each switch the next
// comes after SOAK_DELAY + SOAK_DELAYRAND * [0, 1).
extern f32 soaktime;
extern f32 SOAK_DELAY;
extern f32 SOAK_DELAYRAND;

// Button words added to every active controller each frame (held and
// pressed), and the stick values written into every active controller.
extern u32 superSoakExtraPadOnInput;
extern u32 superSoakExtraPadPressInput;
extern _tagPadAnalog savedAnalog1;
extern _tagPadAnalog savedAnalog2;
extern s32 superSoak_simulatePlayerAction;

// The next scene of the soak walk, its four characters packed with the
// first in the high byte; 0 when the list is empty.
u32 PickNextSoak();
// One step of the super soaker (once per frame of play).
void MoveThePlayerAround();
// The end-of-frame testers; each does nothing unless its switch is on.
void DoTheMenuMasher();
void DoTheAudioAnnihilator(f32 dt);
// While paused (and the menu masher is off): random face-button presses.
void SpamTheFaceButtons();

// Frame step after the controller update: adds the injection words and
// sticks to every active controller while the soak runs with the menu
// masher or the super soaker.
void zSoakInjectInput();
// Start of the mode update: the soak walk's countdown and forced switch,
// then the super soaker, while soaking in the Game mode's Play state with
// no cutscene playing.
void zSoakUpdateMode();

namespace zsoak_internal
{
// The demo overlay's alpha for this game time (advances the pulse).
u8 DemoTextPulse(f32 gameTime);
// Back to the start state of every tester (a fresh run).
void Reset();
// Voices the audio annihilator is keeping track of.
s32 AudioVoiceCount();
} // namespace zsoak_internal

#endif
