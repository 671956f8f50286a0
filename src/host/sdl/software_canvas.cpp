/*
 * Draws fills and pictures into a caller's buffer of premultiplied ARGB pixels, at once or as a
 * recorded frame. A Raster is classified when made (opaque, white, quarter symmetric, split into
 * runs), and drawing picks its shortest path from that. After Record the public calls keep
 * commands; Replay compares them by position with the previous frame's, redraws the cells that
 * differ and lists the redrawn pieces in _drawn. This relies on the buffer still holding the last
 * picture. Large redraws are shared with a Lane, a second thread with its own canvas over the same
 * pixels.
 */
#include "host/sdl/software_canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numbers>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace vx::host {
namespace {

// A tint as multipliers of 0..255 for the premultiplied channels: colour times alpha for red, green and
// blue, alpha for alpha.
struct Mod {
    // The defaults are the tint that changes nothing, which identity() looks for so that the
    // blending loops can skip the multiplication and copy opaque pixels.
    uint32_t r = 255, g = 255, b = 255, a = 255;
    bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    // The tint as one premultiplied pixel: what a white texel of full alpha becomes.
    uint32_t pixel() const { return a << 24 | r << 16 | g << 8 | b; }
};

uint32_t Byte(float v) {
    // Clamped before rounding, so a channel stays in 0..255: 0.5 gives 127.5 and so 128, and 1.2
    // gives 255.
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Mod MakeMod(Color c) {
    // Alpha is clamped before it multiplies the colour, so an alpha of 2 tints like 1.
    // Half-transparent white becomes 128 in each of the four multipliers.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {Byte(c.r * a), Byte(c.g * a), Byte(c.b * a), Byte(a)};
}

// A colour as one premultiplied pixel.
uint32_t Premultiplied(Color c) {
    return MakeMod(c).pixel();
}

// x / 255, rounded, for x up to 255 * 255.
constexpr uint32_t Div255(uint32_t x) {
    // Adding x / 256 back makes up for shifting by 8 instead of dividing by 255. For x = 65025 the
    // sum is 65153, then 65153 + 254 = 65407, and the shift gives 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Every channel of a pixel times f / 255, rounded.
uint32_t Scale(uint32_t d, uint32_t f) {
    // Two channels share one multiplication, sixteen bits apart. A lane reaches at most 255 * 255
    // + 128 = 65153, and 65407 after the correction, so nothing carries into its neighbour.
    // 0xff804020 scaled by 128 gives 0x80402010.
    uint32_t rb = (d & 0x00ff00ffu) * f + 0x00800080u;
    rb = ((rb + (rb >> 8 & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = (d >> 8 & 0x00ff00ffu) * f + 0x00800080u;
    // Alpha and green were shifted down by 8 for the product, so their results already stand in
    // the right bytes and need a mask but no shift.
    ag = (ag + (ag >> 8 & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

uint32_t Tinted(uint32_t p, const Mod& m) {
    // Channel by channel, because the four multipliers differ; Scale can pair channels since it
    // has one factor for the whole pixel.
    return Div255((p >> 24) * m.a) << 24 | Div255((p >> 16 & 0xff) * m.r) << 16 |
           Div255((p >> 8 & 0xff) * m.g) << 8 | Div255((p & 0xff) * m.b);
}

// A premultiplied pixel over another.
uint32_t Over(uint32_t s, uint32_t d) {
    // The plain addition cannot overflow while both pixels are premultiplied: a source channel is
    // at most its alpha, and what is kept of the destination at most 255 less that alpha. Half red
    // 0x80800000 over blue 0xff0000ff keeps 127 / 255 of the blue and gives 0xff80007f.
    return s + Scale(d, 255 - (s >> 24));
}

#if !defined(__SSE2__)
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and two channels can
    // share a word. The result is cut off, not rounded.
    const uint32_t rb = (((a & 0x00ff00ffu) * (256 - f) + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((a >> 8 & 0x00ff00ffu) * (256 - f) + (b >> 8 & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}
#endif

#if defined(__SSE2__)
// Sixteen-bit lanes of up to 255 * 255, divided by 255 and rounded.
inline __m128i Div255x8(__m128i x) {
    // (x + 128) * 257 >> 16 is x / 255 rounded over that range.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels in sixteen-bit lanes over two.
inline __m128i Over2(__m128i s16, __m128i d16) {
    // The shuffles copy lane 3 of each pixel, its alpha, over the pixel's four lanes, so that
    // `inv` holds 255 less alpha beside each channel it multiplies.
    const __m128i inv =
        _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff));
    return _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(d16, inv)));
}

// Four premultiplied pixels over four, tinted first unless the tint is none.
inline __m128i Over4(__m128i s, __m128i d, __m128i mod, bool tinted) {
    // Interleaving with zero widens bytes to sixteen bits, two pixels in the low half and two in
    // the high. The pack at the end undoes it in the same order.
    const __m128i zero = _mm_setzero_si128();
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if (tinted) {
        // A product of two bytes is at most 65025, so the low sixteen bits hold it whole when read
        // as unsigned, which is how Div255x8 reads them.
        sl = Div255x8(_mm_mullo_epi16(sl, mod));
        sh = Div255x8(_mm_mullo_epi16(sh, mod));
    }
    return _mm_packus_epi16(Over2(sl, _mm_unpacklo_epi8(d, zero)), Over2(sh, _mm_unpackhi_epi8(d, zero)));
}

__m128i ModLanes(const Mod& m) {
    // The intrinsic takes its highest lane first. Read from the low end this is blue, green, red,
    // alpha, twice: the byte order of a pixel in memory on a little-endian processor.
    return _mm_set_epi16(static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g),
                         static_cast<short>(m.b), static_cast<short>(m.a), static_cast<short>(m.r),
                         static_cast<short>(m.g), static_cast<short>(m.b));
}
#endif

// n source pixels over a row, the source read forwards or backwards. Runs of four transparent pixels are
// skipped and, untinted, runs of four opaque ones copied.
template <bool kBackwards> void BlendRowSse2(uint32_t* dst, const uint32_t* src, int n, const Mod& m) {
    // `src` points at the first texel to be drawn in both directions; backwards, texel i is
    // src[-i]. The tint is tested once for the row, since identity decides whether opaque runs may
    // be copied.
    const bool tinted = !m.identity();
    int i = 0;
#if defined(__SSE2__)
    const __m128i mod = ModLanes(m);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        __m128i s;
        // Going backwards the four pixels end at src - i, so the load starts three earlier and the
        // shuffle turns their order round. At i = 0 it reads src[-3] to src[0] and hands on src[0]
        // first.
        if constexpr (kBackwards)
            s = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src - i - 3)), 0x1b);
        else
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_and_si128(s, alpha);
        // The mask has a bit for each of the sixteen bytes, so 0xffff means that the four alphas
        // were all zero and the destination can stay as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // A tint would change even opaque pixels, so the straight copy is for untinted rows. The
        // destination is not read here, which is what makes it cheaper than blending.
        if (!tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff) {
            _mm_storeu_si128(out, s);
            continue;
        }
        _mm_storeu_si128(out, Over4(s, _mm_loadu_si128(out), mod, tinted));
    }
#endif
    // Takes the up to three pixels left over, or the whole row where SSE2 is not compiled in. Its
    // arithmetic rounds like the wide loop's, so no seam shows where one hands over to the other.
    for (; i < n; ++i) {
        uint32_t s = kBackwards ? *(src - i) : src[i];
        if (!(s >> 24)) continue;
        if (tinted) s = Tinted(s, m);
        dst[i] = Over(s, dst[i]);
    }
}

// n alpha texels of a white picture over a row in the tint's colour, read forwards or backwards.
template <bool kBackwards> void BlendRowSse2(uint32_t* dst, const uint8_t* src, int n, const Mod& m) {
    // For a white picture the texel times the tint is the tint scaled by the texel's alpha. So one
    // premultiplied pixel is made here and scaled for each texel, with no colour read from the
    // raster.
    const uint32_t tint = m.pixel();
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    for (; i + 4 <= n; i += 4) {
        // Long transparent stretches go sixteen at a time.
        if (i + 16 <= n) {
            uint64_t two[2];
            // memcpy reads the bytes without asking for alignment. Backwards the sixteen texels
            // end at src - i, hence the 15; their order does not matter for a test against zero.
            std::memcpy(two, kBackwards ? src - i - 15 : src + i, 16);
            if (!(two[0] | two[1])) {
                // Twelve here and four from the loop's own step skip the sixteen texels just
                // tested.
                i += 12;
                continue;
            }
        }
        uint32_t four;
        if constexpr (kBackwards) {
            std::memcpy(&four, src - i - 3, 4);
            // Swapping the bytes puts the texel at src - i lowest, so that from here on both
            // directions are in drawing order.
            four = __builtin_bswap32(four);
        } else {
            std::memcpy(&four, src + i, 4);
        }
        if (!four) continue;
        __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
        // Doubling the bytes and then the pairs spreads the alphas: a b c d becomes aabbccdd, then
        // aaaabbbbccccdddd.
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a); // each alpha in all four channels of its pixel
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        // The alpha times the tint, rounded as Scale does it, gives the source pixels; Over2 then
        // lays them over the destination.
        const __m128i sl = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), t16));
        const __m128i sh = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), t16));
        _mm_storeu_si128(out, _mm_packus_epi16(Over2(sl, _mm_unpacklo_epi8(d, zero)),
                                               Over2(sh, _mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = kBackwards ? *(src - i) : src[i];
        if (a) dst[i] = Over(Scale(tint, a), dst[i]);
    }
}

void FillRowSse2(uint32_t* dst, int n, uint32_t colour) {
    // An opaque colour hides what is beneath, so the row is filled without reading it. FillRow
    // counts on this branch and sends opaque colours here even where AVX2 could be used.
    if ((colour >> 24) == 0xff) {
        std::fill(dst, dst + n, colour);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    // One colour means one alpha, so the destination's share is worked out once for the row
    // instead of once for each pixel.
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - (colour >> 24)));
    for (; i + 4 <= n; i += 4) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        const __m128i lo = _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv)));
        const __m128i hi = _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv)));
        _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        dst[i] = Over(colour, dst[i]);
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// Marks that the eight-pixel kernels exist. The target attribute compiles them for AVX2 while the
// rest of the program may be built for older processors, so they must be reached through HasAvx2.
// SSE2 is required as well because they end in the SSE2 kernels.
#define VX_AVX2 1
// The same kernels eight pixels at a time, on processors that have AVX2 (chosen when first drawn); each
// leaves the last few pixels of a row to the four-at-a-time kernel.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
__attribute__((target("avx2"))) inline __m256i AlphaLanes(__m256i s16) {
    // The shuffle works within each 128-bit half, which holds two widened pixels, so each pixel
    // still gets its own alpha.
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
}
__attribute__((target("avx2"))) inline __m256i Over8(__m256i s16, __m256i d16) {
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), AlphaLanes(s16));
    return _mm256_add_epi16(s16, Div255x16(_mm256_mullo_epi16(d16, inv)));
}
__attribute__((target("avx2"))) void FillRowAvx2(uint32_t* dst, int n, uint32_t colour) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - (colour >> 24)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(out);
        // Unpacking and packing both work within the 128-bit halves: `lo` holds pixels 0, 1, 4 and
        // 5, `hi` holds 2, 3, 6 and 7, and the pack puts them back in row order without a
        // permutation.
        const __m256i lo =
            _mm256_add_epi16(s16, Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv)));
        const __m256i hi =
            _mm256_add_epi16(s16, Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv)));
        _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
    }
    // Up to seven pixels are left; the narrower kernel takes four of them together and the rest
    // singly.
    FillRowSse2(dst + i, n - i, colour);
}
template <bool kBackwards>
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int n, const Mod& m) {
    const bool tinted = !m.identity();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mod = _mm256_set_epi16(
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
        static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    // The intrinsic lists its highest lane first, so lane 0 takes element 7, lane 1 element 6 and
    // so on. This permutation crosses the 128-bit halves, which a plain shuffle would not.
    const __m256i reverse = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s;
        if constexpr (kBackwards)
            s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - i - 7)),
                                            reverse);
        else
            s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_and_si256(s, alpha);
        if (_mm256_testz_si256(a, a)) continue; // all transparent
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        // The mask has one bit for each of 32 bytes, so -1, with every bit set, says that the
        // eight alphas are all 255.
        if (!tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        if (tinted) {
            sl = Div255x16(_mm256_mullo_epi16(sl, mod));
            sh = Div255x16(_mm256_mullo_epi16(sh, mod));
        }
        const __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(out, _mm256_packus_epi16(Over8(sl, _mm256_unpacklo_epi8(d, zero)),
                                                     Over8(sh, _mm256_unpackhi_epi8(d, zero))));
    }
    // The source moves on in the direction of reading, down when backwards, so that it again
    // points at the first texel not yet drawn.
    BlendRowSse2<kBackwards>(dst + i, kBackwards ? src - i : src + i, n - i, m);
}
template <bool kBackwards>
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint8_t* src, int n, const Mod& m) {
    const __m256i zero = _mm256_setzero_si256();
    // Since the tint is the same for the whole row, the two pixels in each half of this register
    // serve for both the low and the high unpacked alphas.
    const __m256i t16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(m.pixel())), zero);
    // Each alpha byte into all four channels of its pixel.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5,
                                            5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        if constexpr (kBackwards) {
            std::memcpy(&eight, src - i - 7, 8);
            eight = __builtin_bswap64(eight);
        } else {
            std::memcpy(&eight, src + i, 8);
        }
        // Eight transparent texels together leave the destination untouched, without it being
        // loaded.
        if (!eight) continue;
        const __m128i packed = _mm_cvtsi64_si128(static_cast<long long>(eight));
        // Both halves of the register hold the eight alphas; the shuffle, within each half, picks its four.
        const __m256i a = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(packed), spread);
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(out);
        // The spread alphas times the tint make the premultiplied source, as in the four-pixel
        // kernel, so both kernels give the same pixels.
        const __m256i sl = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), t16));
        const __m256i sh = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), t16));
        _mm256_storeu_si256(out, _mm256_packus_epi16(Over8(sl, _mm256_unpacklo_epi8(d, zero)),
                                                     Over8(sh, _mm256_unpackhi_epi8(d, zero))));
    }
    BlendRowSse2<kBackwards>(dst + i, kBackwards ? src - i : src + i, n - i, m);
}
// A switch for the whole process, set by AllowWideKernels. It guards no other data, so relaxed
// loads are enough, and a row drawn while it changes comes out the same with either kernel.
std::atomic<bool> wideAllowed{true};

bool HasAvx2() {
    // The processor is asked once, at the first call; the switch is read anew each time.
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideAllowed.load(std::memory_order_relaxed);
}
#endif

template <bool kBackwards, class Texel> void BlendRow(uint32_t* dst, const Texel* src, int n, const Mod& m) {
#if defined(VX_AVX2)
    // The choice is made for each row, and the texel type picks the overload: whole pixels, or the
    // alpha of a white picture.
    if (HasAvx2()) return BlendRowAvx2<kBackwards>(dst, src, n, m);
#endif
    BlendRowSse2<kBackwards>(dst, src, n, m);
}
void FillRow(uint32_t* dst, int n, uint32_t colour) {
#if defined(VX_AVX2)
    if ((colour >> 24) != 0xff && HasAvx2()) return FillRowAvx2(dst, n, colour);
#endif
    FillRowSse2(dst, n, colour);
}

// One bilinear sample from a 2 x 2 block of pixels at (fx, fy) / 256.
inline uint32_t Bilinear(const uint32_t* p, std::ptrdiff_t stride, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    // Reads p[0], p[1] and the two below them, so the caller must see that the block lies within
    // the texels. fx and fy are 0 to 255, which keeps the weights 256 - f above zero.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    // Blends top and bottom first, for the left and right pixel together. The weights add up to
    // 256, so a lane reaches at most 65280 and fits in sixteen unsigned bits.
    const __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    // The high four lanes, the right pixel, are weighted by fx and the low four, the left one, by
    // 256 - fx. With fx = 64, values of 100 and 200 give (19200 + 12800) / 256 = 125.
    const __m128i w =
        _mm_set_epi16(static_cast<short>(fx), static_cast<short>(fx), static_cast<short>(fx),
                      static_cast<short>(fx), static_cast<short>(256 - fx), static_cast<short>(256 - fx),
                      static_cast<short>(256 - fx), static_cast<short>(256 - fx));
    const __m128i h = _mm_mullo_epi16(v, w);
    // Moving the high half down by eight bytes adds the right pixel's share to the left one's.
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    return Lerp(Lerp(p[0], p[1], fx), Lerp(p[stride], p[stride + 1], fx), fy);
#endif
}
inline uint8_t Bilinear(const uint8_t* p, std::ptrdiff_t stride, uint32_t fx, uint32_t fy) {
    // One channel leaves room to keep the full products until the end: at most 255 * 256 * 256,
    // brought back by a single shift of 16. So the result is cut off once, not after each
    // direction.
    const uint32_t top = p[0] * (256 - fx) + p[1] * fx, bottom = p[stride] * (256 - fx) + p[stride + 1] * fx;
    return static_cast<uint8_t>((top * (256 - fy) + bottom * fy) >> 16);
}

// Bilinear samples of a raster part along a line of destination pixels: texel coordinates (16.16) start at
// (u, v) and step (du, dv). Outside the part counts as transparent, so that a turned picture's edges come
// out soft; or, for a picture only scaled, as the nearest edge texel, so that its edges stay as they are.
// The destination pixels [first, last) of a line whose texel coordinate starts at `at` and steps `step`
// (16.16) that land where a 2 x 2 block lies wholly inside [low, high).
void InsideRange(int64_t at, int64_t step, int low, int high, int n, int& first, int& last) {
    // The upper bound is one texel short of `high` because a sample also reads the next texel. For
    // [0, 8) with `at` -0.25 and a step of 0.5, the pixels 1 to 14 qualify: pixel 14 stands at
    // 6.75 and reads texels 6 and 7, pixel 15 at 7.25 would read texel 8.
    const int64_t lo = static_cast<int64_t>(low) << 16, hi = static_cast<int64_t>(high - 1)
                                                             << 16; // tx + 1 < high
    if (step == 0) {
        // A coordinate that does not move is inside for the whole line or for none of it, and the
        // divisions below would have no meaning.
        if (at < lo || at >= hi) first = last = 0;
        return;
    }
    // at + i * step in [lo, hi)
    double a = static_cast<double>(lo - at) / static_cast<double>(step);
    double b = static_cast<double>(hi - at) / static_cast<double>(step);
    // With a negative step the line enters at the high end, so the two crossings change places.
    if (step < 0) std::swap(a, b);
    // Narrows the range it is given, so that calls for u and v one after the other leave the
    // pixels that qualify in both. The clamp comes before the conversion because a tiny step can
    // give a quotient too large for an int.
    first = std::max(first, static_cast<int>(std::clamp(std::ceil(a), 0.0, static_cast<double>(n))));
    last = std::min(last, static_cast<int>(std::clamp(std::ceil(b), 0.0, static_cast<double>(n))));
    // The ends, rounded either way, are checked again one at a time.
    while (first < last && (at + first * step < lo || at + first * step >= hi))
        ++first;
    // The checks can shrink the range but not widen it. A pixel lost to rounding goes to
    // SampleRow's careful path, which gives the same sample more slowly.
    while (last > first && (at + (last - 1) * step < lo || at + (last - 1) * step >= hi))
        --last;
}

// Bilinear samples of a raster part along a line of destination pixels: texel coordinates (16.16) start at
// (u, v) and step (du, dv). Outside the part counts as transparent, so that a turned picture's edges come
// out soft; or, for a picture only scaled, as the nearest edge texel, so that its edges stay as they are.
template <class Texel>
void SampleRow(const Texel* texels, int width, RasterRect part, int64_t u, int64_t v, int64_t du, int64_t dv,
               int n, Texel* out, bool clampToEdge) {
    const int x0 = part.x, y0 = part.y, x1 = part.x + part.w, y1 = part.y + part.h;
    // Reads one texel with the bounds applied: clamped to the part's edge, or zero beyond it. The
    // bounds are the part's and not the raster's, so neighbours in a shared picture do not bleed
    // in.
    auto texel = [&](int x, int y) -> Texel {
        if (clampToEdge) {
            x = std::clamp(x, x0, x1 - 1);
            y = std::clamp(y, y0, y1 - 1);
        }
        return x < x0 || y < y0 || x >= x1 || y >= y1 ? Texel{0}
                                                      : texels[static_cast<std::ptrdiff_t>(y) * width + x];
    };
    auto edge = [&](int i) {
        const int64_t su = u + i * du, sv = v + i * dv;
        // The shift rounds down for negative coordinates too: -0.25 is -16384, which gives texel
        // -1 and a fraction of 192 / 256, so three quarters of the weight falls on texel 0.
        const int tx = static_cast<int>(su >> 16), ty = static_cast<int>(sv >> 16);
        // A block may hang over by one texel and still touch the part, hence x0 - 1; further out
        // all four texels are transparent and need not be blended.
        if (!clampToEdge && (tx < x0 - 1 || ty < y0 - 1 || tx >= x1 || ty >= y1)) return Texel{0};
        const Texel block[4] = {texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1)};
        return Bilinear(block, 2, static_cast<uint32_t>(su >> 8) & 0xff,
                        static_cast<uint32_t>(sv >> 8) & 0xff);
    };
    int first = 0, last = n;
    InsideRange(u, du, x0, x1, n, first, last);
    InsideRange(v, dv, y0, y1, n, first, last);
    // With nothing wholly inside, the first loop takes the whole line and the other two have
    // nothing to do.
    if (first >= last) first = last = n;
    for (int i = 0; i < first; ++i)
        out[i] = edge(i);
    // Between `first` and `last` the 2 x 2 block is known to lie inside the part, so the texels
    // are read straight from the raster with no test per pixel.
    int64_t su = u + first * du, sv = v + first * dv;
    for (int i = first; i < last; ++i, su += du, sv += dv) {
        const Texel* p = texels + static_cast<std::ptrdiff_t>(sv >> 16) * width + (su >> 16);
        out[i] =
            Bilinear(p, width, static_cast<uint32_t>(su >> 8) & 0xff, static_cast<uint32_t>(sv >> 8) & 0xff);
    }
    for (int i = std::max(first, last); i < n; ++i)
        out[i] = edge(i);
}

constexpr double kFixed = 65536.0;

int64_t Fixed(double v) {
    // Sixteen bits of fraction: 1.5 becomes 98304. A step is rounded by at most half a unit, so
    // after 1000 pixels a coordinate is off by less than a hundredth of a texel.
    return static_cast<int64_t>(std::llround(v * kFixed));
}

#if defined(__SSE2__)
// An 8 x 8 block of bytes, rows and columns swapped.
inline void Transpose8x8(const uint8_t* in, std::ptrdiff_t inStride, uint8_t* out, std::ptrdiff_t outStride) {
    // Three rounds of interleaving, by bytes, pairs and fours, gather the columns. Each of the
    // four registers in `c` then holds two finished rows of eight bytes, the low half first.
    __m128i r[8];
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + k * inStride));
    const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]),
                  a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1),
                  b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i c[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                          _mm_unpackhi_epi32(b1, b3)};
    for (int k = 0; k < 4; ++k) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k) * outStride), c[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k + 1) * outStride), _mm_srli_si128(c[k], 8));
    }
}
#endif

// Rows and columns swapped, a block at a time.
template <class T> void Transpose(const std::vector<T>& in, std::vector<T>& out, int side) {
    // Written down the columns in one go, each store would land a whole row from the last; working
    // in small squares keeps both sides in the cache. The picture must be `side` by `side`, and
    // `out` must be another vector than `in`.
    constexpr int kBlock = 32;
    out.resize(in.size());
    const T* src = in.data();
    T* dst = out.data();
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, uint8_t>) {
        // The part of the side that whole 8 x 8 blocks cover. For a side of 45 it is 40; the loops
        // below then take columns 40 to 44 of the first 40 rows, and the last five rows in full.
        const int whole = side / 8 * 8;
        for (int j = 0; j < whole; j += 8)
            for (int i = 0; i < whole; i += 8)
                Transpose8x8(src + static_cast<std::ptrdiff_t>(j) * side + i, side,
                             dst + static_cast<std::ptrdiff_t>(i) * side + j, side);
        for (int j = 0; j < side; ++j) // the strips past the last whole block
            for (int i = (j < whole ? whole : 0); i < side; ++i)
                dst[static_cast<std::ptrdiff_t>(i) * side + j] =
                    src[static_cast<std::ptrdiff_t>(j) * side + i];
        return;
    }
#endif
    for (int bj = 0; bj < side; bj += kBlock) {
        const int ej = std::min(side, bj + kBlock);
        for (int bi = 0; bi < side; bi += kBlock) {
            const int ei = std::min(side, bi + kBlock);
            for (int j = bj; j < ej; ++j) {
                const T* row = src + static_cast<std::ptrdiff_t>(j) * side;
                T* column = dst + j;
                for (int i = bi; i < ei; ++i)
                    column[static_cast<std::ptrdiff_t>(i) * side] = row[i];
            }
        }
    }
}

// Ids are handed out once and not used again, so a kept result or command can tell a new raster
// from an old one that lay at the same address. Atomic, so that rasters may be made on more than
// one thread.
std::atomic<uint64_t> nextRaster{1};

// Must stay a power of two, since Turned wraps angles with a mask of kAngles - 1, and 32 parts of
// a step make it exactly 65536 parts to the quarter turn.
constexpr int kAngles = 2048; // over a quarter turn: a fifth of a pixel at the rim of a 980-pixel light
constexpr int kCell = 8;      // what a frame marks as changed, a square of the picture

// Alpha by radius and angle, and where each pixel of the quadrant right of and below the centre falls in it;
// nothing when the picture has alpha outside its inscribed circle.
void BuildPolar(const Raster& r) {
    const int half = r.width / 2;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Measured from pixel centres to the picture's middle. Returning here leaves `place`
            // empty, which tells Turned to go on sampling the texels; a table by radius would lose
            // what lies in the corners.
            const double dx = x + 0.5 - half, dy = y + 0.5 - half;
            if (dx * dx + dy * dy > static_cast<double>(half) * half &&
                r.alpha[static_cast<std::size_t>(y) * r.width + x])
                return;
        }
    Raster::Polar& p = r.polar;
    const int rows =
        half + 3; // to the rim and a row beyond, which the last radii read as their outer neighbour
    p.table.assign(static_cast<std::size_t>(rows) * kAngles, 0);
    const RasterRect all{0, 0, r.width, r.height};
    for (int radius = 0; radius < rows; ++radius)
        for (int k = 0; k < kAngles; ++k) {
            // Row `radius`, column k holds the alpha at that distance and angle. Half a texel is
            // taken off because SampleRow counts from texel centres.
            const double a = k * (std::numbers::pi / 2) / kAngles;
            const double u = half + radius * std::cos(a) - 0.5, v = half + radius * std::sin(a) - 0.5;
            uint8_t out = 0;
            // One point and no step: SampleRow is used here for a single bilinear sample,
            // transparent outside the picture.
            SampleRow(r.alpha.data(), r.width, all, Fixed(u), Fixed(v), 0, 0, 1, &out, false);
            p.table[static_cast<std::size_t>(radius) * kAngles + k] = out;
        }
    p.place.resize(static_cast<std::size_t>(half) * half);
    for (int j = 0; j < half; ++j)
        for (int i = 0; i < half; ++i) {
            const double dx = i + 0.5, dy = j + 0.5, d = std::hypot(dx, dy);
            uint32_t& at = p.place[static_cast<std::size_t>(j) * half + i];
            // These corner pixels lie beyond the rim and the row after it. They get a marker that
            // Turned draws as transparent, without a look at the table.
            if (d >= half + 1) {
                at = 0xffffffffu;
                continue;
            }
            // The radius is kept in 1/128 of a pixel and the angle in 1/32 of a table step. Ten
            // pixels out at 45 degrees gives 1280 and 32768, half of the quarter turn's 65536.
            const auto radius = static_cast<uint32_t>(std::lround(d * 128));
            const auto angle = static_cast<uint32_t>(
                                   std::lround(std::atan2(dy, dx) / (std::numbers::pi / 2) * kAngles * 32)) &
                               0xffffu;
            at = radius | angle << 16;
        }
}

} // namespace

Raster::Raster() : id(nextRaster++) {}

void SoftwareCanvas::AllowWideKernels([[maybe_unused]] bool allow) {
#if defined(VX_AVX2)
    // Applies to every canvas in the process from the next row drawn. Where the wide kernels are
    // not compiled in, the call does nothing.
    wideAllowed = allow;
#endif
}

std::shared_ptr<Raster> Raster::FromStraight(const uint32_t* argb, int width, int height, int pitchPixels) {
    auto r = std::make_shared<Raster>();
    r->width = std::max(0, width);
    r->height = std::max(0, height);
    r->pixels.resize(static_cast<std::size_t>(r->width) * r->height);
    for (int y = 0; y < r->height; ++y) {
        // The pitch counts pixels, not bytes, and may be larger than the width; the raster's own
        // rows follow each other without a gap.
        const uint32_t* in = argb + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        uint32_t* out = r->pixels.data() + static_cast<std::ptrdiff_t>(y) * r->width;
        for (int x = 0; x < r->width; ++x) {
            const uint32_t p = in[x], a = p >> 24;
            // Rounded so that a full channel comes out as exactly its alpha and a lower one no
            // higher, which Over needs. A channel of 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            // Transparent pixels become plain zero whatever colour they carried, so that leftover
            // colour cannot disturb the test for a white picture.
            out[x] = a == 0xff ? p
                     : a == 0  ? 0u
                               : a << 24 | pm(p >> 16 & 0xff) << 16 | pm(p >> 8 & 0xff) << 8 | pm(p & 0xff);
        }
    }
    // Runs last, since it reads the finished pixels and may replace them with alpha.
    r->Classify();
    return r;
}

void Raster::Classify() {
    // A picture without pixels keeps its flags. A white one that was already reduced to its alpha
    // also stops here, so a second call does it no harm.
    if (pixels.empty()) return;
    opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
    quarterSymmetric = false;
    // The same picture a quarter turn on, to within what rasterising leaves at anti-aliased edges (which
    // differ a little between edges that run across and along the rows).
    if (width == height && width >= 8 && width % 2 == 0) {
        const int side = width;
        // For a 64 x 64 picture 4096 / 200 allows 20 pixels that differ. The outer loop stops at
        // the end of the row where the count goes over, so pictures that are clearly not symmetric
        // cost little.
        const std::size_t limit = static_cast<std::size_t>(side) * side / 200; // half a percent of the pixels
        std::size_t off = 0;
        uint64_t total = 0;
        for (int y = 0; y < side && off <= limit; ++y)
            for (int x = 0; x < side; ++x) {
                const uint32_t a = pixels[static_cast<std::size_t>(y) * side + x];
                // The place where pixel (x, y) lands after a quarter turn about the middle. An
                // even side puts the middle on a pixel corner, so whole pixels land on whole
                // pixels.
                const uint32_t b = pixels[static_cast<std::size_t>(side - 1 - x) * side + y];
                int worst = 0;
                for (int k = 0; k < 32; k += 8) {
                    const int d = std::abs(static_cast<int>(a >> k & 0xff) - static_cast<int>(b >> k & 0xff));
                    worst = std::max(worst, d);
                    total += static_cast<uint64_t>(d);
                }
                // A pixel counts as off when its worst channel differs by more than 32 levels;
                // smaller differences still add to `total`, which catches a picture that is
                // slightly wrong everywhere.
                off += worst > 32;
            }
        quarterSymmetric = off <= limit && total <= 4ull * side * side; // a level a channel on average
    }
    // Needs the pixels, so it runs before a white picture gives them up.
    MakeRuns();
    // White all over (text, lights): its alpha says everything.
    const bool allWhite = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) {
        // In premultiplied form white means that each colour channel equals the alpha. A fully
        // transparent pixel passes as well.
        const uint32_t a = p >> 24;
        return (p & 0xff) == a && (p >> 8 & 0xff) == a && (p >> 16 & 0xff) == a;
    });
    if (allWhite) {
        // From here on such a raster is drawn from `alpha`, one byte a texel. `opaque` and
        // `quarterSymmetric` keep what was found from the pixels.
        alpha.resize(pixels.size());
        std::transform(pixels.begin(), pixels.end(), alpha.begin(),
                       [](uint32_t p) { return static_cast<uint8_t>(p >> 24); });
        pixels = {};
        runs = {};
        rows = {};
    }
}

void Raster::MakeRuns() {
    runs.clear();
    rows.clear();
    // With `rows` left empty DoBlit blends the whole line. The upper limit is there because a run
    // stores its start and length in sixteen bits.
    if (width < 32 || width > 0xffff) return; // small pictures blend as they are
    constexpr int kLeastFill = 16;            // shorter runs of one colour blend with their neighbours
    rows.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        // rows[y] is the index of the first run of line y, so a line's runs go from rows[y] up to
        // rows[y + 1]; a transparent line has none.
        rows.push_back(static_cast<uint32_t>(runs.size()));
        const uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        auto add = [&](int x, int n, Run::Kind kind, uint32_t colour) {
            if (n <= 0) return;
            // Touching runs of one kind are joined. Comparing with rows.back() keeps a run from
            // joining one of the line above, and fills stay apart because their colours may
            // differ.
            if (!runs.empty() && runs.size() > rows.back() && runs.back().kind == kind &&
                kind != Run::kFill && runs.back().x + runs.back().n == x) {
                runs.back().n = static_cast<uint16_t>(runs.back().n + n);
                return;
            }
            runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(n), kind, colour});
        };
        int x = 0;
        while (x < width) {
            const uint32_t p = row[x];
            // Counts how far this exact pixel repeats. With 5 mixed opaque pixels, 20 of one
            // colour and 15 transparent ones, the line becomes a copy of 5 and a fill of 20, and
            // the rest is left out.
            int same = 1;
            while (x + same < width && row[x + same] == p)
                ++same;
            if (!(p >> 24)) {
                x += same; // transparent: nothing to draw
            } else if (same >= kLeastFill) {
                add(x, same, Run::kFill, p);
                x += same;
            } else {
                // Up to the next transparent pixel or long run of one colour.
                int end = x;
                bool opaqueRun = true;
                // The first pixel here repeats fewer than kLeastFill times, or the branch above
                // would have taken it, so `end` moves on at least once and the outer loop always
                // advances.
                while (end < width && (row[end] >> 24)) {
                    int k = 1;
                    while (end + k < width && row[end + k] == row[end] && k < kLeastFill)
                        ++k;
                    if (k >= kLeastFill) break;
                    // One translucent pixel makes the whole stretch a blend; a copy would
                    // overwrite what should shine through.
                    opaqueRun = opaqueRun && (row[end] >> 24) == 0xff;
                    ++end;
                }
                add(x, end - x, opaqueRun ? Run::kCopy : Run::kBlend, 0);
                x = end;
            }
        }
    }
    // One entry past the last line, so that rows[y + 1] holds for that line too.
    rows.push_back(static_cast<uint32_t>(runs.size()));
}

std::shared_ptr<Raster> RoundedRectRaster(int w, int h, float radius, Color fill, Color rim, float rimWidth) {
    auto r = std::make_shared<Raster>();
    r->width = std::max(1, w);
    r->height = std::max(1, h);
    r->pixels.assign(static_cast<std::size_t>(r->width) * r->height, 0);
    const float W = static_cast<float>(r->width), H = static_cast<float>(r->height);
    // Neither the rim nor the corner can be larger than half the shorter side. The inner radius is
    // smaller by the rim's width, so both curves share a centre and the rim keeps its width round
    // the corner.
    const float band = std::clamp(rimWidth, 0.0f, std::min(W, H) / 2);
    const float outerR = std::clamp(radius, 0.0f, std::min(W, H) / 2);
    const float innerR = std::max(0.0f, outerR - band);
    // Coverage of a pixel by a rounded rectangle inset by `inset`: the distance to its edge, signed.
    auto coverage = [&](float cx, float cy, float inset, float rr) {
        const float hx = W / 2 - inset, hy = H / 2 - inset;
        // The inset has used up the rectangle, so nothing is left inside and the rim covers it
        // all.
        if (hx <= 0 || hy <= 0) return 0.0f;
        // How far the point lies beyond the corner circle's centre in each direction. Where both
        // are positive the distance is measured to that centre, elsewhere to the straight side.
        const float qx = std::fabs(cx - W / 2) - (hx - rr), qy = std::fabs(cy - H / 2) - (hy - rr);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float inside = std::min(std::max(qx, qy), 0.0f);
        // A pixel centre right on the edge counts as half covered, one half a pixel inside as full
        // and one half a pixel outside as none; this is what smooths the edge.
        return std::clamp(0.5f - (outside + inside - rr), 0.0f, 1.0f);
    };
    // A rim thinner than half a pixel, or a transparent one, is left out. `inner` then equals
    // `outer`, the rim's share is zero and the fill reaches to the edge.
    const bool withRim = band >= 0.5f && rim.a > 0;
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float outer = coverage(cx, cy, 0, outerR);
            if (outer <= 0) continue;
            const float inner = withRim ? coverage(cx, cy, band, innerR) : outer;
            // The fill inside the rim, the rim between: premultiplied, so the parts add.
            const float fa = std::clamp(fill.a, 0.0f, 1.0f) * inner,
                        ra = std::clamp(rim.a, 0.0f, 1.0f) * (outer - inner);
            auto channel = [&](float f, float m) { return Byte(f * fa + m * ra); };
            const uint32_t a = Byte(fa + ra);
            // The channels are rounded apart from the alpha and could end up above it; the limit
            // keeps the pixel premultiplied, so that Over cannot overflow a channel.
            r->pixels[static_cast<std::size_t>(y) * r->width + x] =
                a << 24 | std::min(a, channel(fill.r, rim.r)) << 16 |
                std::min(a, channel(fill.g, rim.g)) << 8 | std::min(a, channel(fill.b, rim.b));
        }
    r->Classify();
    return r;
}

std::shared_ptr<Raster> ScaledRaster(const Raster& raster, RasterRect part, int w, int h) {
    auto scaled = std::make_shared<Raster>();
    scaled->width = std::max(1, w);
    scaled->height = std::max(1, h);
    scaled->pixels.assign(static_cast<std::size_t>(scaled->width) * scaled->height, 0);
    // A canvas of its own over the new pixels. They start transparent, so blending over them
    // leaves just the samples.
    SoftwareCanvas canvas(scaled->pixels.data(), scaled->width, scaled->height, scaled->width);
    // Centred and as large as the buffer, so the part's edges fall on the buffer's. With no turn
    // the samples are clamped to the edge and the border does not fade.
    canvas.BlitTransformed(raster, part, {scaled->width / 2.0f, scaled->height / 2.0f},
                           {static_cast<float>(scaled->width), static_cast<float>(scaled->height)}, 0,
                           Color::White());
    // Judged afresh from the scaled pixels instead of copied from the source, since the part may
    // be opaque or white where the whole is not.
    scaled->Classify();
    return scaled;
}

// The second thread. It draws through its own SoftwareCanvas, so clip, scratch rows and kept
// quadrant are not shared with the owner; just the pixels are, and Replay gives the two threads
// different bands. Start hands over work, Wait returns when it is done, and the two must
// alternate.
class SoftwareCanvas::Lane {
public:
    explicit Lane(const SoftwareCanvas& owner)
        : _canvas(owner._pixels, owner._width, owner._height, owner._pitch), _thread([this] { Loop(); }) {}
    ~Lane() {
        {
            // Set under the lock, so the thread cannot miss it between testing its condition and
            // going to sleep. The join then keeps the members alive until the thread has left
            // Loop.
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    void Start(const std::vector<Command>& commands, const std::vector<Clip>& bands, std::size_t first,
               std::size_t step) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Pointers are kept, not copies, so neither list may change or go away before Wait has
            // returned.
            _commands = &commands;
            _bands = &bands;
            _first = first;
            _step = step;
            _busy = true;
        }
        _wake.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        // One condition variable serves both directions. Each side waits on its own predicate, so
        // being woken by the other's signal does no harm.
        _wake.wait(lock, [this] { return !_busy; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _busy || _quit; });
            if (_quit) return;
            // Let go while drawing; _busy stays set, so Wait goes on waiting. Taking the lock
            // again to clear it also makes the pixels written here visible to the thread that
            // waits.
            lock.unlock();
            _canvas.RunBands(*_commands, *_bands, _first, _step);
            lock.lock();
            _busy = false;
            _wake.notify_all();
        }
    }

    SoftwareCanvas _canvas;
    std::mutex _mutex;
    std::condition_variable _wake;
    const std::vector<Command>* _commands = nullptr;
    const std::vector<Clip>* _bands = nullptr;
    std::size_t _first = 0, _step = 1;
    bool _busy = false, _quit = false;
    std::thread _thread; // last: started once the rest is ready
};

// The pixels stay the caller's and must outlive the canvas. The pitch is in pixels, and a negative
// size counts as zero, so the clip starts as a valid rectangle.
SoftwareCanvas::SoftwareCanvas(uint32_t* pixels, int width, int height, int pitchPixels)
    : _pixels(pixels), _width(std::max(0, width)), _height(std::max(0, height)), _pitch(pitchPixels) {
    ResetClip();
}

// Defined here, where Lane is a complete type, as destroying the pointer to it requires.
SoftwareCanvas::~SoftwareCanvas() = default;

namespace {

// The processors this process may run on: a program pinned to one core has one, however many the machine
// has (which is all std::thread::hardware_concurrency counts).
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    // If the call fails, the count of the machine's processors below is used instead. That one may
    // be 0 when unknown, and StartLane then makes no thread.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

} // namespace

void SoftwareCanvas::StartLane() {
    // Counted once for the process. On a single processor a second thread would just take turns
    // with the first, so Replay then draws alone; calling this again with a lane already there
    // does nothing.
    static const bool cores = UsableCores() >= 2;
    if (cores && !_lane) _lane = std::make_unique<Lane>(*this);
}

void SoftwareCanvas::SetClip(int x, int y, int w, int h) {
    // The end is clamped between the start and the canvas, so a clip may be empty but not inside
    // out. With x = -10 and a width of 30 the columns 0 to 19 remain.
    _clip.x0 = std::clamp(x, 0, _width);
    _clip.y0 = std::clamp(y, 0, _height);
    _clip.x1 = std::clamp(x + std::max(0, w), _clip.x0, _width);
    _clip.y1 = std::clamp(y + std::max(0, h), _clip.y0, _height);
}

void SoftwareCanvas::DoFill(float x, float y, float w, float h, Color color) {
    const uint32_t colour = Premultiplied(color);
    if (!(colour >> 24)) return;
    // Both edges are rounded, not the width, so rectangles that share an edge neither overlap nor
    // leave a gap. One from 0.4 that is 10.2 wide covers 0 to 10, and its neighbour from 10.6
    // starts at 11.
    const int x0 = std::max(_clip.x0, static_cast<int>(std::lround(x))),
              x1 = std::min(_clip.x1, static_cast<int>(std::lround(x + w)));
    const int y0 = std::max(_clip.y0, static_cast<int>(std::lround(y))),
              y1 = std::min(_clip.y1, static_cast<int>(std::lround(y + h)));
    for (int row = y0; row < y1 && x0 < x1; ++row)
        FillRow(Row(row) + x0, x1 - x0, colour);
}

void SoftwareCanvas::DoBlit(const Raster& raster, RasterRect part, int x, int y, Color tint) {
    // Trims the part to the raster on the right and below; one that starts left of or above it is
    // not drawn at all.
    part.w = std::min(part.w, raster.width - part.x);
    part.h = std::min(part.h, raster.height - part.y);
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0) return;
    const Mod m = MakeMod(tint);
    if (m.a == 0) return;
    const int x0 = std::max(_clip.x0, x), x1 = std::min(_clip.x1, x + part.w);
    const int y0 = std::max(_clip.y0, y), y1 = std::min(_clip.y1, y + part.h);
    // Without a tint an opaque picture is copied line by line. White ones are left out even when
    // opaque, because their pixels were given up for alpha.
    const bool copy = raster.opaque && m.identity() && !raster.white();
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        // Source columns that match the clipped destination; what the clip cuts from the left is
        // skipped in the source too.
        const int sy = part.y + row - y, sx0 = part.x + (x0 - x), sx1 = sx0 + (x1 - x0);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(sy) * raster.width + sx0;
        uint32_t* out = Row(row) + x0;
        if (raster.white()) {
            BlendRow<false>(out, raster.alpha.data() + at, x1 - x0, m);
        } else if (copy) {
            std::memcpy(out, raster.pixels.data() + at, static_cast<std::size_t>(x1 - x0) * sizeof(uint32_t));
        } else if (!raster.rows.empty()) {
            for (uint32_t k = raster.rows[sy]; k < raster.rows[sy + 1]; ++k) {
                const Raster::Run& r = raster.runs[k];
                // Runs belong to the whole raster line, so each is cut to the columns wanted here,
                // which drops those outside the part or the clip.
                const int a = std::max<int>(r.x, sx0), b = std::min<int>(r.x + r.n, sx1);
                if (a >= b) continue;
                uint32_t* d = out + (a - sx0);
                const uint32_t* src =
                    raster.pixels.data() + static_cast<std::ptrdiff_t>(sy) * raster.width + a;
                // A fill tints its colour once for the run. A copy holds just while there is no
                // tint; with one, its pixels go through the blend like the others.
                if (r.kind == Raster::Run::kFill)
                    FillRow(d, b - a, m.identity() ? r.colour : Tinted(r.colour, m));
                else if (r.kind == Raster::Run::kCopy && m.identity())
                    std::memcpy(d, src, static_cast<std::size_t>(b - a) * sizeof(uint32_t));
                else
                    BlendRow<false>(d, src, b - a, m);
            }
        } else {
            BlendRow<false>(out, raster.pixels.data() + at, x1 - x0, m);
        }
    }
}

void SoftwareCanvas::DoTransformed(const Raster& raster, RasterRect part, Vec2 centre, Vec2 size,
                                   float degrees, Color tint) {
    // The branch picks the texel type; the template does the same work on alpha bytes or on whole
    // pixels.
    if (raster.white())
        Transformed(raster, raster.alpha.data(), part, centre, size, degrees, tint);
    else
        Transformed(raster, raster.pixels.data(), part, centre, size, degrees, tint);
}

template <class Texel>
void SoftwareCanvas::Transformed(const Raster& raster, const Texel* texels, RasterRect part, Vec2 centre,
                                 Vec2 size, float degrees, Color tint) {
    part.w = std::min(part.w, raster.width - part.x);
    part.h = std::min(part.h, raster.height - part.y);
    // Below half a pixel either way nothing is drawn, which also keeps the divisions by the size
    // away from zero. The size's sign is not used, so a negative one does not mirror.
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || std::fabs(size.x) < 0.5f ||
        std::fabs(size.y) < 0.5f)
        return;
    const Mod m = MakeMod(tint);
    if (m.a == 0) return;
    // Screen y grows downwards: a turn anticlockwise on screen takes (1, 0) to (cos, -sin).
    const double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    // A smaller turn is drawn with its edges clamped like a picture only scaled, so they stay
    // hard; from here on they blend into transparency.
    const bool turned = std::fabs(degrees) >= 0.01f;
    const double hw = std::fabs(size.x) / 2, hh = std::fabs(size.y) / 2;
    // Half the box round the turned picture. One of 100 x 50 turned by 90 degrees reaches 25 to
    // each side and 50 up and down.
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    const int x0 = std::max(_clip.x0, static_cast<int>(std::floor(centre.x - ex))),
              x1 = std::min(_clip.x1, static_cast<int>(std::ceil(centre.x + ex)));
    const int y0 = std::max(_clip.y0, static_cast<int>(std::floor(centre.y - ey))),
              y1 = std::min(_clip.y1, static_cast<int>(std::ceil(centre.y + ey)));
    if (x0 >= x1 || y0 >= y1) return;
    // From a destination offset to the picture's own frame: turn back, then scale into texels.
    const double kx = part.w / std::fabs(size.x), ky = part.h / std::fabs(size.y);
    // Texels to move for one pixel on the screen. The turn is undone first and the scale applied
    // after, so a picture drawn at half size steps two texels a pixel.
    const double du = c * kx, dv = s * ky;        // per destination pixel to the right
    const double duRow = -s * kx, dvRow = c * ky; // per destination pixel down
    // The scratch row is kept by the canvas between draws to save allocating it each time, so one
    // canvas must not draw on two threads at once.
    std::vector<Texel>& row = [this]() -> std::vector<Texel>& {
        if constexpr (std::is_same_v<Texel, uint8_t>)
            return _scratchAlpha;
        else
            return _scratch;
    }();
    row.resize(static_cast<std::size_t>(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        // Measured between pixel centres, with half a texel taken off at the end. A picture 4 wide
        // drawn at its size about x = 2 starts at dx = -1.5, so u = 2 - 1.5 - 0.5 = 0: exactly
        // texel 0.
        const double dx = x0 + 0.5 - centre.x, dy = y + 0.5 - centre.y;
        // Worked out anew for each line, so the rounding of the fixed-point steps does not build
        // up down the picture.
        const double u = part.x + part.w / 2.0 + dx * du + dy * duRow - 0.5;
        const double v = part.y + part.h / 2.0 + dx * dv + dy * dvRow - 0.5;
        SampleRow(texels, raster.width, part, Fixed(u), Fixed(v), Fixed(du), Fixed(dv), x1 - x0, row.data(),
                  !turned);
        BlendRow<false>(Row(y) + x0, row.data(), x1 - x0, m);
    }
}

void SoftwareCanvas::DoTurned(const Raster& raster, Vec2 centre, float degrees, Color tint) {
    // Turning by quadrants needs a picture that looks the same after a quarter turn; any other is
    // sampled in full at its own size.
    if (!raster.quarterSymmetric) {
        DoTransformed(raster, {0, 0, raster.width, raster.height}, centre,
                      {static_cast<float>(raster.width), static_cast<float>(raster.height)}, degrees, tint);
        return;
    }
    if (raster.white())
        Turned(raster, raster.alpha.data(), centre, degrees, tint);
    else
        Turned(raster, raster.pixels.data(), centre, degrees, tint);
}

template <class Texel>
void SoftwareCanvas::Turned(const Raster& raster, const Texel* texels, Vec2 centre, float degrees,
                            Color tint) {
    const Mod m = MakeMod(tint);
    if (m.a == 0) return;
    const int half = raster.width / 2;
    // Rounded to a pixel corner so that the four quadrants meet without a seam and one sampled
    // quadrant fits all of them. The picture therefore moves in whole pixels.
    const int cx = static_cast<int>(std::lround(centre.x)), cy = static_cast<int>(std::lround(centre.y));
    if (cx + half <= _clip.x0 || cx - half >= _clip.x1 || cy + half <= _clip.y0 || cy - half >= _clip.y1)
        return;
    std::vector<Texel>* quadrant;
    std::vector<Texel>* transposed;
    if constexpr (std::is_same_v<Texel, uint8_t>) {
        quadrant = &_quadrant.alpha;
        transposed = &_quadrant.transposedAlpha;
    } else {
        quadrant = &_quadrant.pixels;
        transposed = &_quadrant.transposed;
    }
    // The quadrant right of and below the centre; the others are the same turned by quarter turns. Kept for
    // the next draw of the same raster at the same angle (the frame's next band).
    const std::size_t n = static_cast<std::size_t>(half) * half;
    // The quadrant holds untinted texels, so the tint is not part of the test. Its size tells when
    // the other texel kind was drawn last, and the polar flag when the table was made since.
    if (_quadrant.raster != raster.id || _quadrant.degrees != degrees || quadrant->size() != n ||
        _quadrant.polar != !raster.polar.place.empty()) {
        quadrant->resize(n);
        const Raster::Polar& polar = raster.polar;
        if (!polar.place.empty()) {
            // A turn is a shift along the angle: each pixel reads two radii at its shifted angle.
            double quarter = std::fmod(degrees, 90.0);
            // By symmetry only the turn within a quarter matters, and fmod keeps the sign: -30
            // becomes 60, which is a shift of 43691 of the 65536 parts.
            if (quarter < 0) quarter += 90.0;
            const auto shift = static_cast<uint32_t>(std::lround(quarter / 90.0 * kAngles * 32));
            const uint8_t* table = polar.table.data();
            const uint32_t* places = polar.place.data();
            Texel* out = quadrant->data();
            for (std::size_t at = 0; at < n; ++at) {
                const uint32_t place = places[at];
                if (place == 0xffffffffu) {
                    out[at] = 0;
                    continue;
                }
                // Adding 16 rounds to the nearest of the 2048 steps, and the mask wraps past the
                // quarter, where the picture repeats. A pixel at 67.5 degrees (49152) with a shift
                // of 43691 gives step 2901, wrapped to 853, about 37.5 degrees.
                const uint32_t angle = (((place >> 16) + shift + 16) >> 5) & (kAngles - 1);
                // The low seven bits are the fraction between two radii, doubled for weights out
                // of 256. A radius of 10.5 is kept as 1344: row 10 and a fraction of 128. The
                // outer neighbour is one table row on, at p[kAngles].
                const uint32_t radius = place & 0xffff, f = (radius & 127) << 1;
                const uint8_t* p = table + static_cast<std::size_t>(radius >> 7) * kAngles + angle;
                out[at] = static_cast<Texel>((p[0] * (256 - f) + p[kAngles] * f) >> 8);
            }
        } else {
            const double t = degrees * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
            const RasterRect all{0, 0, raster.width, raster.height};
            for (int j = 0; j < half; ++j) {
                const double dx = 0.5, dy = j + 0.5;
                // The turned source position of the first pixel in line j. Each pixel to the right
                // then moves by (c, s), which is Transformed's mapping at a scale of one.
                const double u = half + dx * c - dy * s - 0.5, v = half + dx * s + dy * c - 0.5;
                SampleRow(texels, raster.width, all, Fixed(u), Fixed(v), Fixed(c), Fixed(s), half,
                          quadrant->data() + static_cast<std::size_t>(j) * half, false);
            }
        }
        // Done once with the quadrant and kept beside it; reading the quadrant by columns for two
        // of the four parts would be slower and would not fit the row kernels.
        Transpose(*quadrant, *transposed, half);
        _quadrant.raster = raster.id;
        _quadrant.degrees = degrees;
        _quadrant.polar = !polar.place.empty();
    }
    // Screen pixel (cx + i, cy + j) is quadrant[j][i]; turning a quarter at a time, (cx - 1 - i, cy + j) is
    // transposed[j][i], (cx - 1 - i, cy - 1 - j) is quadrant[j][i] and (cx + i, cy - 1 - j) transposed[j][i].
    struct Part {
        const std::vector<Texel>* source;
        bool right, below;
    };
    // Clockwise from the lower right. The parts do not overlap, so no pixel is blended twice.
    const Part parts[] = {{quadrant, true, true},
                          {transposed, false, true},
                          {quadrant, false, false},
                          {transposed, true, false}};
    for (const Part& p : parts) {
        const int qx0 = p.right ? cx : cx - half, qx1 = p.right ? cx + half : cx;
        const int qy0 = p.below ? cy : cy - half, qy1 = p.below ? cy + half : cy;
        const int x0 = std::max(_clip.x0, qx0), x1 = std::min(_clip.x1, qx1);
        const int y0 = std::max(_clip.y0, qy0), y1 = std::min(_clip.y1, qy1);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; ++y) {
            // Lines are counted away from the centre, so above it they run upwards: the line just
            // above cy is j = 0.
            const int j = p.below ? y - cy : cy - 1 - y;
            const Texel* line = p.source->data() + static_cast<std::ptrdiff_t>(j) * half;
            // Left of the centre the columns also count outwards, so the texels are read
            // backwards: at x0 = cx - half the line starts from its last texel and ends at its
            // first.
            if (p.right)
                BlendRow<false>(Row(y) + x0, line + (x0 - cx), x1 - x0, m);
            else
                BlendRow<true>(Row(y) + x0, line + (cx - 1 - x0), x1 - x0, m);
        }
    }
}

void SoftwareCanvas::DoRadial(const Raster& raster, Vec2 centre, Vec2 size, float fraction, Color tint) {
    if (fraction <= 0 || raster.empty()) return;
    const Mod m = MakeMod(tint);
    const int x0 = std::max(_clip.x0, static_cast<int>(std::floor(centre.x - size.x / 2))),
              x1 = std::min(_clip.x1, static_cast<int>(std::ceil(centre.x + size.x / 2)));
    const int y0 = std::max(_clip.y0, static_cast<int>(std::floor(centre.y - size.y / 2))),
              y1 = std::min(_clip.y1, static_cast<int>(std::ceil(centre.y + size.y / 2)));
    // The share of the circle to draw, as an angle. A fraction of 1 gives the full turn, which no
    // pixel's angle exceeds.
    const double limit = std::clamp(fraction, 0.0f, 1.0f) * 2 * std::numbers::pi;
    for (int row = y0; row < y1; ++row) {
        uint32_t* d = Row(row);
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - centre.x, dy = row + 0.5 - centre.y;
            // With the arguments in this order the angle is 0 straight up and a quarter turn at
            // the right, so a fraction of 0.25 draws the upper right quarter.
            double a = std::atan2(dx, -dy); // clockwise from straight up
            if (a < 0) a += 2 * std::numbers::pi;
            if (a > limit) continue;
            // Takes the nearest texel without blending, and the clamp keeps pixels at the box's
            // rounded-out border on the picture.
            const int tx =
                std::clamp(static_cast<int>((dx / size.x + 0.5) * raster.width), 0, raster.width - 1);
            const int ty =
                std::clamp(static_cast<int>((dy / size.y + 0.5) * raster.height), 0, raster.height - 1);
            const std::size_t at = static_cast<std::size_t>(ty) * raster.width + tx;
            // Both ways give a premultiplied, tinted pixel; a white raster has just its alpha to
            // scale the tint by.
            uint32_t s = raster.white() ? Scale(m.pixel(), raster.alpha[at]) : Tinted(raster.pixels[at], m);
            if (s >> 24) d[x] = Over(s, d[x]);
        }
    }
}

void SoftwareCanvas::Record() {
    // Until Replay the drawing calls are kept instead of carried out. Commands left from an
    // earlier recording are dropped, while the previous frame's stay for the comparison.
    _recording = true;
    _commands.clear();
}

void SoftwareCanvas::Keep(Command c, Clip box) {
    // The clip is part of the command, because it may change again before Replay. The raster is
    // held by pointer and must live until then; its id is copied so that a later frame can compare
    // without touching a raster that may be gone.
    c.clip = _clip;
    c.box = box;
    if (c.raster) c.rasterId = c.raster->id;
    _commands.push_back(c);
}

bool SoftwareCanvas::Command::Same(const Command& o) const {
    // The box is left out, as it follows from the other fields. Numbers must match exactly, so a
    // move of a fraction of a pixel redraws the command, which costs time but leaves no stale
    // pixels.
    return op == o.op && rasterId == o.rasterId && part.x == o.part.x && part.y == o.part.y &&
           part.w == o.part.w && part.h == o.part.h && x == o.x && y == o.y && w == o.w && h == o.h &&
           ix == o.ix && iy == o.iy && centre == o.centre && size == o.size && degrees == o.degrees &&
           fraction == o.fraction && colour == o.colour && clip == o.clip;
}

namespace {

// The pixels within `reach` of a point, whole pixels outwards.
template <class Clip> Clip Around(Vec2 centre, float reachX, float reachY) {
    return {static_cast<int>(std::floor(centre.x - reachX)), static_cast<int>(std::floor(centre.y - reachY)),
            static_cast<int>(std::ceil(centre.x + reachX)), static_cast<int>(std::ceil(centre.y + reachY))};
}

} // namespace

void SoftwareCanvas::Fill(float x, float y, float w, float h, Color color) {
    if (!_recording) return DoFill(x, y, w, h, color);
    // The box rounds its edges as DoFill does, so it covers exactly the pixels that will be
    // filled.
    Keep({.op = Command::kFill, .x = x, .y = y, .w = w, .h = h, .colour = color},
         {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
          static_cast<int>(std::lround(x + w)), static_cast<int>(std::lround(y + h))});
}

void SoftwareCanvas::Blit(const Raster& raster, RasterRect part, int x, int y, Color tint) {
    if (!_recording) return DoBlit(raster, part, x, y, tint);
    Keep({.op = Command::kBlit, .raster = &raster, .part = part, .ix = x, .iy = y, .colour = tint},
         {x, y, x + part.w, y + part.h});
}

void SoftwareCanvas::BlitTransformed(const Raster& raster, RasterRect part, Vec2 centre, Vec2 size,
                                     float degrees, Color tint) {
    if (!_recording) return DoTransformed(raster, part, centre, size, degrees, tint);
    // Half the diagonal covers the picture at any angle, with a pixel to spare: a size of 30 x 40
    // reaches 25 + 1. A box too small would leave old pixels behind; a larger one just redraws
    // more.
    const float reach = std::hypot(size.x, size.y) / 2 + 1; // whatever the turn
    Keep({.op = Command::kTransformed,
          .raster = &raster,
          .part = part,
          .centre = centre,
          .size = size,
          .degrees = degrees,
          .colour = tint},
         Around<Clip>(centre, reach, reach));
}

void SoftwareCanvas::BlitTurned(const Raster& raster, Vec2 centre, float degrees, Color tint) {
    // A light turned once may be drawn for a while: from its second draw on, from a table of radius and
    // angle (made here, not while bands may be drawn side by side).
    if (raster.white() && raster.quarterSymmetric && raster.polar.draws++ == 1) BuildPolar(raster);
    if (!_recording) return DoTurned(raster, centre, degrees, tint);
    // Turned about the pixel corner nearest the centre.
    const float reach = std::ceil(std::hypot(raster.width, raster.height) / 2.0f) + 2;
    Keep({.op = Command::kTurned, .raster = &raster, .centre = centre, .degrees = degrees, .colour = tint},
         Around<Clip>(centre, reach, reach));
}

void SoftwareCanvas::BlitRadial(const Raster& raster, Vec2 centre, Vec2 size, float fraction, Color tint) {
    if (!_recording) return DoRadial(raster, centre, size, fraction, tint);
    Keep({.op = Command::kRadial,
          .raster = &raster,
          .centre = centre,
          .size = size,
          .fraction = fraction,
          .colour = tint},
         Around<Clip>(centre, size.x / 2, size.y / 2));
}

void SoftwareCanvas::RunBands(const std::vector<Command>& commands, const std::vector<Clip>& bands,
                              std::size_t first, std::size_t step) {
    // Each band replays the commands in recorded order, which keeps what lies on top on top.
    // Starting at `first` in strides of `step` lets two threads share the list without meeting in
    // a band.
    for (std::size_t b = first; b < bands.size(); b += step)
        for (const Command& c : commands) {
            const Clip clip = c.clip.Meet(bands[b]);
            // Passes over commands that the clip or the box keeps out of this band. The box test
            // is what saves time for pictures without a clip of their own.
            if (clip.empty() || c.box.Meet(bands[b]).empty()) continue;
            // Overwrites the canvas's own clip; Replay puts the kept one back at the end.
            _clip = clip;
            Run(c);
        }
}

void SoftwareCanvas::Run(const Command& c) {
    // Goes straight to the drawing methods, not the public ones, which may record and count draws.
    switch (c.op) {
    case Command::kFill:
        return DoFill(c.x, c.y, c.w, c.h, c.colour);
    case Command::kBlit:
        return DoBlit(*c.raster, c.part, c.ix, c.iy, c.colour);
    case Command::kTransformed:
        return DoTransformed(*c.raster, c.part, c.centre, c.size, c.degrees, c.colour);
    case Command::kTurned:
        return DoTurned(*c.raster, c.centre, c.degrees, c.colour);
    case Command::kRadial:
        return DoRadial(*c.raster, c.centre, c.size, c.fraction, c.colour);
    }
}

void SoftwareCanvas::RunRectangles(int bandRows) {
    // Rounded up, so a last band with fewer rows still gets its list.
    const int bands = (_height + bandRows - 1) / bandRows;
    _bandCommands.resize(static_cast<std::size_t>(bands));
    for (auto& b : _bandCommands)
        b.clear();
    for (std::size_t i = 0; i < _commands.size(); ++i) {
        const Clip& box = _commands[i].box;
        if (box.empty()) continue;
        // Lists each command in the bands its box touches, by index and so in drawing order. A
        // rectangle then tries just its band's commands instead of the whole frame's.
        for (int b = std::max(0, box.y0 / bandRows); b <= std::min(bands - 1, (box.y1 - 1) / bandRows); ++b)
            _bandCommands[static_cast<std::size_t>(b)].push_back(static_cast<uint32_t>(i));
    }
    for (const Clip& r : _rectangles) {
        const int b0 = r.y0 / bandRows, b1 = (r.y1 - 1) / bandRows;
        auto run = [&](std::size_t i) {
            const Command& c = _commands[i];
            const Clip clip = c.clip.Meet(r);
            if (clip.empty() || c.box.Meet(r).empty()) return;
            _clip = clip;
            Run(c);
        };
        // Replay joins rectangles within a band, but a cell can straddle two bands when bandRows
        // is not a multiple of the cell size. Such a rectangle goes through the whole frame's
        // commands, since one band's list could miss some and two would repeat others.
        if (b0 == b1) {
            for (uint32_t i : _bandCommands[static_cast<std::size_t>(b0)])
                run(i);
        } else {
            for (std::size_t i = 0; i < _commands.size(); ++i)
                run(i);
        }
    }
}

void SoftwareCanvas::Replay(int bandRows) {
    _recording = false;
    const Clip kept = _clip;
    // Cut to the clip, so that a change hidden by the clip marks nothing as dirty. The previous
    // frame's boxes went through the same step in their own Replay.
    for (Command& c : _commands)
        c.box = c.box.Meet(c.clip);
    // Where this drawing differs from the last: both frames' pixels of every command that changed.
    _dirty.clear();
    // Commands are matched by position. With a different count the positions no longer line up, so
    // the whole picture is drawn again.
    const bool whole = _whole || _commands.size() != _previous.size();
    if (whole) {
        _dirty.push_back({0, 0, _width, _height});
    } else {
        for (std::size_t i = 0; i < _commands.size(); ++i) {
            const Command& c = _commands[i];
            const Command& p = _previous[i];
            if (c.Same(p)) continue;
            // The new place must be drawn and the old one cleared; redrawing the commands beneath
            // the old box is what removes the moved picture.
            if (!c.box.empty()) _dirty.push_back(c.box);
            if (!p.box.empty()) _dirty.push_back(p.box);
        }
    }
    // The changed cells, and runs of them along each row of cells (a gap of a cell or two drawn over rather
    // than started again), a run going on down while the rows below change at the same columns.
    const int across = (_width + kCell - 1) / kCell, down = (_height + kCell - 1) / kCell;
    _cells.assign(static_cast<std::size_t>(across) * down, 0);
    for (const Clip& d : _dirty) {
        // Boxes may reach past the canvas, and the cells must not. A box over columns 10 to 16
        // marks cells 1 and 2, since the last column inside is the one before x1.
        const Clip c = d.Meet({0, 0, _width, _height});
        if (c.empty()) continue;
        for (int y = c.y0 / kCell; y <= (c.y1 - 1) / kCell; ++y)
            std::memset(_cells.data() + static_cast<std::size_t>(y) * across + c.x0 / kCell, 1,
                        static_cast<std::size_t>((c.x1 - 1) / kCell - c.x0 / kCell + 1));
    }
    // Guards the divisions by it below and the loops that step by it.
    bandRows = std::max(bandRows, 1);
    constexpr int kGap = 2;
    _rectangles.clear();
    long area = 0;
    std::size_t above = 0; // the first rectangle that may go on into this row
    for (int y = 0; y < down; ++y) {
        const uint8_t* row = _cells.data() + static_cast<std::size_t>(y) * across;
        const std::size_t thisRow = _rectangles.size();
        for (int x = 0; x < across;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x + 1;
            // Looks past up to two clean cells and starts over from each changed one found. Cells
            // 3 and 6 become one run; with 3 and 7 there would be two.
            for (int look = end; look < across && look <= end + kGap; ++look)
                if (row[look]) end = look + 1;
            const Clip r{x * kCell, y * kCell, std::min(_width, end * kCell), std::min(_height, (y + 1) * kCell)};
            // Counted for each row's piece before it may be joined, so joining changes nothing in
            // the sum.
            area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
            bool joined = false;
            for (std::size_t k = above; k < thisRow && !joined; ++k) {
                Clip& o = _rectangles[k];
                // Joined downwards just when it touches, has the same columns and begins in the
                // same band, so the result stays a plain rectangle that RunRectangles can usually
                // serve from one band's list.
                if (o.y1 == r.y0 && o.x0 == r.x0 && o.x1 == r.x1 && o.y0 / bandRows == r.y0 / bandRows) {
                    o.y1 = r.y1;
                    joined = true;
                }
            }
            if (!joined) _rectangles.push_back(r);
            x = end;
        }
        // Rectangles that did not reach this row end here.
        while (above < _rectangles.size() && _rectangles[above].y1 < (y + 1) * kCell && above < thisRow)
            ++above;
    }
    _drawn.clear();
    // Much to draw: band by band of rows, from each band's leftmost change to its rightmost, every other band
    // on the second thread where there is one.
    constexpr long kShared = 256 * 1024;
    if (whole || area >= kShared) {
        _bands.clear();
        for (int band = 0; band < _height; band += bandRows) {
            // Starts inside out, so the minima and maxima below take the first rectangle as it is,
            // and a band that none touches stays empty and is skipped.
            Clip rows{_width, _height, 0, 0};
            for (const Clip& r : _rectangles)
                if (r.y0 < band + bandRows && r.y1 > band) {
                    rows.x0 = std::min(rows.x0, r.x0);
                    rows.x1 = std::max(rows.x1, r.x1);
                    rows.y0 = std::min(rows.y0, std::max(r.y0, band));
                    rows.y1 = std::max(rows.y1, std::min(r.y1, band + bandRows));
                }
            if (rows.empty()) continue;
            _bands.push_back(rows);
            _drawn.push_back({rows.x0, rows.y0, rows.x1 - rows.x0, rows.y1 - rows.y0});
        }
        // For a small area or a single band, waking the thread would not pay, even when the whole
        // picture is drawn.
        if (_lane && area >= kShared && _bands.size() >= 2) {
            // The lane takes bands 1, 3, 5 and on, this thread 0, 2, 4 and on. The wait must come
            // before the command lists are swapped below, because the lane reads them in place.
            _lane->Start(_commands, _bands, 1, 2);
            RunBands(_commands, _bands, 0, 2);
            _lane->Wait();
        } else {
            RunBands(_commands, _bands, 0, 1);
        }
    } else {
        RunRectangles(bandRows);
        // Presented in few pieces: a band's rectangles joined where they lie within a few cells of each other.
        constexpr int kPresentGap = 8 * kCell;
        std::size_t start = _drawn.size();
        for (int band = 0; band < _height; band += bandRows) {
            start = _drawn.size();
            for (const Clip& r : _rectangles) {
                // A rectangle belongs to the band in which it starts, so it is presented once.
                if (r.y0 < band || r.y0 >= band + bandRows) continue;
                bool joined = false;
                for (std::size_t k = start; k < _drawn.size() && !joined; ++k) {
                    RasterRect& d = _drawn[k];
                    // Rectangles up to 64 pixels apart are joined: one ending at 100 takes in one
                    // starting at 160. The pixels between were not redrawn but still hold the
                    // current picture, so presenting them changes nothing.
                    if (r.x0 <= d.x + d.w + kPresentGap && r.x1 + kPresentGap >= d.x) {
                        const int x0 = std::min(d.x, r.x0), y0 = std::min(d.y, r.y0);
                        const int x1 = std::max(d.x + d.w, r.x1), y1 = std::max(d.y + d.h, r.y1);
                        d = {x0, y0, x1 - x0, y1 - y0};
                        joined = true;
                    }
                }
                if (!joined) _drawn.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            }
        }
    }
    _clip = kept;
    // This frame's commands, with their trimmed boxes, become what the next Replay compares with.
    // Their raster pointers are not followed again; the comparison goes by id.
    _previous.swap(_commands);
    _commands.clear();
    // Cleared last: the buffer now holds a full picture that the next frame can build on.
    _whole = false;
}

} // namespace vx::host
