#pragma once

// Small shading helpers for the generator: vectors, the one light every
// picture shares (high at the top left), and seeded value noise.

#include "tools/artwork/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace subkarn::artwork
{
constexpr float pi = 3.14159265358979f;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vec3 operator+ (Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    Vec3 operator- (Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    Vec3 operator* (float k) const { return { x * k, y * k, z * k }; }
    float dot (Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 normalised() const
    {
        const float len = std::sqrt (dot (*this));
        return len > 0.0f ? *this * (1.0f / len) : Vec3 { 0.0f, 0.0f, 1.0f };
    }
};

// Image space: x to the right, y down, z towards the viewer.
inline Vec3 lightDirection() { return Vec3 { -0.55f, -0.7f, 0.95f }.normalised(); }
inline Vec3 viewDirection() { return { 0.0f, 0.0f, 1.0f }; }
inline Vec3 halfVector() { return (lightDirection() + viewDirection()).normalised(); }

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
inline float smoothstep (float e0, float e1, float v)
{
    const float t = clamp01 ((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// Anti-aliased coverage of the inside of a signed distance (negative inside).
inline float coverage (float signedDistance) { return clamp01 (0.5f - signedDistance); }

inline float diffuse (Vec3 n) { return std::max (0.0f, n.dot (lightDirection())); }
inline float specular (Vec3 n, float shininess) { return std::pow (std::max (0.0f, n.dot (halfVector())), shininess); }

// A studio environment seen in mirror-like metal: a dim ceiling straight up,
// a bright soft box towards the light, a dark horizon band, the dark room
// below. `n` is the surface normal.
inline float chromeEnvironment (Vec3 n)
{
    const Vec3 r = n * (2.0f * n.z) - viewDirection(); // reflected view ray
    const float up = r.z;
    float e = 0.42f + 0.4f * smoothstep (0.98f, 0.55f, up); // brighter towards the walls
    e -= 0.45f * std::exp (-std::pow ((up - 0.2f) / 0.07f, 2.0f)); // horizon band
    e = up < 0.1f ? e * (0.3f + 3.0f * std::max (0.0f, up)) : e; // below the horizon
    const float towardsLight = std::max (0.0f, r.dot (lightDirection()));
    e += 1.25f * std::pow (towardsLight, 24.0f) + 0.25f * std::pow (towardsLight, 4.0f);
    return e;
}

// Seeded integer hash to [0, 1).
inline float hash (int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9e3779b9u;
    h ^= static_cast<std::uint32_t> (x) * 0x85ebca6bu;
    h = (h ^ (h >> 13)) * 0xc2b2ae35u;
    h ^= static_cast<std::uint32_t> (y) * 0x27d4eb2fu;
    h = (h ^ (h >> 15)) * 0x85ebca6bu;
    h ^= h >> 16;
    return static_cast<float> (h >> 8) / 16777216.0f;
}

// Smooth value noise in [0, 1) with features about one unit apart.
inline float valueNoise (float x, float y, std::uint32_t seed)
{
    const float fx = std::floor (x), fy = std::floor (y);
    const int ix = static_cast<int> (fx), iy = static_cast<int> (fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = hash (ix, iy, seed), b = hash (ix + 1, iy, seed);
    const float c = hash (ix, iy + 1, seed), d = hash (ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of value noise, roughly in [0, 1).
inline float fractalNoise (float x, float y, int octaves, std::uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += valueNoise (x, y, seed + static_cast<std::uint32_t> (i) * 101u) * amplitude;
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// Signed distance to a rounded rectangle (negative inside).
inline float roundedRectDistance (float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
    const float qx = std::abs (x - cx) - ((right - left) * 0.5f - radius);
    const float qy = std::abs (y - cy) - ((bottom - top) * 0.5f - radius);
    const float ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
    return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - radius;
}
} // namespace subkarn::artwork
