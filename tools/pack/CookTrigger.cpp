#include "CookTrigger.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
constexpr size_t kFixed = 144; // entity record and trigger record
constexpr size_t kSubtype = 9;
constexpr size_t kFlags = 140;
constexpr size_t kLinkSize = 32;
constexpr u16 kJumpVolume = 0x0002;
constexpr u16 kClosedFaces = 0x01E0;
constexpr u16 kPlayerOrNPC = 0x0600;
constexpr u16 kSpecial = 0x380E;
constexpr u8 kShapes = 6;

u16 U16At(const std::vector<u8>& b, size_t at)
{
    return u16((b[at] << 8) | b[at + 1]);
}

u32 U32At(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
} // namespace

std::vector<u8> CookTrigger(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                            std::string& error)
{
    if (written.size() < kFixed)
    {
        return written;
    }
    const u8 shape = written[kSubtype];
    const u16 flags = U16At(written, kFlags);
    if (shape >= kShapes)
    {
        field = "ent.subtype";
        error = "must be a trigger shape: 0 box, 1 sphere, 2 cylinder, 3 circle, 4 quad or 5 flat box";
        return written;
    }
    if ((flags & kSpecial) && shape != 0)
    {
        field = "flags";
        error = "a special volume (jump, no-enter, slow-collision, height, camera transition or NPC death) must be a "
                "box (subtype 0)";
        return written;
    }
    if ((flags & kClosedFaces) && !(flags & kJumpVolume))
    {
        field = "flags";
        error = "closed jump faces (0x20 to 0x100) need a jump volume (0x2)";
        return written;
    }
    if ((flags & kJumpVolume) && !(flags & kPlayerOrNPC))
    {
        field = "flags";
        error = "a jump volume needs 0x200 (player), 0x400 (NPCs) or both, or nobody jumps across it";
        return written;
    }
    for (size_t i = 0; kFixed + (i + 1) * kLinkSize <= written.size(); i++)
    {
        const size_t at = kFixed + i * kLinkSize;
        const u16 src = U16At(written, at);
        const u32 chk = U32At(written, at + 28);
        const std::string link = "links[" + std::to_string(i) + "]";
        if (src == 214 || src == 215)
        {
            field = link + ".srcEvent";
            error = "a watch link starts as \"EnterEntity\" or \"ExitEntity\"";
            return written;
        }
        if ((src == 212 || src == 213) && chk == 0)
        {
            field = link + ".chkAssetID";
            error = "a watch link needs the entity it watches";
            return written;
        }
    }
    return written;
}
} // namespace pkgtool

namespace
{
// A trigger volume: the entity record (subtype 0 box, 1 sphere,
// 2 cylinder, 3 circle, 4 quad, 5 flat box), the shape's points
// (box: opposite corners p0 and p1; sphere: centre p0, radius p1's
// x), the one-way direction and the flags. A camera transition
// volume (flag 0x1000) holds its control curve and its two cameras
// where a one-way trigger holds its direction, a no-enter volume
// its safe area's centre. Watch links and jump flags are checked
// by CookTrigger.h.
pkgtool::Kind TriggerKind()
{
    using namespace pkgtool;
    Field camTransition = Of("camTransition", K::Struct);
    camTransition.sub = {Req(Of("curveID", K::Ref)), Req(Of("cameraAID", K::Ref)), Req(Of("cameraBID", K::Ref))};
    Kind trig = Plain("TRIG", Head::Base, eBaseTypeTrigger, true,
                      {EntityPart(), V3("p0"), V3("p1"), V3("p2"), V3("p3"),
                       UnionOf({V3("direction"), camTransition, V3("safeAreaCenter")}), Num("flags", K::U16, 0),
                       Num("safeAreaRadius", K::U16, 0)});
    return trig;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"TRIG", TriggerKind},
    {"TRIG", pkgtool::CookTrigger},
};
} // namespace
