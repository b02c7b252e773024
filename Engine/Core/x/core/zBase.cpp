/*
 * Turns a base type number into a readable name through one constant table. The table is
 * positional: the number is the index, so the order of the names has to match the en_ZBASETYPE
 * values, and a name placed out of order still compiles but mislabels types. The table is local to
 * this source, so zBaseTypeName is the way to reach it. Numbers outside the table and slots
 * holding null share one path: a single report in debug builds, then a fixed placeholder. Callers
 * therefore get a printable string for every int.
 */
#include "zBase.h"

#include "xDebug.h"

// One slot per base type and one closing empty slot.
static const char* const g_strz_basetypes[eBaseTypeCount + 1] = {
    "Unknown",                  // 0
    "Trigger",                  // 1
    "Villain",                  // 2
    "Player",                   // 3
    "Pickup",                   // 4
    "Env",                      // 5
    "Platform",                 // 6
    "Camera",                   // 7
    "Door",                     // 8
    "SavePoint",                // 9
    "Item",                     // 10
    "Static",                   // 11
    "Dynamic",                  // 12
    "MovePoint",                // 13
    "Timer",                    // 14
    "Bubble",                   // 15
    "Portal",                   // 16
    "Group",                    // 17
    "Pendulum",                 // 18
    "SFX",                      // 19
    "FFX",                      // 20
    "VFX",                      // 21
    "Counter",                  // 22
    "Hangable",                 // 23
    "Button",                   // 24
    "Projectile",               // 25
    "Surface",                  // 26
    "DestructObj",              // 27
    "Gust",                     // 28
    "Volume",                   // 29
    "Dispatcher",               // 30
    "Cond",                     // 31
    "UI",                       // 32
    "UIFont",                   // 33
    "ProjectileType",           // 34
    "LobMaster",                // 35
    "Fog",                      // 36
    "Light",                    // 37
    "ParticleEmitter",          // 38
    "ParticleSystem",           // 39
    "CutsceneMgr",              // 40
    "EGenerator",               // 41
    "Script",                   // 42
    "NPC",                      // 43
    "Hud",                      // 44
    "NPCProps",                 // 45
    "ParticleEmitterProps",     // 46
    "Boulder",                  // 47
    "DreftoBubble",             // 48
    "TeleportBox",              // 49
    "BusStop",                  // 50
    "TextBox",                  // 51
    "TalkBox",                  // 52
    "TaskBox",                  // 53
    "BoulderGenerator",         // 54
    "NPCSettings",              // 55
    "DiscoFloor",               // 56
    "Taxi",                     // 57
    "HudModel",                 // 58
    "HudFontMeter",             // 59
    "HudUnitMeter",             // 60
    "BungeeHook",               // 61
    "CameraFly",                // 62
    "TrackPhysics",             // 63
    "ZipLine",                  // 64
    "Arena",                    // 65
    "Duplicator",               // 66
    "LaserBeam",                // 67
    "Turret",                   // 68
    "Camera Tweak",             // 69
    "Slide Properties",         // 70
    "HudText",                  // 71
    "Reference",                // 72
    "Spline",                   // 73
    "SoundGroup",               // 74
    "SoundFX",                  // 75
    "Kaboom_UNUSED",            // 76
    "Destructible Asset",       // 77
    "FlameEmitter",             // 78
    "Grapple",                  // 79
    "UIText",                   // 80
    "UIImage",                  // 81
    "UIObject",                 // 82
    "UIMotion",                 // 83
    "SceneSettingsAsset",       // 84
    "Train Car",                // 85
    "Train Path Junction",      // 86
    "UIBox",                    // 87
    "NPCFormation",             // 88
    "ProjBomb",                 // 89
    "UIUserString",             // 90
    "RumbleEffect",             // 91
    "RumbleSphericalEmitter",   // 92
    "RumbleBoxEmitter",         // 93
    "UIImageWindow",            // 94
    "SplinePath",               // 95
    "Office Mini Game",         // 96
    "UI List",                  // 97
    "HangableObj",              // 98
    "Car",                      // 99
    "Wheel",                    // 100
    "Lightning",                // 101
    "Lens Flare Source",        // 102
    "Lens Flare Element",       // 103
    "StaticCameraAsset",        // 104
    "Smoke Emitter",            // 105
    "Vent Type",                // 106
    "Vent",                     // 107
    "Waterhose",                // 108
    "RaceTimer",                // 109
    "ScreenFade",               // 110
    "BulletMarkAsset",          // 111
    "BulletTimeAsset",          // 112
    "RingControl",              // 113
    "Ring",                     // 114
    "FennCameraSpline",         // 115
    "WaterBody",                // 116
    "Progress Script",          // 117
    "Turn",                     // 118
    "Launch",                   // 119
    "Spotlight",                // 120
    "QvPickup",                 // 121
    "NPC Group",                // 122
    "UI Controller",            // 123
    "Particle Generator",       // 124
    "JSP Extra Data",           // 125
    "Lift",                     // 126
    "Uber Laser",               // 127
    "NPC Additional Object",    // 128
    "Camera RBand",             // 129
    "Flamethrower",             // 130
    "Rubble Generator",         // 131
    "Icon Effect",              // 132
    "Vexamatic",                // 133
    "Function Generator",       // 134
    "Grass",                    // 135
    "NPCShield",                // 136
    "CamPreset",                // 137
    "Spark Emitter",            // 138
    "Timed Splash",             // 139
    "Rubble Chunk",             // 140
    "Camera Curve",             // 141
    "Light Effect Flicker",     // 142
    "Light Effect Strobe",      // 143
    "Camera Transition Time",   // 144
    "Camera Transition Path",   // 145
    "NPC Custom Audio Visual",  // 146
    "Texture Header",           // 147
    "Ice Bridge",               // 148
    "NPC Cover Point",          // 149
    "Switch Lever",             // 150
    "Switch Object",            // 151
    "Binary POI Camera",        // 152
    "Screen Warp",              // 153
    "NavigationMesh",           // 154
    "Conversation",             // 155
    "Freezable Object",         // 156
    "Frozen Projectile",        // 157
    "Interest Pointer",         // 158
    "Checkpoint",               // 159
    "Tightrope",                // 160
    "Pole Swing",               // 161
    "Springboard",              // 162
    "Carryable Object",         // 163
    "Climbable Rope",           // 164
    "Collidable object",        // 165
    "Heist Lookout Point",      // 166
    "Heist Movement Path",      // 167
    "Gang Member Interface",    // 168
    "Pushable Object",          // 169
    "NPC Detector Interface",   // 170
    "Distraction Point",        // 171
    "MiniGame Type 1",          // 172
    "MiniGame Defend the Base", // 173
    "Detector View Blocker",    // 174
    "Task",                     // 175
    "Mission",                  // 176
    "Player Location Platform", // 177
    "MiniGame Mib on Ball",     // 178
    "MiniGame Rizidarizi",      // 179
    "MiniGame Grape Stomper",   // 180
    "MiniGame Conga Line",      // 181
    "NPC Manager",              // 182
    "NPC Entity Component",     // 183
    "HUD Compass System",       // 184
    "HUD Compass Object",       // 185
    "Analog Deflection",        // 186
    "Analog Direction",         // 187
    "Twiddler",                 // 188
    "Pour Widget",              // 189
    "Button Masher Widget",     // 190
    "NPC Walls",                // 191
    "Raft Track",               // 192
    "NPC Gate",                 // 193
    "Pour Stream",              // 194
    "Shockwave",                // 195
    "Screen Decal",             // 196
    nullptr,                    // eBaseTypeCount
};

// Takes an int, so the u8 baseType of an object head widens unchanged: 255 stays 255 and is
// stopped by the upper bound, it does not turn into -1. Three cases show the path: 43 gives "NPC";
// 197, the closing slot, reads null and ends as the placeholder; -1 does not touch the table and
// ends the same way. The result points to a string literal, so it lasts for the whole run and must
// be neither changed nor freed by the caller.
const char* zBaseTypeName(int baseTypeIndex)
{
    // Null means that no name was found. An index out of range leaves it so, which lets the one
    // test further down serve both that case and an empty slot.
    const char* name = nullptr;
    // The upper bound is inclusive because the array has eBaseTypeCount + 1 slots, so index
    // eBaseTypeCount is a legal read that yields null. The lower bound is needed because the index
    // is signed. If the enum grows by two types and no names are added, the array grows with it
    // and the unfilled slots at its end are null, so those types come out as unnamed.
    if (baseTypeIndex >= 0 && baseTypeIndex <= eBaseTypeCount)
    {
        name = g_strz_basetypes[baseTypeIndex];
    }
    // Tests the name and not the index, so a gap inside the table would be caught just like a
    // number beyond its end.
    if (!name)
    {
#ifdef X_DEBUG
        // Reported once, the first time an empty slot is asked for.
        static bool reported = false;
        // The flag is one for the whole function, not one per index: once 197 has been reported, a
        // later 300 or -1 gets the placeholder silently. A quiet log after the first report does
        // not mean that later lookups succeeded.
        if (!reported)
        {
            // Set before the report goes out, so that a call coming back here from the reporting
            // code would not report a second time.
            reported = true;
            // The expression in the message is fixed text. The log shows the file, line and
            // function of this check but not the index that failed, which has to be looked up in
            // the caller.
            DBprintf(DBML_VALID, "%s(%d) : (g_strz_basetypes[baseTypeIndex]) in '%s'\n", __FILE_NAME__, __LINE__,
                     __FUNCTION__);
            // Comes after the print call, so the message is issued before the failure is handled.
            xDebugValidateFailed();
        }
#endif
        // Differs on purpose from the table's first entry: "Unknown" without brackets is the
        // proper name of type 0, while the bracketed form marks a number that has no name. Without
        // X_DEBUG this string is the only sign of a bad index.
        return "<unknown>";
    }
    return name;
}
