#include "zCamPlayer.h"

#include "zCamMarker.h"

void zCamPlayer::create()
{
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_EULER;
    spatial = xCamSpatialInfo{};
    coll_spatial = xCamSpatialInfo{};
    mHasView = false;
}

bool zCamPlayer::FindView()
{
    zCamMarkerView view;
    if (!zCamMarkerFirstView(view))
    {
        return false;
    }
    xMat3x3 m = {};
    m.right = view.right;
    m.up = view.up;
    m.at = view.at;
    cart(spatial) = view.pos;
    orient_to_local(euler(spatial), m);
    // Degrees in the marker; a value out of range takes the usual 75.
    const f32 deg = (view.fov > 1.0f && view.fov < 179.0f) ? view.fov : 75.0f;
    mViewFov = deg * 0.017453292f;
    mHasView = true;
    return true;
}

void zCamPlayer::start()
{
    xCam::start();
    mHasView = false;
    if (!FindView())
    {
        // Hold the view handed over by the group.
        cart(spatial) = mat.pos;
        orient_to_local(euler(spatial), mat);
    }
    update_view();
}

void zCamPlayer::update(xScene&, f32)
{
    if (!mHasView)
    {
        FindView();
    }
    update_view();
}

void zCamPlayer::update_view()
{
    refresh_mat();
    if (mHasView)
    {
        fov = mViewFov;
    }
}
