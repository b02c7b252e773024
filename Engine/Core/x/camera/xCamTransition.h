#ifndef XCAMTRANSITION_H
#define XCAMTRANSITION_H

// Camera transitions: level objects that move the view to another camera
// with a blend. A time transition ("camera:transition_time") is started by
// an event and blends over a fixed time to its destination camera (a
// camera curve, a point-of-interest camera, or the follow camera). A path
// transition belongs to a trigger volume marked as a camera transition
// volume: it joins cameras A and B through a control curve running
// through the volume, and while the look-at point crosses the volume the
// mix between them follows the point's progress along the curve.
//
// The camera group asks a transition whether it is a cut, takes its blend
// time or its own bias, and tells it when the blend has stopped. What the
// group calls, the asset and the path bias's curve arithmetic live here;
// starting a transition, which needs the scene's cameras, triggers and
// players, is the game's (zCamTransition.cpp).

#include "xBase.h"
#include "xCam.h"
#include "xDynAsset.h"
#include "xSpringyVec3.h"
#include "xVec3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zEntTrigger;
struct xNurbs;

struct xCamTransitionAsset
{
    static constexpr u32 VERSION = 1;

    xDynAsset head;

    u32 mVersion;      // 1
    s32 mType;         // 0 time, 1 path
    u32 mFlags;        // no effect
    u32 mDestCameraID; // 0 or an unknown id: the follow camera
    f32 mTime;         // blend seconds (shared with an unused source camera id)
    f32 mAccel;        // unused (shared with a curve id)
    f32 mDecel;        // unused (shared with a trigger id)
};
static_assert(std::is_standard_layout_v<xCamTransitionAsset> && sizeof(xCamTransitionAsset) == 44);
static_assert(offsetof(xCamTransitionAsset, mVersion) == 16 && offsetof(xCamTransitionAsset, mType) == 20);
static_assert(offsetof(xCamTransitionAsset, mFlags) == 24 && offsetof(xCamTransitionAsset, mDestCameraID) == 28);
static_assert(offsetof(xCamTransitionAsset, mTime) == 32 && offsetof(xCamTransitionAsset, mDecel) == 40);

// Type names of the two dynamic kinds.
constexpr const char* k_XCAMTRANSITION_TIME_TYPE = "camera:transition_time";
constexpr const char* k_XCAMTRANSITION_PATH_TYPE = "camera:transition_path";

class xCamTransition : public xBase
{
public:
    enum
    {
        TYPE_TIME = 0,
        TYPE_PATH = 1
    };

    const xCamTransitionAsset* mAsset = nullptr; // null for volumes
    zEntTrigger* mTransitionVolume = nullptr;    // null for assets
    s32 mType = TYPE_TIME;
    bool mActive = false;
    xCamBias* mCamBlendBias = nullptr; // the path bias of a volume, null for time transitions

    xCamTransition() : xBase{} {}

    // From an asset. An asset of the path base type is reported; it has no
    // volume, so it never starts as a path transition.
    void Init(const xCamTransitionAsset& asset);
    // From a camera transition volume (zCamTransition.cpp).
    void Init(zEntTrigger& trigger);
    static void AddTriggerTransition(zEntTrigger& trigger);

    void Reset();
    void Start();
    void Completed(bool completed);
    bool IsCut() const;
    f32 BlendTime() const;
    xCamBias* BlendBias() const { return mCamBlendBias; }
    bool IsActive() const { return mActive; }
    void GetParams(xCamTransitionParams& params) const;

    // The scene loaders of the two kinds: an asset too short for its record
    // or its links makes a transition that never starts.
    static void LoadTime(void* record, xDynAsset* asset, u32 assetSize);
    static void LoadPath(void* record, xDynAsset* asset, u32 assetSize);
    static void RegisterSchemas();

private:
    // A path blend has ended: tells the volume which camera the view ended on.
    void CompletedPath();
    // A volume's start: picks camera A or B by the side the look-at point
    // is on; false when the transition cannot start.
    bool StartPath(xBase*& dest, u32& destID);
    // Makes a scene camera object the destination of the blend.
    bool ActivateCamera(xBase& dest, const xCamTransitionParams& params);
};

// The bias of a path transition: the look-at point's progress along the
// control curve, springing towards the parameter where the plane through
// the point (facing along the curve) cuts the curve. Bidirectional: the
// look-at point walking back swings the view back.
class xCamPathBias : public xCamBias
{
public:
    xSpringyF32 mBias;
    f32 mLastU = 1e38f; // last parameter found; 1e38 for none
    const xNurbs* mCurve = nullptr;
    zEntTrigger* mTrigger = nullptr;
    xVec3 mMappingPlaneNormal = {0.0f, 0.0f, 1.0f};
    f32 mGuessSpanU = 1.0f;
    xVec3 mCurveEnd0 = {};
    xVec3 mCurveEnd1 = {};
    s32 mReversed = 0;
    s32 mDirection = 0;
    bool mIsActive = false;
    f32 mRenderIncU = 0.5f;

    explicit xCamPathBias(zEntTrigger& trigger);

    void Start() override;
    void Update(f32 dt) override;
    f32 GetBias() override;
    void Reverse() override { mReversed ^= 1; }
    bool IsActive() override { return mIsActive; }
    bool DidComplete() override;

    // Heading to camera B (true) or back to A.
    void SetDirection(bool to_b) { mDirection = to_b ? 0 : 1; }
    f32 RawBias() const { return mBias; }
    f32 GetInitialRawBias() const;
    // Finds the control curve and the mapping plane; at construction and
    // at the transition's reset.
    void ResetCurve();
    // Takes `curve` as the control curve: its ends, the mapping plane and
    // the search span.
    void SetCurve(const xNurbs* curve, const char* curveName);
    // The curve parameter where the plane through p cuts the curve: 0 or 1
    // exactly when p lies beyond an end; `guess` above 5e37 for none.
    bool CurveIntersectPlane(const xVec3& p, f32& u, f32 guess) const;
    // Development drawing of an active bias (each update while
    // cBiasRender is on): the volume, the curve green inside the volume
    // and red outside it, the goal point and the mapping plane through
    // the look-at point.
    void DebugRender(const xVec3& target) const;
};

// Spring tension of every path bias.
extern f32 cBiasSpringTension;
// Development builds: draw the active path biases.
extern bool cBiasRender;

// Event handler of every transition: eEventCameraTransitionBegin starts it.
s32 zCamTransition_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

#endif
