#ifndef ZUIMOTION_H
#define ZUIMOTION_H

// UI motions ('UIM '): timed lists of commands that move, scale, rotate,
// fade, brighten, recolour or scroll an element relative to the state it
// had when the motion started. The package bytes are read once into a
// native record in host order (shared by every element that runs the
// motion); its commands follow it back to back.

#include "xBase.h"
#include "xColor.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zUIMotionAsset
{
    xBaseAsset head;
    u8 cmdCount;
    u8 in; // not 0: ends with the "in" signal, else the "out" one
    u8 pad[2];
    u32 cmdSize; // in the native record: the bytes of whole, known commands that follow
    f32 totalTime;
    f32 loopTime;
};
static_assert(std::is_standard_layout_v<zUIMotionAsset> && sizeof(zUIMotionAsset) == 24);
static_assert(offsetof(zUIMotionAsset, cmdCount) == 8 && offsetof(zUIMotionAsset, cmdSize) == 12);
static_assert(offsetof(zUIMotionAsset, totalTime) == 16 && offsetof(zUIMotionAsset, loopTime) == 20);

struct zUIMotionCmdAsset
{
    u32 type;
    f32 startTime;
    f32 endTime;
    f32 accelTime;
    f32 decelTime;
    u8 enabled;
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<zUIMotionCmdAsset> && sizeof(zUIMotionCmdAsset) == 24);

enum zUIMotionCmdType
{
    eUIMotionCmd_Move = 0,
    eUIMotionCmd_Scale = 1,
    eUIMotionCmd_Rotate = 2,
    eUIMotionCmd_Opacity = 3,
    eUIMotionCmd_AbsoluteScale = 4,
    eUIMotionCmd_Brightness = 5,
    eUIMotionCmd_Color = 6,
    eUIMotionCmd_UVScroll = 7,
    eUIMotionCmd_Count = 8
};

struct zUIMotionCmdMove
{
    zUIMotionCmdAsset head;
    f32 distX;
    f32 distY;
};
struct zUIMotionCmdScale
{
    zUIMotionCmdAsset head;
    f32 amountX;
    f32 amountY;
    u8 centerPivot;
    u8 pad2[3];
    f32 centerOffsetX;
    f32 centerOffsetY;
};
struct zUIMotionCmdRotate
{
    zUIMotionCmdAsset head;
    f32 rotation; // degrees
    f32 centerOffsetX;
    f32 centerOffsetY;
};
struct zUIMotionCmdOpacity
{
    zUIMotionCmdAsset head;
    u8 startOpacity;
    u8 endOpacity;
    u8 pad2[2];
};
struct zUIMotionCmdAbsoluteScale
{
    zUIMotionCmdAsset head;
    f32 startX;
    f32 startY;
    f32 endX;
    f32 endY;
    u8 centerPivot;
    u8 textScale;
    u8 pad2[2];
};
struct zUIMotionCmdBrightness
{
    zUIMotionCmdAsset head;
    u8 startBrightness;
    u8 endBrightness;
    u8 pad2[2];
};
struct zUIMotionCmdColor
{
    zUIMotionCmdAsset head;
    u8 startRed, startGreen, startBlue;
    u8 endRed, endGreen, endBlue;
    u8 pad2[2];
};
struct zUIMotionCmdUVScroll
{
    zUIMotionCmdAsset head;
    f32 amountU;
    f32 amountV;
};
static_assert(sizeof(zUIMotionCmdMove) == 32 && sizeof(zUIMotionCmdScale) == 44);
static_assert(sizeof(zUIMotionCmdRotate) == 36 && sizeof(zUIMotionCmdOpacity) == 28);
static_assert(sizeof(zUIMotionCmdAbsoluteScale) == 44 && sizeof(zUIMotionCmdBrightness) == 28);
static_assert(sizeof(zUIMotionCmdColor) == 32 && sizeof(zUIMotionCmdUVScroll) == 32);
static_assert(offsetof(zUIMotionCmdScale, centerPivot) == 32 && offsetof(zUIMotionCmdScale, centerOffsetX) == 36);
static_assert(offsetof(zUIMotionCmdAbsoluteScale, centerPivot) == 40);
static_assert(offsetof(zUIMotionCmdAbsoluteScale, textScale) == 41);
static_assert(offsetof(zUIMotionCmdColor, endBlue) == 29);

// Record size of a command type; 0 for a type outside the table.
u32 zUIMotionCmdSize(u32 type);

// One evaluation of a motion.
struct zUIMotionFrame
{
    f32 offsetX;
    f32 offsetY;
    f32 scaleX;
    f32 scaleY;
    f32 centerScaleX;
    f32 centerScaleY;
    f32 textScaleX;
    f32 textScaleY;
    f32 rotation;
    f32 offsetU;
    f32 offsetV;
    xColor_tag color;
    u8 brightness;
};

// The commands of a native motion record (null when it has none).
const u8* zUIMotionCommands(const zUIMotionAsset* m);

// Read step of 'UIM ' assets: builds the native record from the
// big-endian bytes in the active heap; the walk keeps the commands up to
// the asset's end, a command running past it or an unknown type. Null
// (the asset is not used) when the head itself is short.
void* zUIMotion_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
// The same into caller memory of `cap` bytes (tests, fuzzing): the
// record's size, 0 when refused.
u32 zUIMotionBuild(const void* data, u32 size, void* out, u32 cap);

// Development tweaks of a native motion record's commands, under
// "<path>|Cmd <n>|" (development builds).
void zUIMotionAddTweaks(const char* path, zUIMotionAsset* m);

// Korean colour replacement of every motion of the scene (their native
// records), once per scene set-up.
void zUIMotionPrepareKorean();
// The same on one record.
void zUIMotionPatchKorean(zUIMotionAsset* m);

#endif
