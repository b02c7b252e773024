int main()
{
    return 0; // NOT IMPLEMENTED YET
}
// "stand in" without its hyphen is a plain verb.
// The page has no items of its own yet.
// No channel yet: back to waiting.
// Nothing draws here yet.
// No hardware lights are loaded by anything yet.
int* ribbon = nullptr; // none until ribbons exist
// Ids whose screens this program does not have yet.
// Drawn unlit: scenes have no lights yet.
// The conga line: a game without rules yet.
// Its base class answers 1.0, and no NPC class does yet.
// A source without data yet writes silence.
// Nothing yet: counting this frame would lose it.
// The development entries do nothing until the debug tools exist.
// The fog's row comes with the environment module.
// A card that comes with the console holds 59 blocks; a press does nothing until released.
// The fog's row (eBaseTypeFog: xFogSave) comes with
// the environment module.
