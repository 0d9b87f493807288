#include "platform/sdl/SceneRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::filesystem::path BoldOf(const SceneRenderer::Options& o) {
    if (!o.boldFontPath.empty()) {
        return o.boldFontPath;
    }
    std::filesystem::path bold = o.fontPath;
    bold.replace_filename(o.fontPath.stem().string() + "-Bold" + o.fontPath.extension().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(bold, ec) ? bold : std::filesystem::path();
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToDrawing(const Rect::Box& box, const Letterbox& view) {
    Vec2 topLeft = view.ToDrawing({box.left, box.top});
    return {topLeft.x, topLeft.y, box.Width() * view.Scale(), box.Height() * view.Scale()};
}

void Blit(SDL_Renderer* renderer, SDL_Texture* texture, SDL_FRect dst, Color tint, Vec2 scale) {
    // A texture drawn within a pixel of its own size is drawn 1:1 on whole pixels: crisp, and a plain
    // copy rather than a stretch in the software renderer.
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (std::abs(dst.w - static_cast<float>(tw)) < 1.0f && std::abs(dst.h - static_cast<float>(th)) < 1.0f) {
        dst.x = std::round(dst.x + (dst.w - static_cast<float>(tw)) * 0.5f);
        dst.y = std::round(dst.y + (dst.h - static_cast<float>(th)) * 0.5f);
        dst.w = static_cast<float>(tw);
        dst.h = static_cast<float>(th);
    }
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    int flip = SDL_FLIP_NONE;
    if (scale.x < 0.0f) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (scale.y < 0.0f) {
        flip |= SDL_FLIP_VERTICAL;
    }
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Scales other than 1 are rounded up to quarter octaves so texts that grow or shrink reuse renders.
float Quantised(float factor) {
    factor = std::clamp(factor, 1.0f / 16.0f, 16.0f);
    return std::exp2(std::ceil(std::log2(factor) * 4.0f - 1e-4f) / 4.0f);
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Log& log, Options options)
    : renderer_(renderer), options_(std::move(options)), sprites_(renderer, log),
      texts_(renderer, log, options_.fontPath, BoldOf(options_)) {}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    stats_ = {};
    sprites_.SetRoot(engine.resources.Root());
    Letterbox view(width, height);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Letterbox::Area area = view.View();
    SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    const Color& bg = options_.background;
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderFillRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    DrawNode(engine, engine.Root(), 1.0f, view);
    DrawNode(engine, engine.Overlay(), 1.0f, view);
    SDL_RenderSetClipRect(renderer_, nullptr);
    sprites_.EndFrame();
    texts_.EndFrame();
}

void SceneRenderer::DrawNode(Engine& engine, Node& node, float alpha, const Letterbox& view) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    for (auto* group : node.GetAll<OpacityGroup>()) {
        if (group->IsEnabled()) {
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        }
    }
    if (alpha <= 0.0f) {
        return;
    }
    Vec2 scale = node.WorldScale();
    if (scale.x != 0.0f && scale.y != 0.0f) {
        Rect* rect = node.Get<Rect>();
        const float ppu = view.Scale();
        for (const auto& component : node.Components()) {
            if (!component->IsEnabled()) {
                continue;
            }
            Component* c = component.get();
            if (auto* image = dynamic_cast<Image*>(c)) {
                Color tint = image->color;
                if (auto* control = node.Get<Control>()) {
                    tint = Multiply(tint, control->Tint());
                }
                tint.a *= alpha;
                if (tint.a <= 0.0f) {
                    continue;
                }
                if (image->sprite.empty()) {
                    if (rect != nullptr) {
                        SDL_FRect dst = ToDrawing(rect->WorldBox(), view);
                        SDL_SetRenderDrawColor(renderer_, Byte(tint.r), Byte(tint.g), Byte(tint.b),
                                               Byte(tint.a));
                        SDL_RenderFillRectF(renderer_, &dst);
                        ++stats_.images;
                    }
                    continue;
                }
                std::filesystem::path file = engine.resources.Root() / image->sprite;
                Vec2 size;
                if (!sprites_.Size(file, size)) {
                    continue;
                }
                Rect::Box box;
                float factor = 1.0f;
                if (rect != nullptr) {
                    box = rect->WorldBox();
                    factor = std::max(box.Width() / size.x, box.Height() / size.y);
                } else {
                    Vec3 p = node.WorldPosition();
                    float w = size.x * std::abs(scale.x);
                    float h = size.y * std::abs(scale.y);
                    box = {p.x - w * 0.5f, p.y - h * 0.5f, p.x + w * 0.5f, p.y + h * 0.5f};
                    factor = std::max(std::abs(scale.x), std::abs(scale.y));
                }
                bool opaque = false;
                if (SDL_Texture* texture = sprites_.Texture(file, ppu, factor, &opaque)) {
                    // Opaque sprites at full alpha (backgrounds) are copied without blending: far cheaper in
                    // the software renderer.
                    SDL_SetTextureBlendMode(texture, opaque && tint.a >= 1.0f ? SDL_BLENDMODE_NONE
                                                                              : SDL_BLENDMODE_BLEND);
                    Blit(renderer_, texture, ToDrawing(box, view), tint, scale);
                    ++stats_.images;
                }
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                float a = text->color.a * alpha;
                if (a <= 0.0f || text->text.empty() || text->fontSize <= 0.0f) {
                    continue;
                }
                float q = Quantised(std::max(std::abs(scale.x), std::abs(scale.y)));
                float k = ppu * q; // texture pixels per unscaled unit
                TextRenderer::Request request;
                request.text = text->text;
                request.rich = text->richText;
                request.bold = text->bold;
                request.pixelSize = static_cast<int>(std::lround(text->fontSize * k));
                request.color = text->color;
                // The wrap width follows the font's whole-pixel size, so lines break alike at every window
                // size.
                request.wrapWidth =
                    rect != nullptr && text->wrap
                        ? static_cast<int>(std::lround(rect->width * static_cast<float>(request.pixelSize) /
                                                       text->fontSize))
                        : 0;
                request.alignment = text->alignment.horizontal;
                const TextRenderer::Block* block = texts_.Render(request);
                if (block == nullptr) {
                    continue;
                }
                float w = static_cast<float>(block->width) / k * std::abs(scale.x);
                float h = static_cast<float>(block->height) / k * std::abs(scale.y);
                Rect::Box area;
                if (rect != nullptr) {
                    area = rect->WorldBox();
                } else {
                    Vec3 p = node.WorldPosition();
                    area = {p.x, p.y, p.x, p.y};
                }
                float left = 0.0f;
                switch (text->alignment.horizontal) {
                case HorizontalAlignment::Left:
                    left = area.left;
                    break;
                case HorizontalAlignment::Center:
                    left = area.Center().x - w * 0.5f;
                    break;
                case HorizontalAlignment::Right:
                    left = area.right - w;
                    break;
                }
                float top = 0.0f;
                switch (text->alignment.vertical) {
                case VerticalAlignment::Top:
                    top = area.top;
                    break;
                case VerticalAlignment::Middle:
                    top = area.Center().y + h * 0.5f;
                    break;
                case VerticalAlignment::Bottom:
                    top = area.bottom + h;
                    break;
                }
                if (rect == nullptr) {
                    left = area.left - w * 0.5f; // no Rect: centred on the node
                    top = area.top + h * 0.5f;
                }
                Blit(renderer_, block->texture, ToDrawing({left, top - h, left + w, top}, view), {1, 1, 1, a},
                     scale);
                ++stats_.texts;
            } else if (auto* effect = dynamic_cast<ParticleEffect*>(c)) {
                if (effect->Particles().empty()) {
                    continue;
                }
                SDL_Texture* texture = nullptr;
                std::filesystem::path file;
                Vec2 size{1.0f, 1.0f};
                if (!effect->sprite.empty()) {
                    file = engine.resources.Root() / effect->sprite;
                    if (!sprites_.Size(file, size)) {
                        continue;
                    }
                } else {
                    texture = sprites_.Dot();
                }
                for (const auto& p : effect->Particles()) {
                    float d = effect->SizeOf(p);
                    Color tint = effect->ColorOf(p);
                    tint.a *= alpha;
                    if (d <= 0.0f || tint.a <= 0.0f) {
                        continue;
                    }
                    if (!file.empty()) {
                        texture = sprites_.Texture(file, ppu, d / std::max(size.x, size.y));
                    }
                    if (texture == nullptr) {
                        break;
                    }
                    float half = d * 0.5f;
                    Rect::Box box{p.position.x - half, p.position.y - half, p.position.x + half,
                                  p.position.y + half};
                    Blit(renderer_, texture, ToDrawing(box, view), tint, {1.0f, 1.0f});
                    ++stats_.particles;
                }
            }
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        DrawNode(engine, *node.Child(i), alpha, view);
    }
}

} // namespace platform
