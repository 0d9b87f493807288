/*
 * Plays one-shot effects through a single audio source that the scene's component publishes in a
 * class-level pointer. OnStart publishes it and the destructor withdraws it; in between, the
 * static Play and ChangeVolume reach it without needing the component.
 */
#include "audio/GameSounds.h"

#include "config/Initialization.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<GameSounds> registration{
    "GameSounds", [](auto& t) {
        t.Op("ButtonClicked", &GameSounds::ButtonClicked);
        t.CopyFieldsOnly(); // the source is the playing copy's own
        t.Reset(&GameSounds::ResetClassState);
    }};

// A configuration that is not loaded counts as sounds off, so code behind a true result may
// dereference Initialization::data.
bool SoundsActive() {
    return Initialization::data != nullptr && Initialization::data->general.soundsActive;
}
} // namespace

void GameSounds::ResetClassState() {
    source = nullptr;
}

GameSounds::~GameSounds() {
    // The scene that held the source is going; nobody may reach it through the class-level pointer.
    if (source != nullptr && source == ownSource) {
        // If a newer component has already published its own source, the pointer no longer equals
        // ownSource and stays with that component.
        source = nullptr;
    }
}

void GameSounds::OnStart() {
    source = ownSource = GetNode().Get<platform::AudioSource>();
}

void GameSounds::Play(const std::string& clip) {
    if (SoundsActive() && source != nullptr) {
        source->PlayOneShot(clip);
    }
}

void GameSounds::ButtonClicked() {
    // Needed although Play checks again: the argument reads through Initialization::data before
    // Play is entered.
    if (SoundsActive()) {
        Play(Initialization::data->sounds.buttonClick);
    }
}

void GameSounds::ChangeVolume(float value) {
    if (!SoundsActive()) {
        if (platform::Engine* engine = platform::Engine::Current()) {
            engine->log.Error(
                "<b>(Sounds)</b> Error: Can't change sounds volume because sounds are disabled in settings.");
        }
        return;
    }
    if (source != nullptr) {
        source->SetVolume(value);
    }
}

} // namespace velmora
