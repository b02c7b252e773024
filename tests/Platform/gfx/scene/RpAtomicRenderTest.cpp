// Drawing atomics: lighting, skinning, sector light ties, material
// effects, render callbacks; camera textures.

#include "SceneFixture.h"

namespace
{
// A cube of side 2 about the origin, normals out, one textured material.
RwClumpBuilder::Geometry Cube(const std::string& texture)
{
    // Each face gets four corners of its own, 24 in all, because a corner shared by three faces
    // could carry only one normal and the shading would no longer be flat.
    RwClumpBuilder::Geometry g;
    g.flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | rpGEOMETRYTEXTURED;
    // Per face: the outward normal n and two tangents u, v with u x v = n,
    // so that the corners -u-v, +u-v, +u+v, -u+v turn counter-clockwise.
    const RwV3d faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    // Signs of u and v for the four corners in turn. On the first face k = 1 gives n + u - v = (1,
    // 1, -1) with texture coordinates (1, 0).
    const RwReal su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (const auto& f : faces)
    {
        // Taken before the face's corners are added, so it is the index of the first one. The
        // third face starts at 8 and gets the triangles 8, 9, 10 and 8, 10, 11.
        const RwUInt16 base = RwUInt16(g.positions.size());
        for (int k = 0; k < 4; k++)
        {
            g.positions.push_back(RwV3d{f[0].x + su[k] * f[1].x + sv[k] * f[2].x,
                                        f[0].y + su[k] * f[1].y + sv[k] * f[2].y,
                                        f[0].z + su[k] * f[1].z + sv[k] * f[2].z});
            g.normals.push_back(f[0]);
            g.uv[0].push_back(RwTexCoords{(su[k] + 1) / 2, (sv[k] + 1) / 2});
        }
        g.triangles.push_back(RpTriangle{{base, RwUInt16(base + 1), RwUInt16(base + 2)}, 0});
        g.triangles.push_back(RpTriangle{{base, RwUInt16(base + 2), RwUInt16(base + 3)}, 0});
    }
    RwClumpBuilder::Material m;
    m.texture = texture;
    g.materials.push_back(m);
    return g;
}

// Makes a light of equal red, green and blue. A frame is needed only where position or direction
// matters. The caller destroys the light and, separately, the frame, which several lights may
// share.
RpLight* Light(RwInt32 type, RwReal level, RwFrame* frame = nullptr)
{
    RpLight* l = RpLightCreate(type);
    const RwRGBAReal c{level, level, level, 1.0f};
    RpLightSetColor(l, &c);
    if (frame)
    {
        RpLightSetFrame(l, frame);
    }
    return l;
}
} // namespace

// Gives each test a running scene, a current dictionary of three solid textures and an empty world
// that holds the camera. A test reads a clump, draws its first atomic between BeginFrame and
// EndFrame, and then probes pixels. Lights reach the draw through the world, through sector ties
// or through an explicit list.
class AtomicRenderTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
        RwTexDictBuilder tb;
        tb.Add(RwTexDictBuilder::Solid("red", 8, 8, RwRGBA{255, 0, 0, 255}));
        tb.Add(RwTexDictBuilder::Solid("green", 8, 8, RwRGBA{0, 255, 0, 255}));
        tb.Add(RwTexDictBuilder::Solid("grey", 8, 8, RwRGBA{100, 100, 100, 255}));
        std::vector<RwUInt8> bytes = tb.Build();
        // The memory stream reads straight from bytes, which therefore has to live until the
        // stream is closed.
        RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
        RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
        // Moves the stream past the chunk header, to where the dictionary reader expects to begin.
        ASSERT_TRUE(RwStreamFindChunk(s, rwID_TEXDICTIONARY, nullptr, nullptr));
        dict = RwTexDictionaryStreamRead(s);
        RwStreamClose(s, nullptr);
        ASSERT_NE(dict, nullptr);
        // Clumps name their textures only by string. With this dictionary current, a material that
        // asks for "red" finds it while the clump is read.
        RwTexDictionarySetCurrent(dict);
        // The upper corner comes first in RwBBox, then the lower one.
        RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
        world = RpWorldCreate(&box);
        RpWorldAddCamera(world, camera);
    }
    void TearDown() override
    {
        RpWorldDestroy(world);
        // Cleared before the dictionary is destroyed, so that the current pointer never refers to
        // freed memory.
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(dict);
        SceneTest::TearDown();
    }

    RwTexDictionary* dict = nullptr;
    RpWorld* world = nullptr;
};

TEST_F(AtomicRenderTest, LitTexturedCubeIsBrighterOnItsLitSide)
{
    RpClump* clump = ReadClump(OneAtomic(Cube("red")));
    ASSERT_NE(clump, nullptr) << messages;
    RwFrame* f = RpClumpGetFrame(clump);
    const RwV3d yAxis{0, 1, 0}, at{0, 0, 5};
    // At 45 degrees an edge of the cube points at the camera, so two faces show side by side, one
    // on each half of the screen.
    RwFrameRotate(f, &yAxis, 45.0f, rwCOMBINEREPLACE);
    // Applied after the rotation, so the cube turns about its own centre. In the other order it
    // would swing around the world origin.
    RwFrameTranslate(f, &at, rwCOMBINEPOSTCONCAT);
    // White light shining along +x lights the face turned towards -x, which
    // the camera (whose right axis is the screen's left) sees on the right.
    RwFrame* lightFrame = RwFrameCreate();
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    // A directional light shines along its frame's at axis. The right axis is changed with it to
    // keep the matrix orthonormal: right x up = (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
    m.at = RwV3d{1, 0, 0};
    m.right = RwV3d{0, 0, -1};
    RwFrameTransform(lightFrame, &m, rwCOMBINEREPLACE);
    RpLight* sun = Light(rpLIGHTDIRECTIONAL, 1.0f, lightFrame);
    RpLight* ambient = Light(rpLIGHTAMBIENT, 0.2f);
    // RpAtomicRender is given no lights, so these two have to be in the world to reach the cube.
    RpWorldAddLight(world, sun);
    RpWorldAddLight(world, ambient);

    // Without culling the far faces are drawn as well and the depth test must hide them, so both
    // modes have to give the same result.
    for (RwInt32 cull : {rwCULLMODECULLNONE, rwCULLMODECULLBACK})
    {
        RwRenderStateSet(rwRENDERSTATECULLMODE, V(RwUInt32(cull)));
        BeginFrame();
        ASSERT_NE(RpAtomicRender(FirstAtomic(clump)), nullptr) << messages;
        EndFrame();
        const RwRGBA lit = Pixel(40, 32), unlit = Pixel(24, 32);
        // The lit face stands at 45 degrees to the light and gains about 0.707 x 255 = 180 over
        // the ambient 0.2 x 255 = 51, which is all the other face gets.
        EXPECT_GT(lit.red, unlit.red + 100) << "cull " << cull;
        EXPECT_GE(unlit.red, 40) << "ambient light";
        EXPECT_LE(lit.green + lit.blue + unlit.green + unlit.blue, 8) << "the red texture modulates";
    }
    // The lights leave the world before they are destroyed, and the frame goes only after the
    // light attached to it.
    RpWorldRemoveLight(world, sun);
    RpWorldRemoveLight(world, ambient);
    RpLightDestroy(sun);
    RpLightDestroy(ambient);
    RwFrameDestroy(lightFrame);
    RpClumpDestroy(clump);
}

TEST_F(AtomicRenderTest, CullingKeepsFrontFacesOnly)
{
    RwClumpBuilder::Geometry front = Quad(RwV3d{0, 0, 5}, 1.0f, rpGEOMETRYPRELIT);
    front.prelit.assign(4, RwRGBA{255, 255, 255, 255});
    RwClumpBuilder::Geometry back = front;
    for (RpTriangle& t : back.triangles)
    {
        // Swapping two indices reverses the winding, so the same quad now shows its back to the
        // camera.
        std::swap(t.vertIndex[1], t.vertIndex[2]);
    }
    struct Case
    {
        RwClumpBuilder::Geometry* g;
        RwInt32 cull;
        bool drawn;
    } cases[] = {{&front, rwCULLMODECULLBACK, true},
                 {&back, rwCULLMODECULLBACK, false},
                 {&front, rwCULLMODECULLFRONT, false},
                 {&back, rwCULLMODECULLFRONT, true},
                 {&back, rwCULLMODECULLNONE, true}};
    for (const Case& c : cases)
    {
        RpClump* clump = ReadClump(OneAtomic(*c.g));
        ASSERT_NE(clump, nullptr);
        RwRenderStateSet(rwRENDERSTATECULLMODE, V(RwUInt32(c.cull)));
        BeginFrame();
        RpAtomicRender(FirstAtomic(clump));
        EndFrame();
        // The quad is 2 x 12.8 = 25.6 pixels wide and fills the whole 24 x 24 box, 576 pixels,
        // when it is drawn. Over 500 therefore means drawn, with some tolerance.
        EXPECT_EQ(Covered(20, 20, 24, 24) > 500, c.drawn) << "cull " << c.cull;
        RpClumpDestroy(clump);
    }
}

TEST_F(AtomicRenderTest, BentTwoBoneBarCoversItsExpectedPixels)
{
    RpClump* clump = ReadClump(RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 4).Build());
    ASSERT_NE(clump, nullptr) << messages;
    RpAtomic* atomic = FirstAtomic(clump);
    RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump));
    ASSERT_NE(h, nullptr);
    const RwV3d eye{0, 1, -5};
    // From height 1 and distance 5 the joint at y = 1 falls on the screen's centre, with 12.8
    // pixels to a unit. The lower half of the bar ends near row 45 and the upper half near row 19.
    RwFrameTranslate(cameraFrame, &eye, rwCOMBINEREPLACE);
    RpLight* ambient = Light(rpLIGHTAMBIENT, 1.0f);

    // Bone matrices in the model's space: bone 1 straight above bone 0, or
    // turned 90 degrees about z at the joint (the upper half then points
    // along -x: the screen's right).
    RwMatrix straight[2], bent[2];
    RwMatrixSetIdentity(&straight[0]);
    RwMatrixSetIdentity(&straight[1]);
    straight[1].pos = RwV3d{0, 1, 0};
    bent[0] = straight[0];
    bent[1] = straight[1];
    bent[1].right = RwV3d{0, 1, 0};
    // The rows are the images of the axes. A point one unit above the joint, (0, 1, 0) in the
    // bone's space, goes to (-1, 0, 0) plus the position (0, 1, 0), which is (-1, 1, 0).
    bent[1].up = RwV3d{-1, 0, 0};
    struct Case
    {
        const char* what;
        bool bind;
        RwMatrix* bones;
        bool upperStraight, upperBent;
    } cases[] = {{"not bound: rest pose", false, bent, true, false},
                 {"bound, straight", true, straight, true, false},
                 {"bound, bent", true, bent, false, true}};
    // The unbound case is lent the bent matrices on purpose: the bar must stay upright, which
    // shows that the matrices count only through the binding.
    for (const Case& c : cases)
    {
        RpSkinAtomicSetHAnimHierarchy(atomic, c.bind ? h : nullptr);
        // The matrix array is lent for the draw, as the model layer does.
        RwMatrix* own = h->pMatrixArray;
        h->pMatrixArray = c.bones;
        BeginFrame();
        RpLight* lights[1] = {ambient};
        ASSERT_NE(RpAtomicRenderWithLights(atomic, lights, 1), nullptr);
        EndFrame();
        // The lent arrays are locals of this test, so the hierarchy gets its own pointer back
        // before the clump is destroyed.
        h->pMatrixArray = own;
        // The box holds 5 x 9 = 45 pixels and the bar has to cover more than a third of it. The
        // same limit tells presence from absence in the two boxes for the upper half.
        EXPECT_GT(Covered(30, 34, 5, 9), 15u) << c.what << ": lower half";
        EXPECT_EQ(Covered(30, 21, 5, 9) > 15, c.upperStraight) << c.what << ": upper half upright";
        EXPECT_EQ(Covered(35, 30, 9, 5) > 15, c.upperBent) << c.what << ": upper half bent";
        EXPECT_EQ(Covered(0, 0, 26, 64), 0u) << c.what << ": nothing on the left";
        EXPECT_EQ(Pixel(32, 40).red, 255) << c.what << ": lit white by the ambient light";
    }
    RpLightDestroy(ambient);
    RpClumpDestroy(clump);
}

TEST_F(AtomicRenderTest, PointLightReachesOnlyTheAtomicTiedToItsSector)
{
    // Lit but not prelit: without a light that reaches it, a quad is drawn black, which still
    // differs from the background.
    const RwUInt32 flags = rpGEOMETRYLIGHT;
    RpClump* tied = ReadClump(OneAtomic(Quad(RwV3d{-1.2f, 0, 5}, 0.5f, flags)));
    RpClump* other = ReadClump(OneAtomic(Quad(RwV3d{1.2f, 0, 5}, 0.5f, flags)));
    ASSERT_TRUE(tied && other);
    RwFrame* lightFrame = RwFrameCreate();
    const RwV3d lightPos{0, 0, 4};
    RwFrameTranslate(lightFrame, &lightPos, rwCOMBINEREPLACE);
    RpLight* point = Light(rpLIGHTPOINT, 1.0f, lightFrame);
    RpLightSetRadius(point, 10.0f);

    // The light in a sector's list, the sector in one atomic's list.
    RpWorldSector sector{};
    RpLightTie lightTie{};
    lightTie.light = point;
    lightTie.sect = &sector;
    rwLinkListAddLLLink(&sector.lightsInWorldSector, &lightTie.lightInWorldSector);
    RpTie tie{};
    tie.apAtom = FirstAtomic(tied);
    tie.worldSector = &sector;
    rwLinkListAddLLLink(&FirstAtomic(tied)->llWorldSectorsInAtomic, &tie.lWorldSectorInAtomic);

    BeginFrame();
    RpAtomicRender(FirstAtomic(tied));
    RpAtomicRender(FirstAtomic(other));
    EndFrame();
    // x = -1.2 lies 15.4 pixels right of the centre and x = 1.2 as far to the left, because the
    // camera's right axis is the screen's left.
    const RwRGBA a = Pixel(47, 32), b = Pixel(17, 32);
    EXPECT_GT(Brightness(a), 300);
    EXPECT_EQ(Brightness(b), 0);
    EXPECT_NE(PlatformTest_GXReadEfb(17, 32), kBackground) << "drawn, only unlit";

    // The explicit list lights the other one; an untied atomic goes dark.
    rwLLLinkRemove(&tie.lWorldSectorInAtomic);
    BeginFrame();
    RpLight* lights[1] = {point};
    RpAtomicRenderWithLights(FirstAtomic(other), lights, 1);
    RpAtomicRender(FirstAtomic(tied));
    EndFrame();
    EXPECT_GT(Brightness(Pixel(17, 32)), 300);
    EXPECT_EQ(Brightness(Pixel(47, 32)), 0);

    // Out of the light's radius nothing arrives.
    RpLightSetRadius(point, 1.0f);
    BeginFrame();
    RpAtomicRenderWithLights(FirstAtomic(other), lights, 1);
    EndFrame();
    EXPECT_EQ(Brightness(Pixel(17, 32)), 0);

    RpLightDestroy(point);
    RwFrameDestroy(lightFrame);
    RpClumpDestroy(tied);
    RpClumpDestroy(other);
}

TEST_F(AtomicRenderTest, SpotLightsReachOnlyInsideTheirCone)
{
    // A quad of half size 0.5 one unit before a light looking at it: its
    // corners lie 35 degrees off the light's axis (lighting is per vertex).
    RpClump* clump = ReadClump(OneAtomic(Quad(RwV3d{0, 0, 5}, 0.5f, rpGEOMETRYLIGHT)));
    ASSERT_NE(clump, nullptr);
    RwFrame* lightFrame = RwFrameCreate();
    const RwV3d lightPos{0, 0, 4};
    RwFrameTranslate(lightFrame, &lightPos, rwCOMBINEREPLACE);
    struct Case
    {
        RwInt32 type;
        RwReal coneDegrees;
        // The cone is measured from the axis to its edge, so 45 degrees takes in the corners at 35
        // and 20 leaves them out. The soft spot fades towards the edge and must end up darker than
        // the hard one's lower bound of 300.
        int lo, hi; // brightness at the centre
    } cases[] = {
        {rpLIGHTPOINT, 0, 300, 765},    {rpLIGHTSPOT, 45, 300, 765}, {rpLIGHTSPOT, 20, 0, 0},
        {rpLIGHTSPOTSOFT, 45, 60, 250}, {rpLIGHTSPOTSOFT, 20, 0, 0},
    };
    for (const Case& c : cases)
    {
        RpLight* l = Light(c.type, 1.0f, lightFrame);
        RpLightSetRadius(l, 10.0f);
        // The table is in degrees and the call takes radians: 45 becomes about 0.785. The point
        // light passes 0 and must be lit all the same.
        RpLightSetConeAngle(l, c.coneDegrees * 3.14159265f / 180.0f);
        BeginFrame();
        RpLight* lights[1] = {l};
        RpAtomicRenderWithLights(FirstAtomic(clump), lights, 1);
        EndFrame();
        const int b = Brightness(Pixel(32, 32));
        EXPECT_GE(b, c.lo) << "type " << c.type << " cone " << c.coneDegrees;
        EXPECT_LE(b, c.hi) << "type " << c.type << " cone " << c.coneDegrees;
        RpLightDestroy(l);
    }
    // The frame is shared by the lights of all cases, so it goes only after the last of them.
    RwFrameDestroy(lightFrame);
    RpClumpDestroy(clump);
}

TEST_F(AtomicRenderTest, MaterialColourPrelightAndEffects)
{
    RwTexture* red = RwTexDictionaryFindNamedTexture(dict, "red");
    RwTexture* green = RwTexDictionaryFindNamedTexture(dict, "green");
    RwClumpBuilder::Geometry g = Quad(RwV3d{0, 0, 5}, 1.0f, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
    g.flags |= rpGEOMETRYTEXTURED2;
    // The second coordinate set copies the first, so both layers of the dual texture case lie the
    // same way on the quad.
    g.uv[1] = g.uv[0];
    g.prelit.assign(4, RwRGBA{200, 200, 200, 255});
    struct Case
    {
        const char* what;
        RwUInt32 geometryFlags;
        RwRGBA materialColour;
        RwInt32 effect;
        bool enabled;
        // Modulation gives 200 x 128 / 255 = 100. Alpha 128 mixes about half the quad with half
        // the background: blue is 100 + 64 = 164, while red and green stay at 100 because the
        // background has none. The environment map adds 255 x 0.5 = 128 green to a black base. The
        // bump case keeps red at 200 and halves the channels its red texture lacks.
        int r, gr, b; // expected at the centre, +-3
    } cases[] = {
        {"prelit", 0, {255, 255, 255, 255}, 0, false, 200, 200, 200},
        {"material colour ignored without modulation", 0, {255, 0, 0, 255}, 0, false, 200, 200, 200},
        {"material colour modulates", rpGEOMETRYMODULATEMATERIALCOLOR, {255, 128, 0, 255}, 0, false, 200, 100, 0},
        {"material alpha blends over the frame",
         rpGEOMETRYMODULATEMATERIALCOLOR,
         {255, 255, 255, 128},
         0,
         false,
         100,
         100,
         164},
        {"dual texture multiplies", 0, {255, 255, 255, 255}, rpMATFXEFFECTDUAL, true, 200, 0, 0},
        {"effects not enabled on the atomic", 0, {255, 255, 255, 255}, rpMATFXEFFECTDUAL, false, 200, 200, 200},
        {"env map adds by coefficient",
         rpGEOMETRYMODULATEMATERIALCOLOR,
         {0, 0, 0, 255},
         rpMATFXEFFECTENVMAP,
         true,
         0,
         128,
         0},
        {"bump map shades by its coefficient", 0, {255, 255, 255, 255}, rpMATFXEFFECTBUMPMAP, true, 200, 100, 100},
    };
    for (const Case& c : cases)
    {
        // Each case changes its own copy, so flags and colours do not carry over into the next.
        RwClumpBuilder::Geometry gc = g;
        gc.flags |= c.geometryFlags;
        gc.materials[0].color = c.materialColour;
        RpClump* clump = ReadClump(OneAtomic(gc));
        ASSERT_NE(clump, nullptr);
        RpAtomic* a = FirstAtomic(clump);
        RpMaterial* m = RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0);
        // Selects the effect under test. The settings below are the same in each case, so only
        // this choice and the atomic's switch tell the cases apart.
        RpMatFXMaterialSetEffects(m, RpMatFXMaterialFlags(c.effect));
        RpMatFXMaterialSetDualTexture(m, red);
        // Zero and source colour give frame x texel, which is the multiplication the dual texture
        // case expects: 200 x 255 / 255 red and nothing in green or blue.
        RpMatFXMaterialSetDualBlendModes(m, rwBLENDZERO, rwBLENDSRCCOLOR);
        RpMatFXMaterialSetEnvMapTexture(m, green);
        RpMatFXMaterialSetEnvMapCoefficient(m, 0.5f);
        RpMatFXMaterialSetBumpMapTexture(m, red);
        RpMatFXMaterialSetBumpMapCoefficient(m, 0.5f);
        // Effects are switched on per atomic. With the switch off, a material that has the dual
        // effect must still draw its plain 200 grey.
        a->matFXEnabled = c.enabled;
        BeginFrame();
        RpAtomicRender(a);
        EndFrame();
        const RwRGBA p = Pixel(32, 32);
        EXPECT_NEAR(p.red, c.r, 3) << c.what;
        EXPECT_NEAR(p.green, c.gr, 3) << c.what;
        EXPECT_NEAR(p.blue, c.b, 3) << c.what;
        RpClumpDestroy(clump);
    }
}

// A material with two multi-texture slots and an effect draws (vertex
// colour + texture 0) x texture 1, each texture with its slot's coordinate
// set: a lightmap added to the lighting, then the base texture.
TEST_F(AtomicRenderTest, TwoTextureEffectAddsTheFirstAndMultipliesByTheSecond)
{
    RwTexture* red = RwTexDictionaryFindNamedTexture(dict, "red");
    RwTexture* grey = RwTexDictionaryFindNamedTexture(dict, "grey");
    RwClumpBuilder::Geometry g = Quad(RwV3d{0, 0, 5}, 1.0f, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
    g.flags |= rpGEOMETRYTEXTURED2;
    g.uv[1] = g.uv[0];
    g.prelit.assign(4, RwRGBA{60, 60, 60, 255});
    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr);
    RpAtomic* a = FirstAtomic(clump);
    RpMaterial* m = RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0);
    RpMTEffect* effect = RpMTEffectCreate("lightmap test");
    ASSERT_NE(RpMaterialMTCreate(m, rwID_GAMECUBE, 2), nullptr);
    RpMaterialMTSetEffect(m, effect);
    RpMaterialMTSetTexture(m, 0, grey);
    // Slot 0 reads coordinate set 1 and slot 1 reads set 0, so slot number and set number are
    // independent.
    RpMaterialMTSetCoords(m, 0, 1);
    RpMaterialMTSetTexture(m, 1, red);
    RpMaterialMTSetCoords(m, 1, 0);
    BeginFrame();
    RpAtomicRender(a);
    EndFrame();
    const RwRGBA p = Pixel(32, 32);
    // Red is (60 + 100) x 255 / 255 = 160, while green and blue also reach 160 but are multiplied
    // by 0. Multiplying by both textures instead would leave red at only about 24.
    EXPECT_NEAR(p.red, 160, 3);
    EXPECT_NEAR(p.green, 0, 3);
    EXPECT_NEAR(p.blue, 0, 3);
    RpClumpDestroy(clump);
    // The material refers to the effect, so the effect is destroyed after the clump that owns the
    // material.
    RpMTEffectDestroy(effect);
}

namespace
{
// The callback receives only the atomic, so the count has to live outside it. The test resets it
// before drawing.
int sCallbackCalls = 0;
// Draws nothing and returns the atomic, the value RpAtomicRender is then expected to pass on.
RpAtomic* CountingCallBack(RpAtomic* atomic)
{
    sCallbackCalls++;
    return atomic;
}
} // namespace

TEST_F(AtomicRenderTest, RenderCallbackReplacesTheDrawAndNullRestoresTheDefault)
{
    RwClumpBuilder::Geometry g = Quad(RwV3d{0, 0, 5}, 1.0f, rpGEOMETRYPRELIT);
    g.prelit.assign(4, RwRGBA{255, 255, 255, 255});
    RpClump* clump = ReadClump(OneAtomic(g));
    RpAtomic* a = FirstAtomic(clump);
    RpAtomicSetRenderCallBack(a, CountingCallBack);
    sCallbackCalls = 0;
    BeginFrame();
    EXPECT_EQ(RpAtomicRender(a), a);
    EndFrame();
    EXPECT_EQ(sCallbackCalls, 1);
    // An empty frame shows that the callback ran in place of the default draw, not in addition to
    // it.
    EXPECT_EQ(Covered(0, 0, 64, 64), 0u);

    RpAtomicSetRenderCallBack(a, nullptr);
    BeginFrame();
    EXPECT_EQ(RpAtomicRender(a), a);
    EndFrame();
    // The default draw is back: the quad covers about 25.6 x 25.6 = 655 pixels.
    EXPECT_GT(Covered(0, 0, 64, 64), 500u);

    // No camera update: refused with a report.
    messages.clear();
    EXPECT_EQ(RpAtomicRender(a), nullptr);
    EXPECT_NE(messages.find("no camera update"), std::string::npos);
    RpClumpDestroy(clump);
}
