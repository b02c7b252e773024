#ifndef SPRITEBATCHCAPTURE_H
#define SPRITEBATCHCAPTURE_H

// Reads a sprite generator's batch records as they stand: the system's
// update is swapped for one that copies them out, the batch pass runs
// once, and the system's own update is put back.

#include "RwRenderState.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"

#include <cstring>
#include <vector>

template <class Rec>
struct SpriteBatchCapture
{
    static std::vector<Rec>& caught()
    {
        static std::vector<Rec> v;
        return v;
    }
    static int Catch(unsigned char* records, int count, ptank_pool&, float, void*)
    {
        const Rec* r = reinterpret_cast<const Rec*>(records);
        caught().assign(r, r + count);
        return count;
    }
    // The records of the system `id` registered with `update` and `context`.
    static std::vector<Rec> Read(int id, xParticleBatchUpdate update, void* context)
    {
        xParticleBatchSystem d{};
        d.pool_type = PGT_POS_COLOR_SIZE_ROT_UV2;
        d.rs.texture = nullptr;
        d.rs.src_blend = rwBLENDSRCALPHA;
        d.rs.dst_blend = rwBLENDINVSRCALPHA;
        d.rs.flags = ptank_pool::FLAG_ORDERED;
        d.order_group = k_XPARBATCH_ORDER_GROUP;
        d.order_index = 1;
        d.stride = int(sizeof(Rec));
        d.context = context;
        d.update = Catch;
        caught().clear();
        xParticleBatchReplaceSystem(id, d);
        xParticleBatchPreRender();
        xPTankPoolRender();
        d.update = update;
        xParticleBatchReplaceSystem(id, d);
        return caught();
    }
};

#endif
