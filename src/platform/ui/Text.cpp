#include "platform/ui/Text.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/InputField.h"

namespace platform {

namespace {
const Registration<Text> registration{"Text", [](auto& t) {
                                          t.Field("text", &Text::text);
                                          t.Field("textId", &Text::textId);
                                          t.Field("textArgs", &Text::textArgs);
                                          t.Field("fontSize", &Text::fontSize);
                                          t.Field("color", &Text::color);
                                          t.Field("alignment", &Text::alignment);
                                          t.Field("wrap", &Text::wrap);
                                          t.Field("bold", &Text::bold);
                                          t.Field("richText", &Text::richText);
                                          t.Field("shrinkToFit", &Text::shrinkToFit);
                                          t.Field("minFontSize", &Text::minFontSize);
                                          t.Field("clip", &Text::clip);
                                          t.Op("SetText", &Text::SetText);
                                          t.Op("SetTextId", &Text::SetTextIdOnly);
                                          t.AfterRead(&Text::Refresh);
                                      }};

void RefreshTree(Node& node) {
    for (const auto& component : node.Components()) {
        if (auto* text = dynamic_cast<Text*>(component.get())) {
            text->Refresh();
        } else if (auto* field = dynamic_cast<InputField*>(component.get())) {
            field->Refresh();
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        RefreshTree(*node.Child(i));
    }
}
} // namespace

void FieldCodec<TextArgs>::Read(const nlohmann::json& j, TextArgs& v, const FieldReader& r) {
    if (!j.is_object()) {
        r.Fail("expected an object of placeholder names and values");
    }
    v.clear();
    for (const auto& [name, value] : j.items()) {
        if (!value.is_string()) {
            r.Sub(name).Fail("expected a string");
        }
        v.emplace_back(name, value.get<std::string>());
    }
}

void Text::SetTextId(std::string id, TextArgs args) {
    textId = std::move(id);
    textArgs = std::move(args);
    resolvedFor = kNever;
    Refresh();
}

void Text::SetTextIdOnly(std::string id) {
    SetTextId(std::move(id));
}

void Text::Refresh() {
    Engine* engine = Engine::Current();
    if (textId.empty() || engine == nullptr || resolvedFor == engine->texts.Generation()) {
        return;
    }
    text = engine->texts.Get(textId, textArgs);
    resolvedFor = engine->texts.Generation();
}

void ApplyLanguage(Engine& engine, std::string_view code) {
    const unsigned before = engine.texts.Generation();
    engine.texts.SetLanguage(code);
    if (engine.texts.Generation() == before) {
        return; // the language spoken already
    }
    RefreshTree(engine.Root());
    RefreshTree(engine.Overlay());
}

bool TextAlignment::Parse(std::string_view text, TextAlignment& out) {
    // Built in a local so that `out` keeps its old value on failure. The defaults cover an axis
    // that is not named: "top" gives Top and Center.
    TextAlignment result;
    bool horizontalSeen = false;
    bool verticalSeen = false;
    int words = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Spaces are skipped singly, so leading, trailing and repeated ones are accepted, as in "
        // top  left ".
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = text.find(' ', i);
        std::string_view word =
            text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        i = end == std::string_view::npos ? text.size() : end;
        ++words;
        // Points to the flag of the axis the word belongs to. It is set by the time it is read,
        // because an unknown word, including "Left" with a capital, returns first.
        bool* seen = nullptr;
        if (word == "left" || word == "center" || word == "right") {
            seen = &horizontalSeen;
            result.horizontal = word == "left"     ? HorizontalAlignment::Left
                                : word == "center" ? HorizontalAlignment::Center
                                                   : HorizontalAlignment::Right;
        } else if (word == "top" || word == "middle" || word == "bottom") {
            seen = &verticalSeen;
            result.vertical = word == "top"      ? VerticalAlignment::Top
                              : word == "middle" ? VerticalAlignment::Middle
                                                 : VerticalAlignment::Bottom;
        } else {
            return false;
        }
        // An axis may be named once, so "left left" fails too, and no string of three words can
        // pass.
        if (*seen) {
            return false; // "left right"
        }
        *seen = true;
    }
    // An empty or blank string is refused instead of being read as the default alignment.
    if (words == 0) {
        return false;
    }
    out = result;
    return true;
}

void FieldCodec<TextAlignment>::Read(const nlohmann::json& j, TextAlignment& v, const FieldReader& r) {
    // The type is tested first because get<std::string> throws on a JSON value that is not a
    // string.
    if (!j.is_string() || !TextAlignment::Parse(j.get<std::string>(), v)) {
        r.Fail("expected an alignment such as \"center\", \"top left\" or \"bottom right\"");
    }
}

} // namespace platform
