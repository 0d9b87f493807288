#pragma once

#include <string_view>

namespace platform {

// World and UI units: y up, origin at the screen centre; the view is 480 x 270 units.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// Linear colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(Color a, Color b) = default;

    // Reads "#RRGGBB", "#RRGGBBAA" or a named colour ("white", "black", "red", "green", "blue",
    // "yellow", "orange", "grey"/"gray", "cyan", "magenta", "clear"). Returns false on anything else.
    static bool Parse(std::string_view text, Color& out);
};

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace platform
