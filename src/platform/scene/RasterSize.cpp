#include "platform/scene/RasterSize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace platform {

namespace {

// The value of attribute `name` in an XML start tag, or nothing.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) {
            continue; // part of another name ("stroke-width")
        }
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) {
            ++i;
        }
        if (i >= tag.size() || tag[i] != '=') {
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            return std::nullopt;
        }
        size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(tag.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

// A length as sprites write it: a plain number, or one in px.
bool Length(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    std::string_view unit(end);
    return end != text.c_str() && (unit.empty() || unit == "px") && std::isfinite(out) && out > 0.0f;
}

} // namespace

bool SvgDeclaredSize(std::string_view text, Vec2& size) {
    size_t start = text.find("<svg");
    size_t end = start == std::string_view::npos ? start : text.find('>', start);
    if (end == std::string_view::npos) {
        return false;
    }
    std::string_view tag = text.substr(start, end - start);
    std::optional<std::string> w = Attribute(tag, "width");
    std::optional<std::string> h = Attribute(tag, "height");
    // Whole units up, as SDL_image sizes an SVG drawn at its own size.
    if (w && h && Length(*w, size.x) && Length(*h, size.y)) {
        size = {std::ceil(size.x), std::ceil(size.y)};
        return true;
    }
    if (w || h) {
        return false;
    }
    if (std::optional<std::string> box = Attribute(tag, "viewBox")) {
        float x = 0.0f;
        float y = 0.0f;
        char rest = 0;
        if (std::sscanf(box->c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f %c", &x, &y, &size.x, &size.y, &rest) !=
                4 ||
            !std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0.0f || size.y <= 0.0f) {
            return false;
        }
        size = {std::ceil(size.x), std::ceil(size.y)};
        return true;
    }
    return false;
}

RasterSize CappedRasterSize(float width, float height) {
    // Not a number or below a pixel: one pixel; too large on a side: the whole art scaled down to fit.
    width = std::isfinite(width) ? std::max(width, 0.0f) : 0.0f;
    height = std::isfinite(height) ? std::max(height, 0.0f) : 0.0f;
    const float longest = std::max(width, height);
    if (longest > static_cast<float>(kMaxRasterSide)) {
        const float scale = static_cast<float>(kMaxRasterSide) / longest;
        width *= scale;
        height *= scale;
    }
    // A hair under a whole pixel counts as that pixel: 480 units at 1280/480 are 1280 pixels.
    const auto side = [](float pixels) {
        return std::clamp(static_cast<int>(std::ceil(std::min(pixels, float{kMaxRasterSide}) - 0.01f)), 1,
                          kMaxRasterSide);
    };
    return {side(width), side(height)};
}

} // namespace platform
