/*
 * Draws the engine's two node trees through an SDL renderer and prepares their sprites ahead of
 * need. Draw clears the target, clips to the shown area and lets DrawNode recurse, which gets
 * textures from the sprite and text caches and blits them. QueueWarm walks the same trees and the
 * loaded templates, works out a factor for each sprite found and queues what is not cached;
 * WarmSome then works through that queue within a time budget. Warming pays off only where its
 * factor is the one DrawNode later asks for, so the two calculations have to change together.
 */
#include "platform/sdl/SceneRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Without an explicit bold font, "fonts/Sans.ttf" leads to "fonts/Sans-Bold.ttf" beside it. The
// path is empty when no such file exists.
std::filesystem::path BoldOf(const SceneRenderer::Options& o) {
    if (!o.boldFontPath.empty()) {
        return o.boldFontPath;
    }
    std::filesystem::path bold = o.fontPath;
    bold.replace_filename(o.fontPath.stem().string() + "-Bold" + o.fontPath.extension().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(bold, ec) ? bold : std::filesystem::path();
}

// Clamps before scaling, so 1.2 gives 255 rather than wrapping round; 0.5 gives 127.5, which
// rounds to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Boxes have y up and drawing has y down, so the corner to convert is the box's left and top. The
// size is only scaled.
SDL_FRect ToDrawing(const Rect::Box& box, const ScreenView& view) {
    Vec2 topLeft = view.ToDrawing({box.left, box.top});
    return {topLeft.x, topLeft.y, box.Width() * view.Scale(), box.Height() * view.Scale()};
}

// Returns the rectangle drawn to.
SDL_FRect Blit(SDL_Renderer* renderer, SDL_Texture* texture, SDL_FRect dst, Color tint, Vec2 scale) {
    // A texture drawn within a pixel of its own size is drawn 1:1 on whole pixels: crisp, and a plain
    // copy rather than a stretch in the software renderer.
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    if (std::abs(dst.w - static_cast<float>(textureWidth)) < 1.0f &&
        std::abs(dst.h - static_cast<float>(textureHeight)) < 1.0f) {
        // Half the difference in size moves the corner, so the centre stays put before rounding:
        // 99.4 wide at x 10 with a texture of 100 gives 9.7, drawn at 10.
        dst.x = std::round(dst.x + (dst.w - static_cast<float>(textureWidth)) * 0.5f);
        dst.y = std::round(dst.y + (dst.h - static_cast<float>(textureHeight)) * 0.5f);
        dst.w = static_cast<float>(textureWidth);
        dst.h = static_cast<float>(textureHeight);
    }
    // Tint and alpha stay on the texture after the draw, and cached textures are shared, so both
    // are set each time or an earlier tint would carry over.
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    int flip = SDL_FLIP_NONE;
    // A negative scale means mirrored. The rectangle's size is positive either way, so the sign
    // reaches SDL only through these flags.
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
    return dst;
}

// A recorded draw of a texture at `dst`.
SceneRenderer::DrawCall Drawn(SceneRenderer::DrawCall::Kind kind, std::string what, SDL_Texture* texture,
                              SDL_FRect dst, Color tint, Vec2 scale, bool blend) {
    SceneRenderer::DrawCall call;
    call.kind = kind;
    call.what = std::move(what);
    // Fills and texts pass no texture, which leaves the texture size at its default.
    if (texture != nullptr) {
        SDL_QueryTexture(texture, nullptr, nullptr, &call.width, &call.height);
    }
    call.x = dst.x;
    call.y = dst.y;
    call.w = dst.w;
    call.h = dst.h;
    call.tint = tint;
    call.blend = blend;
    call.flipX = scale.x < 0.0f;
    call.flipY = scale.y < 0.0f;
    return call;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Scales other than 1 are rounded up to quarter octaves so texts that grow or shrink reuse renders.
float Quantised(float factor) {
    // The clamp keeps log2 away from 0 and limits the results to 33 steps, from 1/16 to 16. A
    // factor of 1.1 is 0.55 quarter octaves, rounded up to 1, which gives about 1.19. The small
    // subtraction keeps a factor that sits on a step, but for rounding error, from jumping to the
    // next one.
    factor = std::clamp(factor, 1.0f / 16.0f, 16.0f);
    return std::exp2(std::ceil(std::log2(factor) * 4.0f - 1e-4f) / 4.0f);
}

// The world scale a node is drawn at once shown: a scale of 0 (a panel closed by scaling it away) counts
// as 1, the size it opens to.
Vec2 RestScale(const Node& node) {
    // Multiplies down from the topmost parent: 2, then 0 counted as 1, then 0.5 gives 1. Signs are
    // kept, so callers take the absolute value.
    Vec2 s = node.Parent() != nullptr ? RestScale(*node.Parent()) : Vec2{1.0f, 1.0f};
    return {s.x * (node.localScale.x != 0.0f ? node.localScale.x : 1.0f),
            s.y * (node.localScale.y != 0.0f ? node.localScale.y : 1.0f)};
}

// Tells sprite names from other strings by their ending alone; the match is case-sensitive.
bool NamesSprite(const std::string& text) {
    return text.ends_with(".svg") || text.ends_with(".png");
}

// The node whose image a component's sprite goes on: its own, else the first one below it.
const Node* ImageNode(const Node& node) {
    if (node.Get<Image>() != nullptr) {
        return &node;
    }
    // Depth first: everything below one child is searched before the next child.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (const Node* found = ImageNode(*node.Child(i))) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// The parameter has been moved from by the time the text renderer is made, so the fonts are read
// from the member. This needs the options member to be declared before the text renderer.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Log& log, Options options)
    : renderer(renderer), options(std::move(options)), sprites(renderer, log),
      texts(renderer, log, this->options.fontPath, BoldOf(this->options), this->options.fallbackFonts) {}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    stats = {};
    sprites.SetRoot(engine.resources.Root());
    ScreenView view(width, height);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The whole target turns black first and the background fills only the shown area, so whatever
    // lies outside it stays black.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    ScreenView::Area area = view.Shown();
    SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer, &clip);
    const Color& bg = options.background;
    SDL_SetRenderDrawColor(renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderFillRect(renderer, &clip);
    if (record) {
        record(Drawn(DrawCall::Kind::Fill, "", nullptr,
                     {static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                      static_cast<float>(clip.h)},
                     {bg.r, bg.g, bg.b, 1.0f}, {1.0f, 1.0f}, false));
    }
    // DrawNode relies on this mode for its fills and puts it back wherever it switches blending
    // off.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    DrawNode(engine, engine.Root(), 1.0f, view);
    // Drawn after the root tree, so the overlay lies on top of it.
    DrawNode(engine, engine.Overlay(), 1.0f, view);
    SDL_RenderSetClipRect(renderer, nullptr);
    sprites.EndFrame();
    texts.EndFrame();
}

void SceneRenderer::QueueWarm(Engine& engine, int width, int height) {
    sprites.SetRoot(engine.resources.Root());
    // The old marks go before the walk, because WarmAt marks again each cached sprite that is
    // still wanted. Jobs left from an earlier call are dropped too.
    sprites.ReleaseKept();
    warmJobs.clear();
    // Width and height have to be those Draw will get, since they decide the pixels per unit that
    // rasters are prepared for.
    const float ppu = ScreenView(width, height).Scale();
    WarmTree(engine, engine.Root(), ppu);
    WarmTree(engine, engine.Overlay(), ppu);
    for (const Node* source : engine.resources.LoadedTemplates()) {
        WarmTree(engine, *source, ppu);
    }
    // The largest rasters first: they cost the most and come while the opening transition still covers
    // the screen, so a long frame then shows no stall.
    std::stable_sort(warmJobs.begin(), warmJobs.end(),
                     [](const WarmJob& a, const WarmJob& b) { return a.pixels < b.pixels; });
}

bool SceneRenderer::WarmSome(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    // An infinite budget stays infinite here, which is how Warm empties the whole queue in one
    // call.
    const double ticks = seconds * static_cast<double>(SDL_GetPerformanceFrequency());
    while (!warmJobs.empty()) {
        const WarmJob& job = warmJobs.back();
        // What the sprite cache rasterises in the background costs this frame nothing.
        const bool handedOff = sprites.Prepare(job.file, job.ppu, job.factor);
        warmJobs.pop_back();
        // The clock is read after a job, not before, so even a budget of 0 gets through at least
        // one and the queue always shrinks. A call can therefore overrun by the cost of its last
        // job.
        if (!handedOff && static_cast<double>(SDL_GetPerformanceCounter() - start) >= ticks) {
            break;
        }
    }
    return Warming();
}

void SceneRenderer::Warm(Engine& engine, int width, int height) {
    QueueWarm(engine, width, height);
    WarmSome(std::numeric_limits<double>::infinity());
    // Jobs handed to the background have left the queue but may still be running, so an empty
    // queue is not enough.
    sprites.WaitPrepared();
}

void SceneRenderer::WarmAt(const std::filesystem::path& file, Vec2 size, float ppu, float factor) {
    if (sprites.Has(file, ppu, factor)) {
        sprites.Keep(file, ppu, factor); // cached: only marked as kept
    } else {
        const float side = ppu * factor;
        // Estimates the raster's area in pixels for the sort: a 2 x 1 sprite at 100 pixels per
        // unit and factor 1.5 has a side of 150, so 300 x 150 = 45000.
        warmJobs.push_back({file, ppu, factor, size.x * side * size.y * side});
    }
}

// Unlike DrawNode, this does not ask whether a node is active or a component enabled, so hidden
// panels have their sprites ready when they open.
void SceneRenderer::WarmTree(Engine& engine, const Node& node, float ppu) {
    for (const auto& component : node.Components()) {
        if (auto* image = dynamic_cast<const Image*>(component.get())) {
            WarmSprite(engine, node, image->sprite, ppu);
        } else if (auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            Vec2 size;
            std::filesystem::path file = engine.resources.Root() / effect->sprite;
            if (!effect->sprite.empty() && sprites.Size(file, size)) {
                // Particles grow or shrink between the two sizes: every quarter octave between them.
                Vec2 scale = RestScale(node);
                // Turns a particle size into a raster factor, measured against the sprite's longer
                // side.
                float k = std::max(std::abs(scale.x), std::abs(scale.y)) / std::max(size.x, size.y);
                float high = std::max(effect->startSize, effect->endSize) * k;
                // With k 0.5 and sizes from 0.5 to 1 the factors run from 0.25 to 0.5 in four
                // steps, so five rasters. The lower limit of 1/64 keeps the loop from starting at
                // 0, where multiplying would never advance. The last factor is cut to the high one
                // exactly.
                for (float f = std::max(std::min(effect->startSize, effect->endSize) * k, 1.0f / 64.0f);;
                     f *= std::exp2(0.25f)) {
                    WarmAt(file, size, ppu, std::min(f, high));
                    if (f >= high) {
                        break;
                    }
                }
            }
        } else if (const TypeInfo* type = component->Type()) {
            for (const FieldInfo& field : type->fields) {
                // The cast below is valid only for string fields, so the kind has to be tested
                // first.
                if (field.kind != FieldKind::String) {
                    continue;
                }
                // A sprite a component swaps in (a crashed car) goes on its image or the first one below it.
                const auto& text = *static_cast<const std::string*>(field.address(*component));
                const Node* target = NamesSprite(text) ? ImageNode(node) : nullptr;
                if (target != nullptr) {
                    WarmSprite(engine, *target, text, ppu);
                }
            }
        }
        // Asked of every component, whatever branch it took above. The node passed to the callback
        // may be another one, and its scale and Rect then decide the raster size.
        component->SpritesShown(
            [&](const Node& on, const std::string& sprite) { WarmSprite(engine, on, sprite, ppu); });
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        WarmTree(engine, *node.Child(i), ppu);
    }
}

void SceneRenderer::WarmSprite(Engine& engine, const Node& node, const std::string& sprite, float ppu) {
    std::filesystem::path file = engine.resources.Root() / sprite;
    Vec2 size;
    // A sprite whose size cannot be read is skipped, which also keeps the divisions below from
    // using an unset size.
    if (sprite.empty() || !sprites.Size(file, size)) {
        return;
    }
    // The factor DrawNode computes for this image.
    Vec2 scale = RestScale(node);
    float factor = std::max(std::abs(scale.x), std::abs(scale.y));
    if (const Rect* rect = node.Get<Rect>()) {
        // The local box times the rest scale stands in for the world box, which would be empty
        // while a panel is scaled to 0. A 4 x 2 box at scale 0.5 with a 2 x 2 sprite gives the
        // larger of 1 and 0.5, so neither axis has to be stretched beyond the raster.
        Rect::Box box = rect->LocalBox();
        factor =
            std::max(box.Width() * std::abs(scale.x) / size.x, box.Height() * std::abs(scale.y) / size.y);
    }
    WarmAt(file, size, ppu, factor);
}

// Lays a text out at `k` texture pixels per unit and shrinks it where asked. The font size must be
// above 0, as it is divided by; DrawNode checks that first. On return `request` describes the last
// attempt, whose pixel size DrawNode records.
const TextRenderer::Block* SceneRenderer::LayOut(const Text& text, const Rect* rect, float k,
                                                 TextRenderer::Request& request) {
    request.text = text.text;
    request.rich = text.richText;
    request.bold = text.bold;
    // The wrap width is derived from this rounded size: font size 0.256 at k 100 gives 26 pixels,
    // and a Rect 3 wide then wraps at 305, not 300.
    request.pixelSize = static_cast<int>(std::lround(text.fontSize * k));
    request.color = text.color;
    // The wrap width follows the font's whole-pixel size, so lines break alike at every window
    // size.
    request.wrapWidth = rect != nullptr && text.wrap
                            ? static_cast<int>(std::lround(
                                  rect->width * static_cast<float>(request.pixelSize) / text.fontSize))
                            : 0;
    request.alignment = text.alignment.horizontal;
    const TextRenderer::Block* block = texts.Render(request);
    if (block == nullptr) {
        return nullptr;
    }
    // Wrapped text shrinks until its lines fit the Rect's height (each step a tenth smaller).
    if (rect != nullptr && text.shrinkToFit && request.wrapWidth > 0) {
        // At least 1, so the size stays positive even when the minimum rounds to 0.
        const int smallest = std::max(static_cast<int>(std::lround(text.minFontSize * k)), 1);
        while (static_cast<float>(block->height) > rect->height * k && request.pixelSize > smallest) {
            // Whole-number division makes every step smaller, as in 20, 18, 16, 14, so the loop
            // ends. Text that is still too tall at the smallest size is returned as it is.
            request.pixelSize = std::max(smallest, request.pixelSize * 9 / 10);
            request.wrapWidth = static_cast<int>(
                std::lround(rect->width * static_cast<float>(request.pixelSize) / text.fontSize));
            block = texts.Render(request);
            if (block == nullptr) {
                break;
            }
        }
        if (block == nullptr) {
            return nullptr;
        }
    }
    if (rect != nullptr && text.shrinkToFit && request.wrapWidth == 0) {
        const float room = rect->width * k;
        if (static_cast<float>(block->width) > room && block->width > 0) {
            const int smallest = static_cast<int>(std::lround(text.minFontSize * k));
            // One line needs no loop, since its width goes roughly with its size: 40 pixels at
            // width 500 in a room of 300 gives 24. The cast rounds down, towards fitting, and the
            // minimum size still wins over the room.
            const int fitting = static_cast<int>(static_cast<float>(request.pixelSize) * room /
                                                 static_cast<float>(block->width));
            request.pixelSize = std::max({fitting, smallest, 1});
            block = texts.Render(request);
            if (block == nullptr) {
                return nullptr;
            }
        }
    }
    return block;
}

void SceneRenderer::DrawNode(Engine& engine, Node& node, float alpha, const ScreenView& view) {
    // An inactive node hides everything below it, as the recursion stops here.
    if (!node.ActiveInHierarchy()) {
        return;
    }
    for (auto* group : node.GetAll<OpacityGroup>()) {
        if (group->IsEnabled()) {
            // Groups multiply down the tree: 0.5 inside 0.5 leaves 0.25 for everything below. A
            // disabled group changes nothing.
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        }
    }
    // Alpha can only fall further down, so the whole subtree can be skipped.
    if (alpha <= 0.0f) {
        return;
    }
    Vec2 scale = node.WorldScale();
    // A node flattened on either axis draws none of its own components. Its children are still
    // visited and test their own world scale.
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
                // A Control on the same node tints its images; its texts do not go through this.
                if (auto* control = node.Get<Control>()) {
                    tint = Multiply(tint, control->Tint());
                }
                tint.a *= alpha;
                if (tint.a <= 0.0f) {
                    continue;
                }
                // An image without a sprite is a plain fill of its Rect; with no Rect it has no
                // size and nothing is drawn.
                if (image->sprite.empty()) {
                    if (rect != nullptr) {
                        SDL_FRect dst = ToDrawing(rect->WorldBox(), view);
                        SDL_SetRenderDrawColor(renderer, Byte(tint.r), Byte(tint.g), Byte(tint.b),
                                               Byte(tint.a));
                        SDL_RenderFillRectF(renderer, &dst);
                        if (record) {
                            record(Drawn(DrawCall::Kind::Fill, "", nullptr, dst, tint, {1.0f, 1.0f}, true));
                        }
                        ++stats.images;
                    }
                    continue;
                }
                std::filesystem::path file = engine.resources.Root() / image->sprite;
                Vec2 size;
                if (!sprites.Size(file, size)) {
                    continue;
                }
                Rect::Box box;
                float factor = 1.0f;
                if (rect != nullptr) {
                    box = rect->WorldBox();
                    // The larger ratio, as in WarmSprite, so that a warmed raster matches what is
                    // asked for here.
                    factor = std::max(box.Width() / size.x, box.Height() / size.y);
                } else {
                    // Without a Rect the sprite keeps its own size times the scale, centred on the
                    // node: 2 x 1 at scale 3 on (10, 5) covers x 7 to 13 and y 3.5 to 6.5.
                    Vec3 p = node.WorldPosition();
                    float w = size.x * std::abs(scale.x);
                    float h = size.y * std::abs(scale.y);
                    box = {p.x - w * 0.5f, p.y - h * 0.5f, p.x + w * 0.5f, p.y + h * 0.5f};
                    factor = std::max(std::abs(scale.x), std::abs(scale.y));
                }
                // Without a raster the image is left out of this frame and not counted.
                if (const SpriteCache::Raster* raster = sprites.Drawn(file, ppu, factor)) {
                    // Opaque sprites at full alpha (backgrounds) are copied without blending: far cheaper in
                    // the software renderer.
                    const bool blend = !raster->opaque || tint.a < 1.0f;
                    if (raster->solid) {
                        // A sprite of one colour (a full-screen flash) is a fill: no texture to scale or
                        // fade.
                        const Color c = Multiply(raster->colour, tint);
                        const SDL_FRect dst = ToDrawing(box, view);
                        SDL_SetRenderDrawBlendMode(renderer,
                                                   blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                        SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
                        SDL_RenderFillRectF(renderer, &dst);
                        // The mode belongs to the renderer, so it goes back to blending for the
                        // fills that follow.
                        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                        if (record) {
                            record(Drawn(DrawCall::Kind::Fill, "", nullptr, dst, c, {1.0f, 1.0f}, blend));
                        }
                    } else {
                        // Set on each draw, because the same texture may be drawn opaque by one
                        // node and faded by another.
                        SDL_SetTextureBlendMode(raster->texture,
                                                blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                        const SDL_FRect dst =
                            Blit(renderer, raster->texture, ToDrawing(box, view), tint, scale);
                        if (record) {
                            record(Drawn(DrawCall::Kind::Sprite, file.string(), raster->texture, dst, tint,
                                         scale, blend));
                        }
                    }
                    ++stats.images;
                }
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                float a = text->color.a * alpha;
                if (a <= 0.0f || text->text.empty() || text->fontSize <= 0.0f) {
                    continue;
                }
                // The text is rendered for a rounded-up scale and then drawn at the real one, so a
                // text that is growing reuses one texture over a range of scales.
                float q = Quantised(std::max(std::abs(scale.x), std::abs(scale.y)));
                float k = ppu * q; // texture pixels per unscaled unit
                TextRenderer::Request request;
                const TextRenderer::Block* block = LayOut(*text, rect, k, request);
                if (block == nullptr) {
                    continue;
                }
                // Dividing by k gives back unscaled units. At 100 pixels per unit and scale 1.1, k
                // is about 118.9, so a block 238 pixels wide is 2 units, drawn 2.2 wide.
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
                // With y up, `top` is the block's upper edge, so Middle and Bottom add height: a
                // bottom of 2 and a height of 1 give 3.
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
                // Only text wider than its Rect is clipped; text that fits keeps the clip already
                // set.
                const bool clipped = rect != nullptr && text->clip && w > area.Width();
                SDL_Rect outer{};
                const bool outerSet = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
                if (clipped) {
                    if (text->alignment.horizontal == HorizontalAlignment::Left) {
                        left = area.right - w; // the end of the line, where typing goes on
                    }
                    SDL_FRect cut = ToDrawing(area, view);
                    // Position rounds down and size rounds up, as SDL clips on whole pixels.
                    SDL_Rect inner{static_cast<int>(std::floor(cut.x)), static_cast<int>(std::floor(cut.y)),
                                   static_cast<int>(std::ceil(cut.w)), static_cast<int>(std::ceil(cut.h))};
                    if (outerSet) {
                        // A clip already set (the view's) keeps cutting; an empty overlap draws nothing.
                        SDL_RenderGetClipRect(renderer, &outer);
                        SDL_Rect both{};
                        if (SDL_IntersectRect(&outer, &inner, &both) == SDL_FALSE) {
                            // Leaves before the clip is changed, so there is nothing to restore.
                            continue;
                        }
                        inner = both;
                    }
                    SDL_RenderSetClipRect(renderer, &inner);
                }
                // White, as the request already carried the text's colour; the tint only fades it.
                const SDL_FRect dst =
                    Blit(renderer, block->texture, ToDrawing({left, top - h, left + w, top}, view),
                         {1, 1, 1, a}, scale);
                if (record) {
                    DrawCall call = Drawn(DrawCall::Kind::Text, std::string(request.text), nullptr, dst,
                                          {text->color.r, text->color.g, text->color.b, a}, scale, true);
                    // For a text the recorded height is its font size in pixels, not the texture's
                    // height.
                    call.height = request.pixelSize;
                    call.bold = request.bold;
                    record(call);
                }
                if (clipped) {
                    // The clip belongs to the renderer and would cut every later node if it were
                    // not put back.
                    SDL_RenderSetClipRect(renderer, outerSet ? &outer : nullptr);
                }
                ++stats.texts;
            } else if (auto* effect = dynamic_cast<ParticleEffect*>(c)) {
                if (effect->Particles().empty()) {
                    continue;
                }
                SDL_Texture* texture = nullptr;
                std::filesystem::path file;
                Vec2 size{1.0f, 1.0f};
                if (!effect->sprite.empty()) {
                    file = engine.resources.Root() / effect->sprite;
                    if (!sprites.Size(file, size)) {
                        continue;
                    }
                } else {
                    texture = sprites.Dot();
                }
                for (const auto& p : effect->Particles()) {
                    float d = effect->SizeOf(p);
                    Color tint = effect->ColorOf(p);
                    tint.a *= alpha;
                    if (d <= 0.0f || tint.a <= 0.0f) {
                        continue;
                    }
                    if (!file.empty()) {
                        // Looked up for each particle, since the size may differ from one to the
                        // next: 0.5 across with a 2 x 1 sprite asks for factor 0.25.
                        texture = sprites.Texture(file, ppu, d / std::max(size.x, size.y));
                    }
                    if (texture == nullptr) {
                        // With no texture the rest of this effect is dropped for the frame,
                        // whereas an invisible particle above is only passed over.
                        break;
                    }
                    float half = d * 0.5f;
                    Rect::Box box{p.position.x - half, p.position.y - half, p.position.x + half,
                                  p.position.y + half};
                    const SDL_FRect dst = Blit(renderer, texture, ToDrawing(box, view), tint, {1.0f, 1.0f});
                    if (record) {
                        record(Drawn(DrawCall::Kind::Sprite, file.string(), texture, dst, tint, {1.0f, 1.0f},
                                     true));
                    }
                    ++stats.particles;
                }
            }
        }
    }
    // Children come after the node's own components and in order, so they cover their parent and
    // later siblings cover earlier ones.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        DrawNode(engine, *node.Child(i), alpha, view);
    }
}

} // namespace platform
