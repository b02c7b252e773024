#include "CookFigure.h"

#include "CookAnim.h"
#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
// A box on a bone: its bone, centre and half sizes (model space, the
// figure standing on y = 0 and facing -z).
struct Limb
{
    u32 bone;
    f32 cx, cy, cz;
    f32 hx, hy, hz;
};

// Bones by their place in the main character's bone list: 2 back, 4 chest,
// 6 head, 15/16 right arm and forearm, 26/27 left arm and forearm, 43/44
// right hip and knee, 47/48 left hip and knee.
const Limb kLimbs[] = {
    {2, 0.0f, 0.95f, 0.0f, 0.22f, 0.15f, 0.12f},    {4, 0.0f, 1.25f, 0.0f, 0.25f, 0.15f, 0.13f},
    {6, 0.0f, 1.6f, 0.0f, 0.13f, 0.13f, 0.13f},     {15, -0.35f, 1.3f, 0.0f, 0.08f, 0.12f, 0.08f},
    {16, -0.35f, 1.05f, 0.0f, 0.07f, 0.12f, 0.07f}, {26, 0.35f, 1.3f, 0.0f, 0.08f, 0.12f, 0.08f},
    {27, 0.35f, 1.05f, 0.0f, 0.07f, 0.12f, 0.07f},  {43, -0.12f, 0.6f, 0.0f, 0.09f, 0.2f, 0.09f},
    {44, -0.12f, 0.2f, 0.0f, 0.08f, 0.2f, 0.08f},   {47, 0.12f, 0.6f, 0.0f, 0.09f, 0.2f, 0.09f},
    {48, 0.12f, 0.2f, 0.0f, 0.08f, 0.2f, 0.08f},
};
} // namespace

std::vector<u8> FigureModel(u8 red, u8 green, u8 blue, f32 scale)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    b.frames[0].nodeId = 0;
    b.frames[0].hasHierarchy = true;
    // Every bone hangs off the root: push before each child but the last,
    // pop after each child.
    for (u32 i = 0; i < k_FIGURE_BONES; i++)
    {
        b.frames[0].hierarchy.ids.push_back(RwInt32(i));
        RwUInt32 flags = 0;
        if (i == 0)
        {
            flags = rpHANIMPUSHPARENTMATRIX;
        }
        else
        {
            flags = rpHANIMPOPPARENTMATRIX | (i + 1 < k_FIGURE_BONES ? RwUInt32(rpHANIMPUSHPARENTMATRIX) : 0u);
        }
        b.frames[0].hierarchy.nodeFlags.push_back(flags);
        if (i > 0)
        {
            const RwUInt32 f = b.AddFrame(0);
            b.frames[f].nodeId = RwInt32(i);
        }
    }

    std::vector<RwV3d> corners;
    std::vector<RwUInt32> bones;
    for (const Limb& l : kLimbs)
    {
        const std::vector<f32> v = BoxModelVertices(l.hx, l.hy, l.hz);
        for (size_t i = 0; i + 2 < v.size(); i += 3)
        {
            corners.push_back(RwV3d{(l.cx + v[i]) * scale, (l.cy + v[i + 1]) * scale, (l.cz + v[i + 2]) * scale});
            bones.push_back(l.bone);
        }
    }
    RwClumpBuilder::Material material;
    material.color = RwRGBA{red, green, blue, 255};
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material);
    g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    g.hasSkin = true;
    g.skin.numBones = k_FIGURE_BONES;
    for (RwUInt32 bone : bones)
    {
        g.skin.indices.push_back(bone);
        RwMatrixWeights w{};
        w.w0 = 1.0f;
        g.skin.weights.push_back(w);
    }
    // Every bone rests at the origin: skin space is bone space.
    RwMatrix identity{};
    RwMatrixSetIdentity(&identity);
    g.skin.skinToBone.assign(k_FIGURE_BONES, identity);
    b.AddAtomic(0, b.AddGeometry(g));
    return b.Build();
}
} // namespace pkgtool

namespace
{
// "scale" sizes the figure (a vehicle player's model is drawn at a twelfth
// of its size).
bool WriteFigure(const nlohmann::json& fields, u8, std::vector<u8>& out, std::string&, std::string&)
{
    u8 rgb[3] = {255, 255, 255};
    pkgtool::SourceColour(fields, rgb);
    out = pkgtool::FigureModel(rgb[0], rgb[1], rgb[2], fields.value("scale", 1.0f));
    return true;
}

const pkgtool::CookRegistration kRegistration{"figure", WriteFigure};
} // namespace
