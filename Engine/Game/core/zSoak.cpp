/*
 * Gives the three stress testers empty bodies, so calls do nothing.
 */
#include "zSoak.h"

void DoTheMenuMasher()
{
}

void DoTheAudioAnnihilator(f32)
{
}

void SpamTheFaceButtons()
{
}
