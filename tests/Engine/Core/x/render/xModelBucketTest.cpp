// Model buckets: opaque instances drawn per bucket (most recent first),
// transparent ones by alpha, distance fade and pipe, sorted by layer and
// depth, layered opaque buckets drawn with the alpha layers, the glow mask
// opened for glowing pipes, the full alpha list, and the hold-back of an
// entry without layer.

#include "PrintCapture.h"
#include "RpClump.h"
#include "RwRenderState.h"
#include "xFXHighDynamicRange.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "zRenderState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// One draw as seen from inside the render callback. The state is copied at that moment because the
// bucket code puts blending, culling and alpha back afterwards, so nothing could be read once the
// pass is over.
struct Draw
{
    RpAtomic* atomic;
    s32 src, dest, cull;
    f32 alpha;
    bool bright; // the glow mask open while it draws
};
std::vector<Draw> gDraws;
// Links each atomic to the instances made for it, since the render callback is handed only the
// atomic and needs the instance to read its alpha.
std::vector<std::pair<RpAtomic*, xModelInstance*>> gOwners;

// Stands in for the atomic's real drawing and logs the call. Alpha is read from the instance
// during the draw, while any fade is still applied to it. The search does not stop at the first
// match, so with several instances of one atomic the last one made supplies the alpha; -1 means no
// instance is known.
RpAtomic* Record(RpAtomic* atomic)
{
    const RwRenderStateVector& v = rwRenderStateCurrent();
    f32 alpha = -1.0f;
    for (auto& [a, inst] : gOwners)
    {
        if (a == atomic)
        {
            alpha = inst->Alpha;
        }
    }
    gDraws.push_back({atomic, v.srcBlend, v.destBlend, v.cullMode, alpha, xFXHighDynamicRangeIsBright()});
    return atomic;
}

// Bits for the first value of an xModelPipe; the second value is the layer. This one moves an
// opaque bucket out of the opaque pass and into its layer's alpha pass.
constexpr u32 kOpaqueLayered = 0x2000000;
constexpr u32 kGlow = 0x400000;

// Fixture that owns the atomics, instances and matrices. Each sits in its own heap block, so the
// raw pointers held by the buckets stay good while the vectors grow. Members are destroyed only
// after TearDown, so the buckets are shut down while their models still exist.
class xModelBucketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both lists are globals and outlive a test, and gOwners would otherwise keep pointers to
        // instances already freed.
        gDraws.clear();
        gOwners.clear();
        zRenderStateInit();
        zRenderStateBegin();
    }
    void TearDown() override { xModelBucket_Deinit(); }

    // One single-atomic model per pipe, its bound sphere at depth `z`.
    RpAtomic* Model(f32 z = 5.0f)
    {
        atomics.push_back(std::make_unique<RpAtomic>());
        RpAtomic* a = atomics.back().get();
        a->object.flags = 4;
        // Drawing goes to Record, so the atomic needs no geometry.
        a->renderCallBack = Record;
        // Instances sit at the origin and Queue looks from the origin along +z, so z is the depth
        // used for sorting and fading.
        a->boundingSphere = {{0.0f, 0.0f, z}, 1.0f};
        return a;
    }
    // Buckets are built in two rounds: count every model, allocate, then insert. Both loops run
    // over the same list so that the counts match the insertions. Begin then opens the first
    // frame; a test that wants another frame calls Begin again without rebuilding.
    void Build(const std::vector<std::pair<RpAtomic*, xModelPipe>>& models, s32 alphaCount = 512)
    {
        xModelBucket_PreCountReset();
        for (auto m : models)
        {
            xModelBucket_PreCountBucket(m.first, m.second, 1);
        }
        xModelBucket_PreCountAlloc(alphaCount);
        for (auto m : models)
        {
            xModelBucket_InsertBucket(m.first, m.second, 1);
        }
        xModelBucket_Init();
        xModelBucket_Begin();
    }
    xModelInstance* Instance(RpAtomic* a, xModelPipe pipe = {}, f32 alpha = 1.0f)
    {
        instances.push_back(std::make_unique<xModelInstance>());
        matrices.push_back(std::make_unique<xMat4x3>()); // zeroed: position at the origin
        xModelInstance* m = instances.back().get();
        xMat3x3Identity(matrices.back().get()); // at the origin
        m->Mat = matrices.back().get();
        m->Flags = ModelInstance_Render;
        m->RedMultiplier = m->GreenMultiplier = m->BlueMultiplier = 1.0f;
        m->Data = a;
        m->Pipe = pipe;
        m->Alpha = alpha;
        // Registered here so that Record can find the instance's alpha when its atomic draws.
        gOwners.push_back({a, m});
        return m;
    }
    // By default the fade distances lie far beyond any model here, so distance changes nothing.
    // The last two vectors are the viewer's position and direction.
    static void Queue(xModelInstance* m, f32 fadeStart = 1e30f, f32 fadeEnd = 1e30f)
    {
        xmodelbucket_internal::Add(m, {fadeStart, fadeEnd, 0.0f, -1.0f, {0, 0, 0}, {0, 0, 1}});
    }
    // The frame's passes as the scene render runs them, layers 1..31.
    static void RenderFrame()
    {
        xModelBucket_RenderOpaqueBegin();
        xModelBucket_RenderOpaque(0);
        xModelBucket_RenderAlphaBegin();
        for (s32 layer = 1; layer <= 31; layer++)
        {
            // Layers with nothing to draw are skipped, together with their change of render state.
            if (xModelBucket_RenderAny(layer))
            {
                zRenderState(eRenderStateAlphaModels);
                xModelBucket_RenderAlphaLayer(layer);
            }
        }
        xModelBucket_RenderAlphaEnd();
    }

    std::vector<std::unique_ptr<RpAtomic>> atomics;
    std::vector<std::unique_ptr<xModelInstance>> instances;
    std::vector<std::unique_ptr<xMat4x3>> matrices;
};

TEST_F(xModelBucketTest, ClonePipeOfAnAtomicWithMaterialEffectsBecomesTheSinglePipe)
{
    RpAtomic* plain = Model();
    RpAtomic* fx = Model();
    fx->matFXEnabled = 1;
    const struct
    {
        RpAtomic* atomic;
        u32 flags, expected;
    } cases[] = {{fx, 0x6504, 0x6503}, {plain, 0x6504, 0x6504}, {fx, 0x6502, 0x6502}};
    // Only the combination of an atomic with material effects and the flags 0x6504 is changed. The
    // same flags on a plain atomic, and 0x6502 on the one with effects, pass through as they are.
    for (const auto& c : cases)
    {
        EXPECT_EQ(xModelBucket_HackPipeFlags(c.atomic, c.flags, 0x1234), c.expected);
    }

    // A pipe animating texture coordinates turns material effects on for
    // every atomic of its model.
    RpAtomic* second = Model();
    // Chained as a second atomic of the same model. Only the first is handed to Build, so the
    // second can be reached only through this link.
    plain->clumpNext = second;
    const xModelPipe uvPipe = {0x800000, 0, 0, 0};
    Build({{plain, uvPipe}});
    EXPECT_TRUE(plain->matFXEnabled);
    EXPECT_TRUE(second->matFXEnabled);
    plain->clumpNext = nullptr;
}

TEST_F(xModelBucketTest, OpaqueInstancesOfOneAtomicDrawTogetherLatestFirst)
{
    RpAtomic* a = Model();
    RpAtomic* b = Model();
    Build({{a, {}}, {b, {}}});
    // The bucket was built with an empty pipe, so this culling can come only from the instance's
    // own pipe.
    Queue(Instance(a, {0x20, 0, 0, 0})); // cull back while it draws
    Queue(Instance(b));
    Queue(Instance(a));
    RenderFrame();
    // Buckets of equal pipes go in address order of their atomics.
    const bool aFirst = reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    // Index of the first of a's two draws. If a's bucket goes first, its draws are 0 and 1 and b's
    // is 2; otherwise b's is 0 and a's are 1 and 2.
    const size_t at = aFirst ? 0 : 1;
    ASSERT_EQ(gDraws.size(), 3u);
    EXPECT_EQ(gDraws[at].atomic, a);
    EXPECT_EQ(gDraws[at].cull, rwCULLMODECULLNONE);
    // This is the instance queued first, so it draws after the later one, and its cull mode must
    // not have leaked into that draw.
    EXPECT_EQ(gDraws[at + 1].atomic, a);
    EXPECT_EQ(gDraws[at + 1].cull, rwCULLMODECULLBACK);
    EXPECT_EQ(gDraws[aFirst ? 2 : 0].atomic, b);
    EXPECT_EQ(rwRenderStateCurrent().cullMode, rwCULLMODECULLNONE);
    // Fully opaque instances stay in their buckets and take no place in the alpha list.
    EXPECT_EQ(xmodelbucket_internal::AlphaCount(), 0u);
}

TEST_F(xModelBucketTest, TranslucentOrFadingInstanceDrawsAsReplacementWithItsAlphaScaled)
{
    RpAtomic* a = Model(15.0f);
    Build({{a, {}}});
    xModelInstance* m = Instance(a, {}, 0.5f);
    Queue(m);
    RenderFrame();
    ASSERT_EQ(gDraws.size(), 1u);
    // One and zero make the draw overwrite what is behind it instead of blending. After the pass
    // the usual source-alpha blending is expected again.
    EXPECT_EQ(gDraws[0].src, rwBLENDONE);
    EXPECT_EQ(gDraws[0].dest, rwBLENDZERO);
    EXPECT_FLOAT_EQ(gDraws[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(m->Alpha, 0.5f) << "alpha is put back after the draw";
    EXPECT_EQ(rwRenderStateCurrent().srcBlend, rwBLENDSRCALPHA);
    EXPECT_EQ(rwRenderStateCurrent().destBlend, rwBLENDINVSRCALPHA);

    // Fade between 10 and 20: at 15 half; at 20 not queued at all.
    gDraws.clear();
    // Starts a new frame on the same buckets, emptying the alpha list so that the count below
    // covers only this frame.
    xModelBucket_Begin();
    m->Alpha = 1.0f;
    Queue(m, 10.0f, 20.0f);
    EXPECT_EQ(xmodelbucket_internal::AlphaCount(), 1u);
    RenderFrame();
    ASSERT_EQ(gDraws.size(), 1u);
    // Depth 15 between 10 and 20 leaves (20 - 15) / (20 - 10) = 0.5 of the instance's alpha of 1.
    EXPECT_FLOAT_EQ(gDraws[0].alpha, 0.5f);
    // Exactly at the end distance nothing of the alpha is left, so the instance is dropped when
    // queued and not drawn invisibly.
    a->boundingSphere.center.z = 20.0f;
    xModelBucket_Begin();
    Queue(m, 10.0f, 20.0f);
    EXPECT_EQ(xmodelbucket_internal::AlphaCount(), 0u);
}

TEST_F(xModelBucketTest, AlphaEntriesDrawByLayerThenFarthestFirst)
{
    RpAtomic* near5 = Model(10.0f);
    RpAtomic* far5 = Model(30.0f);
    RpAtomic* far3 = Model(50.0f);
    Build({{near5, {}}, {far5, {}}, {far3, {}}});
    // The nearest entry is queued first but must draw last, so the expected order cannot come from
    // the order of queueing.
    Queue(Instance(near5, {0, 5, 0, 0}, 0.5f));
    Queue(Instance(far5, {0, 5, 0, 0}, 0.5f));
    Queue(Instance(far3, {0, 3, 0, 0}, 0.5f));
    RenderFrame();
    ASSERT_EQ(gDraws.size(), 3u);
    EXPECT_EQ(gDraws[0].atomic, far3);
    EXPECT_EQ(gDraws[1].atomic, far5);
    EXPECT_EQ(gDraws[2].atomic, near5);
}

TEST_F(xModelBucketTest, LayeredOpaqueBucketDrawsWithItsLayerBeforeItsTransparentEntries)
{
    RpAtomic* layered = Model();
    RpAtomic* glass = Model();
    RpAtomic* plain = Model();
    const xModelPipe layeredPipe = {kOpaqueLayered, 9, 0, 0};
    Build({{layered, layeredPipe}, {glass, {}}, {plain, {}}});
    Queue(Instance(layered, layeredPipe));
    Queue(Instance(glass, {0, 9, 0, 0}, 0.5f));
    Queue(Instance(plain));

    xModelBucket_RenderOpaqueBegin();
    xModelBucket_RenderOpaque(0);
    // The opaque pass draws only the plain model; the layered one is opaque too but waits for
    // layer 9.
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].atomic, plain);
    xModelBucket_RenderAlphaBegin();
    // Layer 8 has neither a bucket nor an alpha entry, so it reports nothing to draw, while layer
    // 9 has both.
    EXPECT_FALSE(xModelBucket_RenderAny(8));
    ASSERT_TRUE(xModelBucket_RenderAny(9));
    xModelBucket_RenderAlphaLayer(9);
    ASSERT_EQ(gDraws.size(), 3u);
    EXPECT_EQ(gDraws[1].atomic, layered);
    // The transparent entry comes second so that it lies over the opaque model of the same layer.
    EXPECT_EQ(gDraws[2].atomic, glass);
    xModelBucket_RenderAlphaEnd();
}

TEST_F(xModelBucketTest, GlowPipeBitOpensTheGlowMaskForItsModelsOnly)
{
    RpAtomic* glowing = Model(5.0f);
    RpAtomic* plain = Model(6.0f);
    RpAtomic* glowingGlass = Model(40.0f); // farther: drawn first of its layer
    RpAtomic* glass = Model(20.0f);
    const xModelPipe glowPipe = {kGlow, 0, 0, 0};
    const xModelPipe glowGlassPipe = {kGlow, 4, 0, 0};
    Build({{glowing, glowPipe}, {plain, {}}, {glowingGlass, glowGlassPipe}, {glass, {0, 4, 0, 0}}});
    Queue(Instance(glowing, glowPipe));
    Queue(Instance(plain));
    Queue(Instance(glowingGlass, glowGlassPipe, 0.5f));
    Queue(Instance(glass, {0, 4, 0, 0}, 0.5f));
    xFXHighDynamicRangeBrighten(false, true);
    RenderFrame();
    ASSERT_EQ(gDraws.size(), 4u);
    for (const Draw& d : gDraws)
    {
        // Compared in both directions: a glowing model must find the mask open, and a plain one
        // drawn after it must find it closed again.
        EXPECT_EQ(d.bright, d.atomic == glowing || d.atomic == glowingGlass);
    }
    // The two opaque draws take places 0 and 1 in either order. Place 2 is the first alpha draw,
    // where depth 40 goes before depth 20.
    EXPECT_EQ(gDraws[2].atomic, glowingGlass);
    EXPECT_FALSE(xFXHighDynamicRangeIsBright()) << "closed again after the passes";

    // A glowing entry last in the alpha pass is closed by the pass's end.
    gDraws.clear();
    xModelBucket_Begin();
    Queue(Instance(glowingGlass, glowGlassPipe, 0.5f));
    RenderFrame();
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_TRUE(gDraws[0].bright);
    EXPECT_FALSE(xFXHighDynamicRangeIsBright());
}

TEST_F(xModelBucketTest, FullAlphaListDropsFurtherTransparentInstances)
{
    RpAtomic* a = Model();
    Build({{a, {}}});
    // One more than the 512 entries that Build reserves by default. The last instance is left out
    // of the list, and the ones before it still draw.
    for (int i = 0; i < 513; i++)
    {
        Queue(Instance(a, {}, 0.5f));
    }
    EXPECT_EQ(xmodelbucket_internal::AlphaCount(), 512u);
    RenderFrame();
    EXPECT_EQ(gDraws.size(), 512u);
}

TEST_F(xModelBucketTest, EntryWithoutLayerHoldsBackTheAlphaListUntilTheLastLayer)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic* layered = Model();
    RpAtomic* noLayer = Model(10.0f);
    RpAtomic* five = Model(20.0f);
    const xModelPipe layeredPipe = {kOpaqueLayered, 4, 0, 0};
    Build({{layered, layeredPipe}, {noLayer, {}}, {five, {}}});
    Queue(Instance(layered, layeredPipe));
    // Transparent with layer 0, which no pass of the loop below asks for. It sorts ahead of the
    // entry in layer 5, so the list cannot move past it.
    xModelInstance* culprit = Instance(noLayer, {0, 0, 0, 0}, 0.5f);
    // An id that is easy to recognise in the report, where it is printed as eight hexadecimal
    // digits.
    culprit->modelID = 0xBAD;
    Queue(culprit);
    Queue(Instance(five, {0, 5, 0, 0}, 0.5f));

    xModelBucket_InitBadSetModelsCheck();
    xModelBucket_RenderOpaqueBegin();
    xModelBucket_RenderOpaque(0);
    xModelBucket_RenderAlphaBegin();
    // Stops short of 31 to look at the state before the last layer. Layer 4 draws its opaque
    // bucket as usual, but layer 5 passes without drawing its entry, which is stuck behind the one
    // without a layer.
    for (s32 layer = 1; layer < 31; layer++)
    {
        xModelBucket_RenderAlphaLayer(layer);
    }
    ASSERT_EQ(gDraws.size(), 1u) << "only the layered opaque bucket";
    EXPECT_EQ(gDraws[0].atomic, layered);
    xModelBucket_RenderAlphaLayer(31);
    ASSERT_EQ(gDraws.size(), 3u);
    // Layer 31 releases whatever is left, in list order: the entry without a layer at depth 10
    // goes before the layer 5 entry at depth 20, because layer counts before depth.
    EXPECT_EQ(gDraws[1].atomic, noLayer);
    EXPECT_EQ(gDraws[2].atomic, five);
    xModelBucket_RenderAlphaEnd();
    // The offending model is reported by this separate call after the passes, so only its output
    // is captured.
    const std::string out = CapturePrinted([] { xModelBucket_DoGCAsserts(); });
    EXPECT_NE(out.find("Model 0x00000BAD just broke the alpha bucket list"), std::string::npos);
}
} // namespace
