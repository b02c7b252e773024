/*
 * Fills in a batch description with fixed alpha blending and ordering plus the caller's layout,
 * texture and update, then returns the group's answer unchanged.
 */
#include "zParticleBatchSystem.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "xstransvc.h"

int zParticleCreateBatch(xParticleBatchGroup& group, const char* name, ptank_group_type layout, u32 texture,
                         s32 order_index, int stride, xParticleBatchUpdate update, void* context)
{
    // Value-initialised, so fields not set below start at zero.
    xParticleBatchSystem desc{};
    desc.pool_type = layout;
    desc.rs.texture = texture != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(texture, xFourCC("RWTX"))) : nullptr;
    desc.rs.src_blend = rwBLENDSRCALPHA;
    desc.rs.dst_blend = rwBLENDINVSRCALPHA;
    desc.rs.flags = ptank_pool::FLAG_ORDERED;
    desc.order_group = k_XPARBATCH_ORDER_GROUP;
    desc.order_index = order_index;
    desc.stride = stride;
    desc.update = update;
    // Stored as a bare pointer, so what it points to must outlive its use by the updates.
    desc.context = context;
    return group.create_system(desc, name, 0);
}
