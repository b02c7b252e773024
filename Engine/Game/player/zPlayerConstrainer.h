#ifndef ZPLAYERCONSTRAINER_H
#define ZPLAYERCONSTRAINER_H

// Keeps the players where the camera can show them: a near wall in front
// of the camera, a far wall (a horizontal distance from it) and the two
// side planes of its view. Cameras ask how far players are out of these
// bounds; the player's collision response slides along the far wall.

#include "xMath3.h"
#include "xTypes.h"

class xCam;
struct SphereCollisionResults;

class zPlayerConstrainer
{
public:
    static constexpr u32 flag_OOBNear = 1;
    static constexpr u32 flag_OOBFar = 2;
    static constexpr u32 flag_OOBLeft = 4;
    static constexpr u32 flag_OOBRight = 8;
    // What the rail camera treats as out of bounds (the right flag is not).
    static constexpr u32 flag_OOBCameraFlags = 7;
    // Mode bit: measure the side margins.
    static constexpr u32 mode_SideMargins = 0x2;

    struct OOBExtent
    {
        u32 flags;
        f32 nearFarDist; // how far beyond the near or far wall
        f32 sideDist;
        xVec3 position; // the position found out of bounds
        xVec3 depen;
        f32 magDepen;
        f32 leftXMargin;  // how far the camera may move left; 1e38 = no limit
        f32 rightXMargin; // and right

        OOBExtent() { init(); }
        void init();
        // One side plane: true when the player sphere touches or crosses it.
        bool CalcDepen(f32& margin, const xMat4x3& camMat, const xVec3& toPlayer, const xVec3& sideNormal, u32 mode);
    };

    zPlayerConstrainer();

    static void SetConstraints(f32 nearWall, f32 farWall);
    static void GetDefaults(f32& nearWall, f32& farWall);
    static f32 GetNearWall() { return sNearWall; }
    static f32 GetFarWall() { return sFarWall; }
    static u32 PlayersOOB(OOBExtent& ext, const xCam& cam, const xVec3& dir, u32 mode);
    static u32 PositionOOB(OOBExtent& ext, const xMat4x3& camMat, f32 fov, const xVec3& dir, const xVec3& pos,
                           u32 mode);
    // The outward normals of the view's left and right side planes.
    static void FrustrumSideNormals(const xMat4x3& camMat, f32 fov, xVec3& left, xVec3& right);
    static void FarWallCollisionResponse(const xVec3& dir, const SphereCollisionResults& hit, xVec3& motion);
    static void SetupTweaks(const char* prefix);

    static f32 sDefaultNearWall;
    static f32 sDefaultFarWall;
    static f32 sNearWall;
    static f32 sFarWall;
    static f32 cPlayerRadius;
    static f32 cCamMotionMarginAngle;
    static bool sDebugRender;
    static bool sCameraDisable;
};

#endif
