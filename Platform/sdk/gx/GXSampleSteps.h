// The span samplers' steps written once over the lane type V: eight
// samples a step in AVX2 lanes (GXSampleAvx2.cpp), sixteen in AVX-512
// lanes (GXSampleAvx512.cpp). Each of those files includes this one once,
// after defining GX_SAMPLE_LANES as its functions' target and its lane
// type: V::I the integer register (32-bit lanes), V::F the float one, and
// the operations below on them, each one instruction of that level's set
// (GX_SAMPLE_LANE_OPS and a few of its own). The steps are the scalar filters' arithmetic, so
// either width gives their texels to the bit.
//
// No include guard: the steps are compiled once in each level's file, for
// its target, in an unnamed namespace.

#if defined(__x86_64__)
// The lane type's operations that are one instruction of the same name at
// either width, expanded in its struct (after using I and F, its integer
// and float registers): P the level's prefix (_mm256, _mm512), S its
// suffix for whole registers (si256, si512). The shifts take their counts
// as constants once inlined.
// clang-format off
#define GX_SAMPLE_LANE_OPS(P, S) \
    GX_SAMPLE_LANES static I Zero() { return P##_setzero_##S(); } \
    GX_SAMPLE_LANES static I Set1(s32 v) { return P##_set1_epi32(v); } \
    GX_SAMPLE_LANES static I Set1W(s16 v) { return P##_set1_epi16(v); } \
    GX_SAMPLE_LANES static I And(I a, I b) { return P##_and_##S(a, b); } \
    GX_SAMPLE_LANES static I Or(I a, I b) { return P##_or_##S(a, b); } \
    GX_SAMPLE_LANES static I Xor(I a, I b) { return P##_xor_##S(a, b); } \
    GX_SAMPLE_LANES static I Add32(I a, I b) { return P##_add_epi32(a, b); } \
    GX_SAMPLE_LANES static I Sub32(I a, I b) { return P##_sub_epi32(a, b); } \
    GX_SAMPLE_LANES static I Min32(I a, I b) { return P##_min_epi32(a, b); } \
    GX_SAMPLE_LANES static I Max32(I a, I b) { return P##_max_epi32(a, b); } \
    GX_SAMPLE_LANES static I Add16(I a, I b) { return P##_add_epi16(a, b); } \
    GX_SAMPLE_LANES static I Sub16(I a, I b) { return P##_sub_epi16(a, b); } \
    GX_SAMPLE_LANES static I Mul16(I a, I b) { return P##_mullo_epi16(a, b); } \
    GX_SAMPLE_LANES static I Madd16(I a, I b) { return P##_madd_epi16(a, b); } \
    GX_SAMPLE_LANES static I Shr32v(I a, I n) { return P##_srlv_epi32(a, n); } \
    GX_SAMPLE_LANES static I Shl16(I a, int n) { return P##_slli_epi16(a, n); } \
    GX_SAMPLE_LANES static I Shr16(I a, int n) { return P##_srli_epi16(a, n); } \
    GX_SAMPLE_LANES static I Shl32(I a, int n) { return P##_slli_epi32(a, n); } \
    GX_SAMPLE_LANES static I Shr32(I a, int n) { return P##_srli_epi32(a, n); } \
    GX_SAMPLE_LANES static I Sar32(I a, int n) { return P##_srai_epi32(a, n); } \
    GX_SAMPLE_LANES static I Bytes(I a, I pick) { return P##_shuffle_epi8(a, pick); } \
    GX_SAMPLE_LANES static I UnpackLo8(I a, I b) { return P##_unpacklo_epi8(a, b); } \
    GX_SAMPLE_LANES static I UnpackHi8(I a, I b) { return P##_unpackhi_epi8(a, b); } \
    GX_SAMPLE_LANES static I UnpackLo16(I a, I b) { return P##_unpacklo_epi16(a, b); } \
    GX_SAMPLE_LANES static I UnpackHi16(I a, I b) { return P##_unpackhi_epi16(a, b); } \
    GX_SAMPLE_LANES static I UnpackLo32(I a, I b) { return P##_unpacklo_epi32(a, b); } \
    GX_SAMPLE_LANES static I UnpackHi32(I a, I b) { return P##_unpackhi_epi32(a, b); } \
    GX_SAMPLE_LANES static I UnpackLo64(I a, I b) { return P##_unpacklo_epi64(a, b); } \
    GX_SAMPLE_LANES static I UnpackHi64(I a, I b) { return P##_unpackhi_epi64(a, b); } \
    GX_SAMPLE_LANES static F SetF(f32 v) { return P##_set1_ps(v); } \
    GX_SAMPLE_LANES static F SubF(F a, F b) { return P##_sub_ps(a, b); } \
    GX_SAMPLE_LANES static F MulF(F a, F b) { return P##_mul_ps(a, b); } \
    GX_SAMPLE_LANES static F MinF(F a, F b) { return P##_min_ps(a, b); } \
    GX_SAMPLE_LANES static F MaxF(F a, F b) { return P##_max_ps(a, b); } \
    GX_SAMPLE_LANES static F ToF(I a) { return P##_cvtepi32_ps(a); } \
    GX_SAMPLE_LANES static I Truncate(F a) { return P##_cvttps_epi32(a); }
// clang-format on

namespace
{
// WrapRun's lanes for repeat by a mask and for clamp.
template <class V, u8 Mode>
GX_SAMPLE_LANES __attribute__((always_inline)) inline typename V::I WrapLanes(typename V::I a, typename V::I mask,
                                                                              typename V::I last)
{
    if constexpr (Mode == GX_REPEAT)
    {
        return V::And(a, mask);
    }
    else
    {
        return V::Min32(V::Max32(a, V::Zero()), last);
    }
}

// CoordRun's lanes for linear samples along one axis: the tap's position
// and its fraction. The floor of a value within +/- 1e7 is FloorInt's and
// exact as a float again; v less it is the scalar filter's fraction.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void LinearCoordLanes(typename V::F c, typename V::F size,
                                                                            typename V::I& pos, typename V::I& frac)
{
    typename V::F v = V::SubF(V::MulF(c, size), V::SetF(0.5f));
    v = V::MinF(V::MaxF(v, V::SetF(-1.0e7f)), V::SetF(1.0e7f));
    pos = V::Floor(v);
    frac = V::Truncate(V::MulF(V::SubF(v, V::ToF(pos)), V::SetF(256.0f)));
}

// The wrap of a sampler's taps in lanes: the coordinates u, v of a step's
// samples to the columns x0, x1 and rows y0, y1 of their taps, wrapped as
// WS and WT say, and their weights fx, fy (0 .. 256).
template <class V, u8 WS, u8 WT>
struct TapLanes
{
    using I = typename V::I;
    using F = typename V::F;
    F fw, fh;
    I maskS, maskT, lastS, lastT;
    GX_SAMPLE_LANES explicit TapLanes(const GXSampler& s)
        : fw(V::SetF(f32(s.width))), fh(V::SetF(f32(s.height))), maskS(V::Set1(s.maskS)), maskT(V::Set1(s.maskT)),
          lastS(V::Set1(s.width - 1)), lastT(V::Set1(s.height - 1))
    {
    }
    GX_SAMPLE_LANES __attribute__((always_inline)) inline void Taps(F u, F v, I& x0, I& x1, I& y0, I& y1, I& fx,
                                                                    I& fy) const
    {
        I xa, ya;
        LinearCoordLanes<V>(u, fw, xa, fx);
        LinearCoordLanes<V>(v, fh, ya, fy);
        const I one = V::Set1(1);
        x1 = WrapLanes<V, WS>(V::Add32(xa, one), maskS, lastS);
        y1 = WrapLanes<V, WT>(V::Add32(ya, one), maskT, lastT);
        x0 = WrapLanes<V, WS>(xa, maskS, lastS);
        y0 = WrapLanes<V, WT>(ya, maskT, lastT);
    }
};

// The bilinear filter's arithmetic in 16-bit lanes. A row's two taps'
// filtered sum, 256 c0 + (c1 - c0) fx, is at most 65280: the 16-bit lanes'
// wrapping products give it exactly, and less 32768 (its top bit flipped)
// it is a signed 16-bit value.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline typename V::I FilterRow(typename V::I a, typename V::I b,
                                                                              typename V::I f, typename V::I flip)
{
    return V::Xor(V::Add16(V::Shl16(a, 8), V::Mul16(V::Sub16(b, a), f)), flip);
}

// A multiply-add of the two rows' values with 256 - fy and fy is then the
// filter's sum (256 - fy) h0 + fy h1 less 2^23: adding 2^23 back with the
// rounding gives the scalar filter's result to the bit.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline typename V::I FilterColumn(typename V::I pairs, typename V::I w,
                                                                                 typename V::I bias)
{
    return V::Sar32(V::Add32(V::Madd16(pairs, w), bias), 16);
}

// The bilinear RGBA8 filter of a step: the taps t00 t10 (row y0) and t01
// t11 (row y1), the fractions ax, ay. The four sums c come out with a
// sample's four channels together in each 128-bit lane: lane L of c[k]
// holds the sample in lane k of the lanes L of the taps (the samples held
// in the order 0 4 8 12 1 5 9 13 ... give c the samples 0 .. 3, 4 .. 7 ...
// in order).
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void FilterRgba8Sums(typename V::I t00, typename V::I t10,
                                                                           typename V::I t01, typename V::I t11,
                                                                           typename V::I ax, typename V::I ay,
                                                                           typename V::I c[4])
{
    using I = typename V::I;
    const I z = V::Zero();
    const I flip = V::Set1W(s16(-32768));
    // A sample's fraction in each of its four channels' 16-bit lanes.
    const I fx0 = V::Bytes(ax, V::Lane(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
    const I fx1 = V::Bytes(ax, V::Lane(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    const I top0 = FilterRow<V>(V::UnpackLo8(t00, z), V::UnpackLo8(t10, z), fx0, flip);
    const I top1 = FilterRow<V>(V::UnpackHi8(t00, z), V::UnpackHi8(t10, z), fx1, flip);
    const I bot0 = FilterRow<V>(V::UnpackLo8(t01, z), V::UnpackLo8(t11, z), fx0, flip);
    const I bot1 = FilterRow<V>(V::UnpackHi8(t01, z), V::UnpackHi8(t11, z), fx1, flip);
    // The weights 256 - fy and fy as the low and high halves of a lane.
    const I wy = V::Or(V::Sub32(V::Set1(256), ay), V::Shl32(ay, 16));
    const I bias = V::Set1((1 << 23) + 32768);
    c[0] = FilterColumn<V>(V::UnpackLo16(top0, bot0), V::template Spread32<0x00>(wy), bias);
    c[1] = FilterColumn<V>(V::UnpackHi16(top0, bot0), V::template Spread32<0x55>(wy), bias);
    c[2] = FilterColumn<V>(V::UnpackLo16(top1, bot1), V::template Spread32<0xAA>(wy), bias);
    c[3] = FilterColumn<V>(V::UnpackHi16(top1, bot1), V::template Spread32<0xFF>(wy), bias);
}

// The bilinear RGB565 filter of a step: top and bot hold each sample's
// two taps of its first and second row, the first column in the low half
// of the lane. A channel's taps widened as Fetch does and weighted along
// the row by a multiply-add (c0 (256 - fx) + c1 fx, at most 65280) are
// paired, their top bits flipped, for FilterColumn's multiply-add with
// 256 - fy and fy. Alpha, 255 in every texel, filters to 255.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void FilterRgb565Channels(typename V::I top, typename V::I bot,
                                                                                typename V::I ax, typename V::I ay,
                                                                                typename V::I ch[3])
{
    using I = typename V::I;
    const I k256 = V::Set1(256);
    const I wx = V::Or(V::Sub32(k256, ax), V::Shl32(ax, 16));
    const I wy = V::Or(V::Sub32(k256, ay), V::Shl32(ay, 16));
    const I flip = V::Set1(s32(0x80008000u));
    const I bias = V::Set1((1 << 23) + 32768);
    for (int c = 0; c < 3; c++)
    {
        I e[2];
        const I rows[2] = {top, bot};
        for (int k = 0; k < 2; k++)
        {
            if (c == 0)
            {
                const I v = V::Shr16(rows[k], 11);
                e[k] = V::Or(V::Shl16(v, 3), V::Shr16(v, 2));
            }
            else if (c == 1)
            {
                const I v = V::And(V::Shr16(rows[k], 5), V::Set1W(0x3F));
                e[k] = V::Or(V::Shl16(v, 2), V::Shr16(v, 4));
            }
            else
            {
                const I v = V::And(rows[k], V::Set1W(0x1F));
                e[k] = V::Or(V::Shl16(v, 3), V::Shr16(v, 2));
            }
        }
        const I h0 = V::Madd16(e[0], wx), h1 = V::Madd16(e[1], wx);
        ch[c] = FilterColumn<V>(V::Xor(V::Or(h0, V::Shl32(h1, 16)), flip), wy, bias);
    }
}

// FilterRgb565Channels's channels as records, with alpha 255: lane l of
// the 128-bit lanes holds samples l, l + 4, l + 8, l + 12 (or l, l + 4),
// and the unpacks give each 128-bit lane of p[k] the record of the sample
// in lane k.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void ChannelRecords(const typename V::I ch[3], typename V::I p[4])
{
    using I = typename V::I;
    const I alpha = V::Set1(255);
    const I rgLo = V::UnpackLo32(ch[0], ch[1]), rgHi = V::UnpackHi32(ch[0], ch[1]);
    const I baLo = V::UnpackLo32(ch[2], alpha), baHi = V::UnpackHi32(ch[2], alpha);
    p[0] = V::UnpackLo64(rgLo, baLo);
    p[1] = V::UnpackHi64(rgLo, baLo);
    p[2] = V::UnpackLo64(rgHi, baHi);
    p[3] = V::UnpackHi64(rgHi, baHi);
}

// RGB565 texels at idx, each from the 32-bit word that holds it and its
// neighbour (the caller keeps to images of an even texel count).
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline typename V::I Rgb565Texels(const int* img, typename V::I idx)
{
    const typename V::I word = V::template Gather<4>(img, V::Shr32(idx, 1));
    const typename V::I shift = V::Shl32(V::And(idx, V::Set1(1)), 4);
    return V::And(V::Shr32v(word, shift), V::Set1(0xFFFF));
}

// Each row's two RGB565 taps as the halves of a lane (the rows' first
// texels r0, r1): where every sample's second column is the next texel of
// the row, the pair is the 32 bits at the first.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void Rgb565Rows(const int* img, typename V::I r0,
                                                                      typename V::I r1, typename V::I x0,
                                                                      typename V::I x1, typename V::I& top,
                                                                      typename V::I& bot)
{
    if (V::AllEqual(x1, V::Add32(x0, V::Set1(1))))
    {
        top = V::template Gather<2>(img, V::Add32(r0, x0));
        bot = V::template Gather<2>(img, V::Add32(r1, x0));
    }
    else
    {
        top = V::Or(Rgb565Texels<V>(img, V::Add32(r0, x0)), V::Shl32(Rgb565Texels<V>(img, V::Add32(r0, x1)), 16));
        bot = V::Or(Rgb565Texels<V>(img, V::Add32(r1, x0)), V::Shl32(Rgb565Texels<V>(img, V::Add32(r1, x1)), 16));
    }
}

// The four taps of RGBA8 samples gathered, one load a tap.
template <class V>
GX_SAMPLE_LANES __attribute__((always_inline)) inline void GatherTaps(const int* img, typename V::I r0,
                                                                      typename V::I r1, typename V::I x0,
                                                                      typename V::I x1, typename V::I& t00,
                                                                      typename V::I& t10, typename V::I& t01,
                                                                      typename V::I& t11)
{
    t00 = V::template Gather<4>(img, V::Add32(r0, x0));
    t10 = V::template Gather<4>(img, V::Add32(r0, x1));
    t01 = V::template Gather<4>(img, V::Add32(r1, x0));
    t11 = V::template Gather<4>(img, V::Add32(r1, x1));
}
} // namespace
#endif
