#include "platform/web/WebKeyboard.h"

#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <cstring>

// Called by the page for each character typed into the input: 8 backspace, 10 enter, else a code point.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_keyboard_typed(int code) {
    SDL_Event e{};
    if (code == 8 || code == 10) {
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : SDLK_RETURN;
        e.key.keysym.scancode = code == 8 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
        return;
    }
    if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return; // not text
    }
    const auto c = static_cast<unsigned>(code);
    char utf8[5] = {};
    if (c < 0x80) {
        utf8[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | (c >> 6));
        utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (c >> 12));
        utf8[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | (c >> 18));
        utf8[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8, sizeof utf8);
    SDL_PushEvent(&e);
}

namespace {

platform::WebKeyboard* attached = nullptr; // the keyboard of the running game: the page's taps reach it

// How many ticks a focus given by a tap waits for the game to open the field before it is taken back.
constexpr int kOpenTicks = 10;

// clang-format off
EM_JS(void, velmora_keyboard_open, (float x, float y, float w, float h, const char* text, int limit), {
    var k = Module.velmoraKeyboard;
    if (!k) {
        var input = document.createElement("input");
        input.type = "text";
        input.id = "velmora-keyboard";
        input.autocomplete = "off";
        input.spellcheck = false;
        input.setAttribute("autocapitalize", "words");
        input.setAttribute("enterkeyhint", "done");
        input.setAttribute("aria-label", "Your name");
        input.style.cssText = "position:fixed;display:none;margin:0;padding:0;border:0;outline:none;" +
            "background:transparent;color:transparent;caret-color:transparent;font-size:16px;z-index:10;" +
            "opacity:0.01";
        k = Module.velmoraKeyboard = { input: input, value: "" };
        var type = function(code) { Module["_velmora_keyboard_typed"](code); };
        // The change of the value, character by character: what went from its end, then what came.
        input.addEventListener("input", function() {
            var before = Array.from(k.value);
            var after = Array.from(input.value);
            var same = 0;
            while (same < before.length && same < after.length && before[same] === after[same]) same++;
            for (var i = same; i < before.length; i++) type(8);
            for (var j = same; j < after.length; j++) type(after[j].codePointAt(0));
            k.value = input.value;
        });
        // Keys typed here are the field's, not the game's (SDL listens on the window).
        input.addEventListener("keydown", function(e) {
            e.stopPropagation();
            if (e.key === "Enter" || e.keyCode === 13) {
                e.preventDefault();
                type(10);
            }
        });
        input.addEventListener("keyup", function(e) { e.stopPropagation(); });
        input.addEventListener("keypress", function(e) { e.stopPropagation(); });
        document.body.appendChild(input);
    }
    var canvas = Module.canvas;
    var box = canvas.getBoundingClientRect();
    var sx = canvas.width > 0 ? box.width / canvas.width : 1;
    var sy = canvas.height > 0 ? box.height / canvas.height : 1;
    var s = k.input.style;
    s.left = (box.left + x * sx) + "px";
    s.top = (box.top + y * sy) + "px";
    s.width = Math.max(w * sx, 1) + "px";
    s.height = Math.max(h * sy, 16) + "px";
    s.display = "block";
    k.input.value = UTF8ToString(text);
    k.value = k.input.value;
    if (limit > 0) k.input.maxLength = limit; else k.input.removeAttribute("maxlength");
    k.input.focus({ preventScroll: true });
});

EM_JS(void, velmora_keyboard_close, (), {
    var k = Module.velmoraKeyboard;
    if (k) {
        k.input.blur();
        k.input.style.display = "none";
    }
});

EM_JS(int, velmora_touch_screen, (), {
    return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
});
// clang-format on

} // namespace

// Called by the page inside the handler of a tap's end (game pixels, y up): 1 when it focused the input.
extern "C" EMSCRIPTEN_KEEPALIVE int velmora_keyboard_tapped(float x0, float y0, float x1, float y1) {
    return attached != nullptr && attached->Tapped({x0, y0}, {x1, y1}) ? 1 : 0;
}

namespace platform {

WebKeyboard::WebKeyboard() = default;

WebKeyboard::~WebKeyboard() {
    if (attached == this) {
        attached = nullptr;
    }
}

void WebKeyboard::Attach(Engine& game) {
    engine = &game;
    attached = this;
    game.inputHandlers.push_back([this] { Tick(); });
}

void WebKeyboard::Open(const Area& area, const std::string& text, int limit) {
    unopenedTicks = -1;
    velmora_keyboard_open(area.x, area.y, area.w, area.h, text.c_str(), limit);
}

void WebKeyboard::Close() {
    unopenedTicks = -1;
    velmora_keyboard_close();
}

bool WebKeyboard::Tapped(Vec2 began, Vec2 ended) {
    InputField* field = engine != nullptr ? InputField::EditedByTap(*engine, began, ended) : nullptr;
    if (field == nullptr || field->IsFocused()) {
        return false;
    }
    const Area area = field->ScreenArea();
    velmora_keyboard_open(area.x, area.y, area.w, area.h, field->text.c_str(), field->characterLimit);
    unopenedTicks = 0;
    return true;
}

void WebKeyboard::Tick() {
    // Runs after the UI's pointer events, which open the field the tap pressed.
    if (unopenedTicks >= 0 && ++unopenedTicks > kOpenTicks) {
        Close();
    }
}

bool WebKeyboard::TouchScreen() {
    return velmora_touch_screen() != 0;
}

} // namespace platform
