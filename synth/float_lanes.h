#pragma once

// Four floats worked on side by side, in the compiler's vector extension so the same code
// builds for any target, with the natural log and exponential as polynomials. Each lane is
// rounded as the same scalar arithmetic would be.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace tavrel
{

using FloatLanes = float __attribute__ ((vector_size (16)));
using IntLanes = int __attribute__ ((vector_size (16)));

inline FloatLanes lanesOf (float x) noexcept
{
    return FloatLanes { x, x, x, x };
}

// Four floats from or to any address, aligned or not.
inline FloatLanes loadLanes (const float* source) noexcept
{
    FloatLanes lanes;
    std::memcpy (&lanes, source, sizeof (lanes));
    return lanes;
}

inline void storeLanes (float* destination, FloatLanes lanes) noexcept
{
    std::memcpy (destination, &lanes, sizeof (lanes));
}

// std::max and std::min lane by lane: the first argument when neither is smaller.
inline FloatLanes larger (FloatLanes a, FloatLanes b) noexcept
{
    return a < b ? b : a;
}

inline FloatLanes smaller (FloatLanes a, FloatLanes b) noexcept
{
    return b < a ? b : a;
}

inline FloatLanes magnitude (FloatLanes x) noexcept
{
    return std::bit_cast<FloatLanes> (std::bit_cast<IntLanes> (x) & 0x7fffffff);
}

// std::copysign lane by lane.
inline FloatLanes withSignOf (FloatLanes x, FloatLanes sign) noexcept
{
    return std::bit_cast<FloatLanes> ((std::bit_cast<IntLanes> (x) & 0x7fffffff) | (std::bit_cast<IntLanes> (sign) & (int) 0x80000000));
}

// Each lane rounded toward zero in the vector extension alone, for targets without x86's
// conversion: the same results as `truncated` below, lane for lane.
inline FloatLanes truncatedInLanes (FloatLanes x) noexcept
{
    // Only lanes below 2^31 go through the integer conversion, which is undefined above.
    const IntLanes convertible = magnitude (x) < 0x1p31f;
    const IntLanes whole = __builtin_convertvector (std::bit_cast<FloatLanes> (std::bit_cast<IntLanes> (x) & convertible), IntLanes);
    return convertible ? __builtin_convertvector (whole, FloatLanes) : lanesOf (-0x1p31f);
}

// Each lane rounded toward zero, exactly below 2^31 in size. Unlike a C++ conversion it is
// defined for any float: a larger lane, an infinity or NaN gives -2^31.
inline FloatLanes truncated (FloatLanes x) noexcept
{
#if defined (__SSE2__)
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (x));
#else
    return truncatedInLanes (x);
#endif
}

// The same for one float, so code written once serves one float or four.
inline float magnitude (float x) noexcept { return std::abs (x); }
inline float smaller (float a, float b) noexcept { return std::min (a, b); }
inline float withSignOf (float x, float sign) noexcept { return std::copysign (x, sign); }

// ln x for positive normal floats, within about a float rounding of the library's log.
// Zero, denormals, infinities and NaN give finite nonsense, for the caller to discard.
inline FloatLanes naturalLog (FloatLanes x) noexcept
{
    // x = m 2^e with m in [1, 2), then folded onto [sqrt 0.5, sqrt 2) so that the
    // polynomial sees |f| < 0.42; both steps are exact.
    const IntLanes bits = std::bit_cast<IntLanes> (x);
    const FloatLanes m = std::bit_cast<FloatLanes> ((bits & 0x007fffff) | 0x3f800000);
    const IntLanes folds = m > 1.41421356f;
    const FloatLanes e = __builtin_convertvector (((bits >> 23) & 0xff) - 127 - folds, FloatLanes);
    const FloatLanes f = (folds ? m * 0.5f : m) - 1.0f;

    // ln (1 + f) = f - f^2 / 2 + f^3 P(f), with P the minimax fit of the classic
    // single-precision math libraries, summed in pairs (Estrin's scheme) to keep the chain
    // of dependent operations short; ln 2 is split so that e ln 2 adds without error.
    const FloatLanes f2 = f * f, f4 = f2 * f2;
    const FloatLanes p01 = 3.3333331174e-1f - 2.4999993993e-1f * f;
    const FloatLanes p23 = 2.0000714765e-1f - 1.6668057665e-1f * f;
    const FloatLanes p45 = 1.4249322787e-1f - 1.2420140846e-1f * f;
    const FloatLanes p67 = 1.1676998740e-1f - 1.1514610310e-1f * f;
    const FloatLanes p = (p01 + p23 * f2) + (p45 + p67 * f2 + 7.0376836292e-2f * f4) * f4;
    const FloatLanes tail = p * f * f2 + e * -2.12194440e-4f - 0.5f * f2;
    return (f + tail) + e * 0.693359375f;
}

// e^x for |x| < 80, within about a float rounding of the library's exp, for one float or
// four side by side.
template <typename Value>
Value naturalExp (Value x) noexcept
{
    // e^x = 2^n e^r with n the nearest whole number to x / ln 2 and |r| <= ln 2 / 2; ln 2
    // is split so that n ln 2 comes off without error. Adding and taking away 1.5 x 2^23
    // rounds to the nearest whole number.
    constexpr float roundingShift = 0x1.8p23f;
    const Value n = (x * 1.44269504f + roundingShift) - roundingShift;
    const Value r = (x - n * 0.693359375f) - n * -2.12194440e-4f;

    // e^r = 1 + r + r^2 Q(r), with Q the minimax fit of the classic single-precision math
    // libraries, summed in pairs.
    const Value r2 = r * r;
    const Value q = (5.0000001201e-1f + 1.6666665459e-1f * r)
                    + ((4.1665795894e-2f + 8.3334519073e-3f * r) + (1.3981999507e-3f + 1.9875691500e-4f * r) * r2) * r2;
    const Value expR = q * r2 + r + 1.0f;
    if constexpr (std::is_same_v<Value, float>)
        return expR * std::bit_cast<float> (((std::int32_t) n + 127) << 23);
    else
        return expR * std::bit_cast<FloatLanes> ((__builtin_convertvector (n, IntLanes) + 127) << 23);
}

// tanh through one exponential, exactly +-1 far out and NaN for NaN: a driven voice
// saturates every sample, where the library's tanh or expf was a call each.
inline float saturate (float x) noexcept
{
    float twice = 2.0f * x;
    twice = twice < -80.0f ? -80.0f : twice;
    twice = twice > 80.0f ? 80.0f : twice;
    return 1.0f - 2.0f / (naturalExp (twice) + 1.0f);
}

} // namespace tavrel
